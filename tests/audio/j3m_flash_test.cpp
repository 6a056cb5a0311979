// Download and verify of image files in the audio board's flash slots, against the
// simulated board.
#include "audio/j3m_flash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio/j3m_flash_image.h"
#include "audio/j3m_mailbox.h"
#include "base/text_split.h"
#include "j3m_support.h"
#include "platform/scripted_keys.h"
#include "sim/audio_flash_images.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Op = std::vector<std::string>;

// Fixture for flash download and verify. Files are written into the program folder, and the
// board's flash and operation log are read back.
class J3mFlashTest : public J3mTest {
 protected:
  void Write(const std::string& name, const Bytes& b) {
    std::ofstream(progDir_ + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
  }
  static Bytes Counting(size_t n) {
    Bytes b(n);
    // The bytes are i * 7 + 3, cut to 8 bits, so neighbouring bytes always differ.
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 3);
    return b;
  }
  // A JIC file with its header pair at 95 and the end mark's run of 0xFF from run.
  static Bytes Jic(size_t run) {
    // The run of 1100 bytes of 0xFF is longer than the 1025 bytes that FindJicImage needs for an
    // end mark. A 50-byte tail of filler follows the run.
    Bytes b(run + 1100 + 50);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 % 251);
    // A pair at 95 puts the header at 64, as in the image tests.
    b[95] = 0xFF;
    b[96] = 0x6A;
    std::fill(b.begin() + long(run), b.begin() + long(run + 1100), 0xFF);
    return b;
  }
  // Flash bytes as written, reversed back.
  Bytes Stored(uint32_t address, size_t n) {
    Bytes out;
    // The board stores each byte bit-reversed. BitRevTbl is its own inverse, so one lookup gives
    // back the byte of the file.
    for (size_t i = 0; i < n; ++i) out.push_back(BitRevTbl[Board().Flash(address + uint32_t(i))]);
    return out;
  }
  static uint32_t Le32(const Bytes& b, size_t at) {
    // Reads the 32-bit little-endian field that starts at byte at of b.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  }
  // "E<address>" and "W<address>:<length>" for the erases and writes the board did.
  Op Ops() {
    Op out;
    char b[32];
    for (const sim::AudioBoard::FlashOp& o : Board().FlashOps()) {
      if (o.sub == 5) std::snprintf(b, sizeof b, "E%06X", o.address);
      else std::snprintf(b, sizeof b, "W%06X:%d", o.address, o.length);
      out.push_back(b);
    }
    return out;
  }
  // Result lines appear on row 18. ShownOk and ShownFault look for the same text but with the
  // attribute argument 10 or 12.
  bool ShownOk(const std::string& text) const { return frames_->Shown(18, 1, text, 10, 0); }
  bool ShownFault(const std::string& text) const { return frames_->Shown(18, 1, text, 12, 0); }
  // A row counts as blank when its first 70 columns are spaces.
  bool Blank(int row) const { return Row(row).substr(0, 70) == std::string(70, ' '); }
};

// A board as shipped: every slot verifies against the image file it was written from (an
// FPGA slot's file: the image, then the run of 0xFF that ends a JIC file).
TEST_F(J3mFlashTest, AShippedBoardsSlotsVerifyAgainstTheirFiles) {
  const std::vector<sim::AudioFlashSlot>& slots = sim::ShippedAudioSlots();
  ASSERT_EQ(slots.size(), 6u);
  for (size_t k = 0; k < slots.size(); ++k) {
    Bytes file = sim::AudioSlotImage(int(k));
    // An FPGA slot's file is a JIC file, so the run of 0xFF that ends one is appended after the
    // image.
    if (slots[k].fpga) file.insert(file.end(), 1024, 0xFF);
    Write(slots[k].file, file);
    frames_->shots.clear();
    // The last argument 0 asks for a verify. The fifth argument tells JIC from BIN, and the third
    // is the stamp that the slot was shipped with.
    EXPECT_TRUE(J3mSpiFlashWrVerify(slots[k].file, slots[k].start, slots[k].stamp, 1, slots[k].fpga ? 1 : 0, 0));
    EXPECT_TRUE(ShownOk("SPI Flash Verify OK")) << slots[k].file;
  }
  EXPECT_TRUE(errors_->shown.empty());
}

TEST_F(J3mFlashTest, ABinFileGoesIntoItsSlotBehindItsDescriptorAndVerifies) {
  const Bytes image = Counting(1000);
  Write("x_2_1_05_3.bin", image);
  // The stamp a write stores: whole seconds of the clock plus the fixed base that the other tests
  // also use.
  const uint32_t now = uint32_t(NowMs() / 1000 + 1767268800);
  // The first Enter takes the slot under the cursor and the second takes the file.
  Press({"Enter", "Enter"});
  J3mFlashBin(1, 0);
  EXPECT_EQ(Row(1).substr(0, 34), "Downloading Microcode in J3M Flash");
  EXPECT_TRUE(ShownOk("SPI Flash Write OK"));
  EXPECT_TRUE(Blank(18)) << "the result line cleared after its pause";

  // The descriptor takes the first 32 bytes of the slot. Its layout is the one MakeJ3mSlotDesc
  // builds.
  const Bytes desc = Stored(0x780000, 32);
  EXPECT_EQ(Bytes(desc.begin(), desc.begin() + 8), (Bytes{0xA5, 0xA5, 0xA5, 0xA5, 2, 1, 5, 3}));
  EXPECT_EQ(Le32(desc, 8), now);
  EXPECT_EQ(Le32(desc, 12), 1000u);
  EXPECT_EQ(Le32(desc, 16), Crc32Buf(image, 1000, 0));
  EXPECT_EQ(Bytes(desc.begin() + 20, desc.begin() + 28), Bytes(8, 0));
  EXPECT_EQ(Le32(desc, 28), Crc32Buf(desc, 28, 0));
  EXPECT_EQ(Stored(0x780020, 1000), image);
  // 32 bytes of descriptor plus 1000 bytes of image makes 1032 bytes written. Byte 1032 keeps the
  // 0xFF left by the erase.
  EXPECT_EQ(Board().Flash(0x780000 + 1032), 0xFF) << "1032 bytes written";
  // 1032 bytes give eight full 128-byte chunks and a last chunk of 8 bytes, after the one sector
  // erase.
  EXPECT_EQ(Ops(), (Op{"E780000", "W780000:128", "W780080:128", "W780100:128", "W780180:128", "W780200:128",
                       "W780280:128", "W780300:128", "W780380:128", "W780400:8"}));
  EXPECT_FALSE(Board().Unlocked()) << "locked again after the pass";
  EXPECT_EQ(Text(4, 1, 17), "File length: 1000");
  EXPECT_EQ(Text(5, 1, 21), "File version: 2.1.5.3");
  // The end address is 0x780000 + 1032 = 0x780408.
  EXPECT_TRUE(frames_->Shown(16, 1, "Download Done...: 100% (0x780408)", 7, 0));

  // Verifying reads the stamp back from the slot.
  Clock().Advance(5000000);
  Press({"Enter", "Enter"});
  J3mFlashBin(0, 0);
  EXPECT_EQ(Row(1).substr(0, 31), "Verify Microcode with J3M Flash");
  EXPECT_TRUE(ShownOk("SPI Flash Verify OK"));
  EXPECT_EQ(Ops().size(), 10u) << "a verify writes nothing";

  // One bit is flipped in a flash byte inside the image, past the descriptor.
  Board().SetFlash(0x780200, uint8_t(Board().Flash(0x780200) ^ 0x10));
  Press({"Enter", "Enter", "x"});
  J3mFlashBin(0, 0);
  EXPECT_TRUE(ShownFault("Error during SPI Flash Verify - Ner: 1"));
  EXPECT_TRUE(errors_->shown.empty());
}

TEST_F(J3mFlashTest, AJicImageStartsAtItsHeaderWithTheHeaderPatched) {
  // The header is at 64 and the end mark run starts at 3000, so the image ends at 3000 + 255 =
  // 3255 (0xCB7). Its length is 3191.
  Bytes file = Jic(3000);
  // File byte 105 is header byte 41. The patch sets its bit 3, turning 0x31 into 0x39.
  file[105] = 0x31;
  Write("j3m_1_2_30_4.jic", file);
  Press({"Down", "Enter", "Enter"});  // FPGA slot 2
  J3mFlashJic(1, 0);
  EXPECT_TRUE(ShownOk("SPI Flash Write OK"));
  EXPECT_TRUE(frames_->Shown(10, 1, "Header found at address 0x40", 7, 0));
  EXPECT_TRUE(frames_->Shown(11, 1, "End found at address 0x00000CB7", 7, 0));  // 3000 + 255

  // The expected image rebuilds the patch: file bytes 64 to 3254, bit 3 set in header byte 41, and
  // the header CRC16 stored low byte first at 73 and 74.
  Bytes image(file.begin() + 64, file.begin() + 3255);
  image[41] = 0x39;
  const uint16_t crc16 = Crc16Hdr(image, 73, 0);
  image[73] = uint8_t(crc16);
  image[74] = uint8_t(crc16 >> 8);
  const Bytes desc = Stored(0x180000, 32);
  // Byte 3 of the descriptor is 0x40 for a JIC image, not the 0xA5 of a BIN image.
  EXPECT_EQ(Bytes(desc.begin(), desc.begin() + 8), (Bytes{0xA5, 0xA5, 0xA5, 0x40, 1, 2, 30, 4}));
  EXPECT_EQ(Le32(desc, 12), uint32_t(image.size()));
  EXPECT_EQ(Le32(desc, 16), Crc32Buf(image, int64_t(image.size()), 0)) << "the CRC of the patched image";
  EXPECT_EQ(Stored(0x180020, image.size()), image);
  // The first chunk holds the 32-byte descriptor and image bytes 0 to 95, so the chunk at 0x180080
  // starts with image byte 96.
  EXPECT_EQ(Stored(0x180080, 1)[0], file[64 + 96]) << "image byte 96 starts the second chunk";
  EXPECT_EQ(Ops().front(), "E180000");
  EXPECT_EQ(Ops()[1], "W180000:128");

  Press({"Down", "Enter", "Enter"});
  J3mFlashJic(0, 0);
  EXPECT_TRUE(ShownOk("SPI Flash Verify OK"));
}

// FPGA slot 1 keeps its descriptor in the sector at 0x170000. Its image starts at address 0 with
// no offset.
TEST_F(J3mFlashTest, FpgaSlot1GetsItsDescriptorInItsLastSectorFirst) {
  const Bytes file = Jic(600);
  Write("a.jic", file);
  Press({"Enter", "Enter"});
  J3mFlashJic(1, 0);
  const Op ops = Ops();
  ASSERT_GE(ops.size(), 4u);
  // The descriptor sector is erased and given its 32 bytes first. Only then is the image's first
  // sector erased and written.
  EXPECT_EQ(Op(ops.begin(), ops.begin() + 4), (Op{"E170000", "W170000:32", "E000000", "W000000:128"}));
  const Bytes desc = Stored(0x170000, 32);
  EXPECT_EQ(desc[3], 0x40);
  // The run at 600 puts the end at 855, so the image length is 855 - 64 = 791.
  EXPECT_EQ(Le32(desc, 12), 600u + 255 - 64);
  EXPECT_EQ(Stored(0, 1)[0], file[64]);
  EXPECT_EQ(Stored(600 + 255 - 64 - 1, 1)[0], file[600 + 255 - 1]);
  EXPECT_EQ(Board().Flash(600 + 255 - 64), 0xFF);
  // The image ends at 791 = 0x317.
  EXPECT_TRUE(frames_->Shown(16, 1, "Download Done...: 100% (0x000317)", 7, 0));
  Press({"Enter", "Enter"});
  J3mFlashJic(0, 0);
  EXPECT_TRUE(ShownOk("SPI Flash Verify OK"));
}

TEST_F(J3mFlashTest, FilesThatCannotBePlacedAreRefusedBeforeAnyFlashAccess) {
  Bytes noPair = Jic(600);
  noPair[95] = 0;
  Bytes early = Jic(600);
  // The pair at 20 would put the header 31 bytes earlier, before the start of the file.
  early[95] = 0;
  early[20] = 0xFF;
  early[21] = 0x6A;
  Bytes far = Jic(0x200000);  // the end mark beyond the bytes searched
  Write("nopair.jic", noPair);
  Write("early.jic", early);
  const Bytes cut = Jic(600);
  // Cut at 1600 bytes, the run from 600 is only 1000 bytes long, short of an end mark.
  Write("noend.jic", Bytes(cut.begin(), cut.begin() + 1600));
  Write("far.jic", far);
  Write("empty.bin", {});
  // The slot at 0x7C0000 holds 0x40000 bytes less the 32-byte descriptor, so this file is one byte
  // too long.
  Write("big.bin", Counting(0x40000 - 31));
  // The end falls at 0x170000 + 65, so the image length is 0x170001. FPGA slot 1 has 0x170000
  // bytes below its descriptor.
  Write("big.jic", Jic(0x170000 + 64 - 255 + 1));
  struct Case {
    const char* file;
    int32_t slot;
    bool jic;
    std::string line;
  } cases[] = {
      {"nopair.jic", 0x180000, true, "J3mSpiFlashWrVerify - No JIC header in nopair.jic"},
      {"early.jic", 0x180000, true, "J3mSpiFlashWrVerify - No JIC header in early.jic"},
      {"noend.jic", 0x180000, true, "J3mSpiFlashWrVerify - No JIC end mark in noend.jic"},
      {"far.jic", 0x180000, true, "J3mSpiFlashWrVerify - JIC image not within 2 MB: far.jic"},
      {"empty.bin", 0x780000, false, "J3mSpiFlashWrVerify - Empty file empty.bin"},
      {"big.bin", 0x7C0000, false, "J3mSpiFlashWrVerify - Image too long for its slot: big.bin"},
      {"big.jic", 0x000000, true, "J3mSpiFlashWrVerify - Image too long for its slot: big.jic"},
  };
  for (const Case& c : cases) {
    // Every file is refused the same way when written (1) and when verified (0).
    for (int write : {1, 0}) {
      errors_->shown.clear();
      Press({"x"});
      EXPECT_FALSE(J3mSpiFlashWrVerify(c.file, c.slot, 0, 1, c.jic ? 1 : 0, write));
      EXPECT_EQ(errors_->shown, std::vector<std::string>{c.line});
    }
  }
  EXPECT_TRUE(Ops().empty());
  // Eight is the unlock and lock command, and four is the read used by a verify.
  EXPECT_EQ(Board().Runs(8), 0) << "never unlocked";
  EXPECT_EQ(Board().Runs(4), 0) << "nothing compared";

  // The largest image that fits is taken.
  Write("fits.bin", Counting(0x40000 - 32));
  EXPECT_TRUE(J3mSpiFlashWrVerify("fits.bin", 0x7C0000, 0, 1, 0, 1));
  // Exactly 0x40000 - 32 bytes fill the slot, so the last chunk is the one at 0x7FFF80 that ends
  // at 0x7FFFFF.
  EXPECT_EQ(Ops().back(), "W7FFF80:128");
  EXPECT_TRUE(ShownOk("SPI Flash Write OK"));

  // A missing file ends the pass without a word.
  errors_->shown.clear();
  EXPECT_FALSE(J3mSpiFlashWrVerify("missing.bin", 0x780000, 0, 1, 0, 1));
  EXPECT_TRUE(errors_->shown.empty());
}

TEST_F(J3mFlashTest, QAtTheSlotChoiceEndsTheRoutine) {
  Write("a.jic", Jic(600));
  Write("a.bin", Counting(100));
  for (const char* q : {"q", "Q"}) {
    // "x" is ignored at the slot choice. q or Q then ends the routine before a file is chosen.
    Press({"Down", "Down", "x", q});
    J3mFlashJic(1, 0);  // a file selector would run out of keys
    Press({"Up", q});
    J3mFlashBin(0, 0);
  }
  EXPECT_TRUE(Ops().empty());
  EXPECT_EQ(Board().Runs(8) + Board().Runs(4) + Board().Runs(7), 0);
  // Up from the first slot wraps to the last slot: the mark moves to row 16.
  EXPECT_EQ(Text(15, 1, 8), "0x780000");
  EXPECT_EQ(Text(16, 20, 1), "*") << "Up wrapped to the last slot";
  EXPECT_EQ(Text(15, 20, 1), " ");
}

TEST_F(J3mFlashTest, CommandsThatFailCountInThePassesErrors) {
  // The board faults these protocol breaks on purpose, and ExpectProtocolFaults declares them as
  // expected.
  ExpectProtocolFaults({"unlock with another sequence", "while the flash is locked", "written while command 15 runs"});
  Write("x.bin", Counting(1000));
  // A board that expects another unlock sequence refuses every erase and write.
  Install("audio.unlock = 00.01.02.03.04.05.06.07.08.09.0A.0B.0C.0D.0E.0F.10.11\naudio.flash = erased");
  // Each brief status line waits for a key. A single key due far ahead serves them all by its
  // time-out.
  PressAt(NowMs() + 60000, "x");  // each brief status line takes a key that waits
  EXPECT_TRUE(J3mSpiFlashWrVerify("x.bin", 0x780000, 0, 1, 0, 1));
  // With the unlock refused, the unlock, the erase and the nine writes each count once: 11 errors.
  EXPECT_TRUE(ShownFault("Error during SPI Flash Write - Ner: 11")) << "unlock, erase and nine writes";
  EXPECT_FALSE(frames_->Shown(18, 1, "SPI Flash Write OK", 10, 0));
  EXPECT_EQ(errors_->shown.front(), "J3MCmd_Unlock - Bad Ack 05");
  EXPECT_EQ(Board().Flash(0x780000), 0xFF);
  // The refused commands change no flash and leave no operations.
  EXPECT_TRUE(Ops().empty());

  // A board that times out an erase: the pass goes on and still ends with the error line.
  Install("audio.erase_reads = 200000\naudio.flash = erased");
  Press({"x"});
  PressAt(NowMs() + 60000, "x");
  EXPECT_TRUE(J3mSpiFlashWrVerify("x.bin", 0x780000, 0, 1, 0, 1));
  EXPECT_EQ(errors_->shown, (std::vector<std::string>{"CmdJ3M_EpcsErase - TimeOut 4000 mS",
                                                      "CmdJ3M_EpcsErase - Bad Ack FF"}));
  // Only the erase counts here. The writes succeed.
  EXPECT_TRUE(ShownFault("Error during SPI Flash Write - Ner: 1"));

  // Reads that time out fail a verify that found no difference.
  Install("");
  // A successful write with stamp 0x1234 gives the slot contents that the timed-out verify must
  // then match.
  ASSERT_TRUE(J3mSpiFlashWrVerify("x.bin", 0x780000, 0x1234, 1, 0, 1));
  Bytes slot;
  for (uint32_t a = 0; a < 1032; ++a) slot.push_back(Board().Flash(0x780000 + a));
  // Each read's answer comes one poll late under this setting. The slot is put back byte for byte
  // so the data itself still matches.
  Install("audio.busy_reads = 2501");  // each answer comes one poll late, at the read judged
  for (uint32_t a = 0; a < 1032; ++a) Board().SetFlash(0x780000 + a, slot[a]);
  for (int i = 0; i < 10; ++i) Press({"x"});
  const int faults = J3mCmdFaultCount();
  EXPECT_TRUE(J3mSpiFlashWrVerify("x.bin", 0x780000, 0x1234, 1, 0, 0));
  // The 1032 bytes are read in nine chunks, and each chunk's time-out is one command fault.
  EXPECT_EQ(J3mCmdFaultCount() - faults, 9);
  EXPECT_EQ(errors_->shown, std::vector<std::string>{"CmdJ3M_EpcsRd - TimeOut 100 mS"})
      << "the same line each time, and no bad status: the bytes come back right";
  EXPECT_TRUE(ShownFault("Error during SPI Flash Verify - Ner: 9"));
  // Ten keys were queued: one for each of the nine time-outs and one for the error line.
  EXPECT_EQ(Keys().Left(), 0u) << "nine time-outs and the error line took a key each";
}

TEST_F(J3mFlashTest, BytesTheFlashCouldNotTakeAreTheBoardsWriteErrors) {
  // A flash byte can only lose bits: 0xFF written over 0x00 reads back wrong, once.
  J3MCmd_Unlock(1);
  Board().SetFlash(0x7C0010, 0x00);
  const std::vector<int32_t> data{0xFF, 0x00};
  // 0xFF goes over the 0x00 at 0x7C0010 and cannot set bits, so it reads back wrong. The 0x00 at
  // 0x7C0011 is taken.
  CmdJ3M_EpcsWr(0x7C0010, 2, data);
  int value = -1;
  CmdJ3M_EpcsStatusRes(value);
  EXPECT_EQ(value, 1);
  CmdJ3M_EpcsStatusRes(value);
  EXPECT_EQ(value, 0) << "the board counts afresh after each report";

  // A pass whose sector erase is refused: the byte left at 0x00 under the image counts
  // beside the refused erase.
  const Bytes image = Counting(1000);
  Write("x.bin", image);
  // Every erase is refused (sub 5) on an erased flash, so only bytes already cleared can fail.
  Install("audio.fault_sub = 5\naudio.flash = erased");
  // Image byte 8 lands on this cleared byte. Counting gives it 8 * 7 + 3 = 59, which cannot be
  // written over 0x00. Together with the refused erase this makes 2 errors.
  Board().SetFlash(0x780000 + 32 + 8, 0x00);
  PressAt(NowMs() + 60000, "x");
  EXPECT_TRUE(J3mSpiFlashWrVerify("x.bin", 0x780000, 0, 1, 0, 1));
  EXPECT_EQ(errors_->shown, std::vector<std::string>{"CmdJ3M_EpcsErase - Bad Ack 21"});
  EXPECT_TRUE(ShownFault("Error during SPI Flash Write - Ner: 2"));
  EXPECT_EQ(Stored(0x780020, 1000)[9], image[9]) << "the bytes around it written";
}

TEST_F(J3mFlashTest, ALoopDownloadRepeatsWriteAndVerifyWithOneStampUntilEsc) {
  Write("u_1_0_0_1.bin", Counting(300));
  // Down moves to BIN slot 2 at 0x7C0000.
  Press({"Down", "Enter", "Enter"});  // BIN slot 2
  PressAt(3000, "Esc");
  const uint32_t stamp = uint32_t(1767268800);
  J3mFlashBin(1, 1);
  EXPECT_TRUE(frames_->Shown(2, 1, "Nit: 2", 7, 0));
  EXPECT_FALSE(frames_->Shown(2, 1, "Nit: 3", 7, 0));
  // 300 + 32 = 332 bytes make two full chunks and one of 76 bytes, plus the erase: four operations
  // per download.
  EXPECT_EQ(Ops().size(), 2u * 4) << "two downloads of an erase and three writes";
  EXPECT_EQ(Le32(Stored(0x7C0000, 32), 8), stamp) << "the stamp taken once at the start";
  EXPECT_GE(NowMs(), 4000) << "two passes of a download and a verify, a second's pause each";
  EXPECT_TRUE(ShownOk("SPI Flash Verify OK"));
  EXPECT_FALSE(frames_->Shown(18, 1, "Error during", 12, 0));
}

TEST_F(J3mFlashTest, TheEarlierWriteFormWritesWholeChunksAndEndsWithTheErrorCount) {
  const Bytes image = Counting(1000);
  Write("old.bin", image);
  // 7 s on the clock add 7 to the stamp this routine takes.
  Clock().Advance(7000000);
  Press({"x", "y"});
  J3mSpiFlashWrOld("old.bin", 0x7C0000, 1, 0);
  const Op ops = Ops();
  ASSERT_EQ(ops.size(), 10u);
  // This form always writes whole 128-byte chunks. The 1032 bytes take nine chunks, the last at
  // 0x7C0400, after one erase.
  EXPECT_EQ(ops.back(), "W7C0400:128") << "the last chunk too";
  EXPECT_EQ(Stored(0x7C0020, 1000), image);
  // The last chunk's bytes past the image leave the flash erased.
  EXPECT_EQ(Board().Flash(0x7C0000 + 1032), 0xFF) << "what lies past the image stays erased";
  EXPECT_EQ(Le32(Stored(0x7C0000, 32), 8), uint32_t(1767268800 + 7)) << "stamped by the routine";
  EXPECT_TRUE(frames_->Shown(24, 1, "Done: 100% (0x7C0408)", 7, 0));
  EXPECT_EQ(Text(25, 1, 7), "Ner: 0 ");
  EXPECT_EQ(Keys().Left(), 1u) << "one key ended it";

  // The two time formatters must agree for the stamp base.
  std::string a, b;
  UnixTimeStr(1767268800, a);
  UnixTimeStr2(1767268800, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b, "01/01/26 12:00");
}

}  // namespace
