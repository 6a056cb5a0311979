// The simulated audio board behind the audio FPGA's window: paging, control bytes,
// window faults, the command mailbox and its flash.
#include "sim/audio_board.h"
#include "sim/audio_flash_images.h"

#include <gtest/gtest.h>

#include <functional>
#include <ios>
#include <string>
#include <vector>

#include "access/audio_cmds.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim_fixture.h"

namespace {

// The board's window in host space shows one 128-byte DPRAM page at offsets 0 to 127, and its
// control bytes lie at 252 to 255, with 253 selecting the page.
constexpr uint32_t kWin = sim::AudioBoard::kWindow;

// Every helper reaches the board only through host-space reads and writes, as the host does.
// Board() is there only for looking at the board's state directly.
class AudioBoardTest : public SimTest {
 protected:
  sim::AudioBoard& Board() { return *Sim().Find<sim::AudioBoard>(); }
  sim::HostSpace& Space() { return Sim().Find<sim::HostCpu>()->Space(); }
  // Only the low five bits of the page number are kept, so Page(0x25) shows page 5.
  void Page(int page) { Space().Write(kWin + 253, 1, uint32_t(page)); }
  // Bytes to DPRAM from an address within one page, as the host's block transfer does.
  void Put(int address, const std::vector<uint8_t>& bytes) {
    // Put(130, {...}) selects page 1 and writes from window offset 2. Any byte that would land
    // past offset 127 falls outside the page and is counted as a window fault.
    Page(address / 128);
    for (size_t i = 0; i < bytes.size(); ++i) Space().Write(kWin + uint32_t(address % 128) + uint32_t(i), 1, bytes[i]);
  }
  uint8_t Get(int address) {
    Page(address / 128);
    return uint8_t(Space().Read(kWin + uint32_t(address % 128), 1));
  }
  // Command 15 with its sub-command and parameters (bytes 3 on), then the start; returns
  // the status once the board has set bit 7 of the command byte (-1 when it never does
  // within reads).
  int Command(int sub, const std::vector<uint8_t>& params, long reads = 1) {
    // Byte 0 is loaded as 0x8F, with bit 7 set, so the command does not start while its parameters
    // are written. Byte 1 is preset to 0xFF, and a silent board leaves it that way.
    std::vector<uint8_t> block = {0x8F, 0xFF, uint8_t(sub)};
    block.insert(block.end(), params.begin(), params.end());
    // The block is cut into 128-byte pieces so each Put stays within one page. For example, a
    // 260-byte block goes in at 0, 128 and 256, on pages 0, 1 and 2.
    for (size_t at = 0; at < block.size(); at += 128)
      Put(int(at), std::vector<uint8_t>(block.begin() + long(at), block.begin() + long(std::min(at + 128, block.size()))));
    // Writing 0x0F last clears bit 7, and that starts the command. The board sets bit 7 again when
    // the command is done.
    Put(0, {0x0F});
    // Each poll reads byte 0 once. When that byte reads 0x8F, the status is read from byte 1.
    for (long i = 0; i < reads; ++i)
      if (Get(0) == 0x8F) return Get(1);
    return -1;
  }
  // The address goes in as four big-endian bytes and the length as two, padded to 13 bytes.
  // Flash(0x1007F, 2) gives 00 01 00 7F 00 02 followed by seven zeros.
  static std::vector<uint8_t> Flash(uint32_t address, int length) {
    std::vector<uint8_t> p = {uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8),
                              uint8_t(address), uint8_t(length >> 8), uint8_t(length)};
    p.resize(13, 0);
    return p;
  }
  // After the 13 zero bytes come the key sequence and one parameter byte: 1 unlocks the flash and
  // 0 locks it again.
  int Unlock(const std::vector<uint8_t>& seq, int param) {
    std::vector<uint8_t> p(13, 0);
    p.insert(p.end(), seq.begin(), seq.end());
    p.push_back(uint8_t(param));
    return Command(8, p);
  }
  std::vector<uint8_t> Key() { return Sim().Scn().Bytes("audio.unlock"); }
  // The data follows the 13-byte header, so it starts at DPRAM byte 16.
  int Write(uint32_t address, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> p = Flash(address, int(data.size()));
    p.insert(p.end(), data.begin(), data.end());
    return Command(6, p);
  }
  // Sub-command 4 puts the bytes it read at DPRAM 16 onward. That is 3 bytes of command,
  // sub-command and status plus the 13 parameter bytes.
  std::vector<uint8_t> Read(uint32_t address, int length) {
    EXPECT_EQ(Command(4, Flash(address, length)), 0);
    std::vector<uint8_t> out;
    for (int i = 0; i < length; ++i) out.push_back(Get(16 + i));
    return out;
  }
};

TEST_F(AudioBoardTest, TheWindowShowsOnePageAndFaultsPastItsHalf) {
  ExpectProtocolFaults({"write of window offset"});
  Board().Dpram(5 * 128 + 7) = 0x5A;
  Page(5);
  EXPECT_EQ(Space().Read(kWin + 7, 1), 0x5Au);
  Space().Write(kWin + 127, 1, 0x33);
  EXPECT_EQ(Board().Dpram(5 * 128 + 127), 0x33);
  Page(0x25);
  EXPECT_EQ(Board().Page(), 5) << "32 pages: the low five bits";
  EXPECT_EQ(Board().WindowFaults(), 0);
  // Offsets 128 to 251 are outside the page. This read returns 0xFF and the write at 251 reaches
  // nothing, and each of the two counts as one window fault.
  EXPECT_EQ(Space().Read(kWin + 128, 1), 0xFFu);
  Space().Write(kWin + 251, 1, 0);
  EXPECT_EQ(Board().WindowFaults(), 2);
  EXPECT_EQ(Board().Dpram(5 * 128), 0) << "a write past the page reaches nothing";

  // The audio registers are DPRAM bytes from 1024.
  AudWrReg2(0x10, 0xA7);
  EXPECT_EQ(Board().Dpram(1024 + 0x10), 0xA7);
  // Register 3071 is DPRAM byte 4095, the last one. Register 3072 has no DPRAM byte behind it, yet
  // its value is kept.
  AudWrReg(3071, 0x11);
  EXPECT_EQ(Board().Dpram(4095), 0x11);
  AudWrReg(3072, 0x22);
  int value = 0;
  AudRdReg(3072, value);
  EXPECT_EQ(value, 0x22) << "a register past the DPRAM is still kept";
  EXPECT_EQ(Board().Dpram(0), 0);
}

TEST_F(AudioBoardTest, ControlWritesAreRecordedAndAResetPulseRelocksTheFlash) {
  EXPECT_EQ(Space().Read(kWin + 252, 3), 0x210A05u) << "audio.fpga.revision, from byte 254 down";
  // SetPlain fixes what the four bytes read, and the control writes below leave that value
  // unchanged.
  Space().SetPlain(kWin + 252, 4, 0x00123456);  // the FPGA's revision bytes
  EXPECT_EQ(Space().Read(kWin + 252, 4), 0x00123456u) << "the detection reads them";
  EXPECT_EQ(Unlock(Key(), 1), 0);
  // The three writes 3, 0, 3 to byte 255 count as one pulse and leave the flash unlocked. The same
  // writes to byte 254 count as one pulse that locks the flash again.
  for (int v : {3, 0, 3}) Space().Write(kWin + 255, 1, uint32_t(v));
  EXPECT_TRUE(Board().Unlocked()) << "a run pulse restarts nothing";
  for (int v : {3, 0, 3}) Space().Write(kWin + 254, 1, uint32_t(v));
  EXPECT_FALSE(Board().Unlocked());
  EXPECT_EQ(Board().Pulses(254), 1);
  EXPECT_EQ(Board().Pulses(255), 1);
  EXPECT_EQ(Board().Pulses(252), 0);
  // The six recorded writes are three to byte 255 and then three to byte 254. The page writes to
  // byte 253 made inside Unlock are not among them.
  ASSERT_EQ(Board().ControlWrites().size(), 6u);
  EXPECT_EQ(Board().ControlWrites()[3].offset, 254);
  EXPECT_EQ(Board().ControlWrites()[4].value, 0);
  Page(7);
  EXPECT_EQ(Space().Read(kWin + 252, 4), 0x00123456u) << "the writes leave what the bytes read";
}

// The flash as shipped: every slot's descriptor and image CRC-32 (JAMCRC, over the bytes
// before their bit reversal) check, and the images lie where the descriptors say.
TEST_F(AudioBoardTest, AShippedFlashHoldsSoundImagesInEverySlot) {
  // Each flash byte's bit order is reversed, so bit 0 becomes bit 7: 0x01 reads 0x80 and 0x03
  // reads 0xC0.
  auto unreversed = [&](uint32_t address, uint32_t n) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t b = Board().Flash(address + i), r = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (b & (1 << bit)) r = uint8_t(r | (0x80 >> bit));
      out.push_back(r);
    }
    return out;
  };
  auto le32 = [](const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  };
  // Slot P0's image lies at 0, away from its descriptor. Every other image starts 0x20 past its
  // descriptor. Each descriptor is 32 bytes: bytes 12 to 15 give the image length, 16 to 19 the
  // image CRC, and 28 to 31 the CRC of its first 28 bytes.
  const uint32_t descriptors[] = {0x170000, 0x180000, 0x380000, 0x580000, 0x780000, 0x7C0000};
  const uint32_t images[] = {0x000000, 0x180020, 0x380020, 0x580020, 0x780020, 0x7C0020};
  for (int k = 0; k < 6; ++k) {
    const std::vector<uint8_t> d = unreversed(descriptors[k], 32);
    EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 4),
              (std::vector<uint8_t>{0xA5, 0xA5, 0xA5, uint8_t(k < 4 ? 0x40 : 0xA5)}));
    EXPECT_EQ(le32(d, 28), sim::AudioCrc32(d.data(), 28)) << "slot P" << k << "'s descriptor";
    const std::vector<uint8_t> image = unreversed(images[k], le32(d, 12));
    EXPECT_EQ(le32(d, 16), sim::AudioCrc32(image.data(), image.size())) << "slot P" << k << "'s image";
    EXPECT_EQ(image, sim::AudioSlotImage(k));
  }
  EXPECT_EQ(sim::AudioCrc32(reinterpret_cast<const uint8_t*>("abc"), 3), 0xCADBBE3Du);

  InstallSim("audio.flash = erased");
  for (uint32_t at : descriptors) EXPECT_EQ(Board().Flash(at), 0xFF);
}

// An image put in at once holds what byte writes would: a run within a sector, over a
// sector boundary, into a sector already written (whose other bytes stay), and over the
// end of the flash (the address wraps); the rest of each sector it starts reads erased.
TEST(AudioBoardFlashTest, ABulkWriteSetsWhatByteWritesWould) {
  sim::Scenario erased;
  std::string error;
  ASSERT_TRUE(erased.ParseText("audio.flash = erased\n", "test", error)) << error;
  struct Case {
    uint32_t address;
    size_t length;
  } cases[] = {{0x20010, 0x30}, {0x1FFF0, 0x10020}, {0x7FFFF8, 0x10}, {0x800100, 4}};
  for (const Case& c : cases) {
    sim::AudioBoard bulk(erased), bytes(erased);
    std::vector<uint8_t> run(c.length);
    for (size_t i = 0; i < run.size(); ++i) run[i] = uint8_t(i * 7 + 1);
    // The byte after the run is skipped, and this one is written to both boards before the run, so
    // the bulk write must not erase it.
    const uint32_t past = c.address + uint32_t(c.length) + 1;  // a byte written earlier
    for (sim::AudioBoard* b : {&bulk, &bytes}) b->SetFlash(past, 0x5A);
    bulk.SetFlashBytes(c.address, run);
    for (size_t i = 0; i < run.size(); ++i) bytes.SetFlash(c.address + uint32_t(i), run[i]);
    EXPECT_TRUE(bulk.FlashImage() == bytes.FlashImage()) << std::hex << "run from " << c.address;
    EXPECT_EQ(bulk.Flash(past), 0x5A);
    EXPECT_EQ(bulk.Flash(c.address - 1), 0xFF) << std::hex << "erased before the run from " << c.address;
  }
}

// The shipped contents are in before whatever first changes the flash (a byte written, a
// run over a sector boundary written, a sector erased by the board's command), and the
// change stays: the board differs from a shipped one by that change alone.
TEST_F(AudioBoardTest, TheShippedContentsComeBeforeTheFirstChange) {
  // A board built straight from the scenario gives the shipped contents to compare with.
  const std::vector<uint8_t> shipped = sim::AudioBoard(Sim().Scn()).FlashImage();
  ASSERT_NE(shipped[0x170000], 0xFF) << "slot P0's descriptor";
  ASSERT_NE(shipped[0x180000], 0xFF) << "slot P1's descriptor";
  struct Case {
    const char* first;
    std::function<void()> step;
    uint32_t from;
    std::vector<uint8_t> bytes;  // what reads from there on
  } cases[] = {
      {"a byte written", [&] { Board().SetFlash(0x170001, 0x00); }, 0x170001, {0x00}},
      {"a run written", [&] { Board().SetFlashBytes(0x17FFFE, std::vector<uint8_t>{1, 2, 3, 4}); }, 0x17FFFE,
       {1, 2, 3, 4}},
      {"sector 0x170000 erased",
       [&] {
         ASSERT_EQ(Unlock(Key(), 1), 0);
         ASSERT_EQ(Command(5, Flash(0x170123, 0)), 0);
       },
       0x170000, std::vector<uint8_t>(0x10000, 0xFF)},
  };
  // Each case starts again from InstallSim("") before its one change.
  for (const Case& c : cases) {
    InstallSim("");
    c.step();
    std::vector<uint8_t> want = shipped;
    // The erase at 0x170123 clears the whole 64 KiB sector from 0x170000, so want gets 0x10000
    // bytes of 0xFF from there.
    std::copy(c.bytes.begin(), c.bytes.end(), want.begin() + long(c.from));
    EXPECT_TRUE(Board().FlashImage() == want) << c.first;
  }
}

TEST_F(AudioBoardTest, FlashTakesWritesAndErasesOnlyWhenUnlocked) {
  ExpectProtocolFaults(
      {"while the flash is locked", "unlock with another sequence", "flash write of 241 bytes", "runs past the flash"});
  EXPECT_EQ(Write(0x10000, {0x0F}), sim::AudioBoard::kLocked);
  EXPECT_EQ(Command(5, Flash(0x10000, 0)), sim::AudioBoard::kLocked);
  std::vector<uint8_t> wrong = Key();
  // Flipping one bit of byte 17 makes a sequence the board refuses with kBadKey, and the flash
  // stays locked.
  wrong[17] ^= 1;
  EXPECT_EQ(Unlock(wrong, 1), sim::AudioBoard::kBadKey);
  EXPECT_EQ(Write(0x10000, {0x0F}), sim::AudioBoard::kLocked);
  EXPECT_TRUE(Board().FlashOps().empty());
  EXPECT_EQ(Board().Flash(0x10000), 0xFF);

  ASSERT_EQ(Unlock(Key(), 1), 0);
  EXPECT_EQ(Write(0x1007F, {0xF0, 0x3C}), 0);
  EXPECT_EQ(Read(0x1007F, 2), (std::vector<uint8_t>{0xF0, 0x3C}));
  // Writing only clears bits, so 0xF0 followed by 0x0F leaves 0x00. The byte that asked for a bit
  // to be set counts one write error.
  EXPECT_EQ(Write(0x1007F, {0x0F}), 0) << "a write only clears bits";
  EXPECT_EQ(Board().Flash(0x1007F), 0x00);
  EXPECT_EQ(Board().WriteErrors(), 1);
  // Sub-command 7 puts the write-error count at DPRAM byte 16.
  EXPECT_EQ(Command(7, {}), 0);
  EXPECT_EQ(Get(16), 1);
  EXPECT_EQ(Board().WriteErrors(), 0) << "the count is read and cleared";

  Board().SetFlash(0x1FFFF, 0x12);
  Board().SetFlash(0x20000, 0x34);
  // 0x18000 lies in the 64 KiB sector 0x10000 to 0x1FFFF, so 0x1FFFF is erased and 0x20000, in the
  // next sector, keeps 0x34.
  EXPECT_EQ(Command(5, Flash(0x18000, 0)), 0) << "the sector holding the address";
  EXPECT_EQ(Board().Flash(0x1007F), 0xFF);
  EXPECT_EQ(Board().Flash(0x1FFFF), 0xFF);
  EXPECT_EQ(Board().Flash(0x20000), 0x34);

  std::vector<uint8_t> long240(240);
  for (int i = 0; i < 240; ++i) long240[size_t(i)] = uint8_t(i);
  EXPECT_EQ(Write(0x30000, long240), 0);
  EXPECT_EQ(Read(0x30000, 240), long240);
  // 240 bytes is the largest length taken: with the 16 bytes before it, the block ends at byte
  // 255.
  EXPECT_EQ(Write(0x30000, std::vector<uint8_t>(241, 0)), sim::AudioBoard::kBadLength);
  // Two bytes from 0x7FFFFF run past the flash's last byte, so the read is refused with
  // kBadAddress.
  EXPECT_EQ(Command(4, Flash(0x7FFFFF, 2)), sim::AudioBoard::kBadAddress);
  EXPECT_EQ(Unlock(Key(), 0), 0);
  EXPECT_EQ(Write(0x30000, {0}), sim::AudioBoard::kLocked);
}

TEST_F(AudioBoardTest, CommandsRunAfterTheirBusyReadsAndScenarioFaults) {
  ExpectProtocolFaults({"erase at 0 while the flash is locked"});
  // busy_reads makes a command's byte read as running for that many polls, and erase_reads does
  // the same for erases. fault_sub makes sub-command 4 end with the status given.
  InstallSim("audio.busy_reads = 3\naudio.erase_reads = 50\naudio.fault_sub = 4\naudio.status = 0x21");
  EXPECT_EQ(Command(7, {}, 3), -1) << "three reads still see the command running";
  EXPECT_EQ(Get(0), 0x8F);
  // The locked erase is still running after 50 polls. On the next read it is done, and it reports
  // kLocked.
  EXPECT_EQ(Command(5, Flash(0, 0), 50), -1);
  EXPECT_EQ(Get(0), 0x8F);
  EXPECT_EQ(Get(1), sim::AudioBoard::kLocked);
  EXPECT_EQ(Command(4, Flash(0, 1), 4), 0x21);
  EXPECT_EQ(Board().Runs(4), 1);

  // The cleared area and a parameter block start nothing.
  Put(0, {0x00});
  // 0x8F has bit 7 set, so no command starts, and Runs(7) stays at its earlier count of 1.
  Put(0, {0x8F});
  EXPECT_EQ(Board().Runs(7), 1);

  // A silent board never finishes a command, so byte 1 keeps the 0xFF the block put there.
  InstallSim("audio = silent");
  EXPECT_EQ(Command(0, {}, 100), -1);
  EXPECT_EQ(Get(1), 0xFF);
  EXPECT_EQ(Board().Runs(0), 0);
}

TEST_F(AudioBoardTest, TheVersionBlockComesFromTheBoardsState) {
  InstallSim("audio.firmware = 01.02.03.04.05.06.07.08.09.0A.0B.0C.0D.0E.0F.10\naudio.flash_id = 20.17\n"
             "audio.flash = erased");
  Board().SetFlash(0x170000, 0xA1);
  Board().SetFlash(0x18001F, 0xB2);
  Board().SetFlash(0x7C0000, 0xC3);
  ASSERT_EQ(Unlock(Key(), 1), 0);
  ASSERT_EQ(Command(0, {}), 0);
  std::vector<uint8_t> block;
  // block[i] is DPRAM byte 3 + i. Bytes 0 to 15 are the firmware and 16 to 17 the flash id. Byte
  // 18 is the write-enable flag. From byte 19, the 32 descriptor bytes of each of the six slots
  // follow in turn, so 19 + 32 + 31 is slot P1's byte 0x18001F and 19 + 5 * 32 is slot P5's first
  // byte.
  for (int i = 3; i < 256; ++i) block.push_back(Get(i));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[size_t(i)], i + 1);
  EXPECT_EQ(block[16], 0x20);
  EXPECT_EQ(block[17], 0x17);
  EXPECT_EQ(block[18], 0x02) << "write enabled while unlocked";
  EXPECT_EQ(block[19], 0xA1);
  EXPECT_EQ(block[19 + 32 + 31], 0xB2);
  EXPECT_EQ(block[19 + 5 * 32], 0xC3);
  EXPECT_EQ(block[20], 0xFF) << "erased flash";
  EXPECT_EQ(block[212], 1) << "an application image runs";

  // Sub-command 1 takes a big-endian load address, here slot P1's image at 0x180020. Each load is
  // recorded in Board().Loads().
  ASSERT_EQ(Command(1, {0x00, 0x18, 0x00, 0x20}), 0);
  Clock().Advance(2000 * 1000);  // the restart
  ASSERT_EQ(Command(1, {0, 0, 0, 0}), 0);
  EXPECT_EQ(Board().Loads(), (std::vector<uint32_t>{0x180020, 0}));
  EXPECT_FALSE(Board().Unlocked()) << "the board restarted";
  Clock().Advance(2000 * 1000);
  ASSERT_EQ(Command(0, {}), 0);
  EXPECT_EQ(Get(3 + 212), 0) << "the bootloader runs";
  EXPECT_EQ(Get(3 + 211), 1) << "asked by the program";
  EXPECT_EQ(Get(3 + 18), 0);
}

TEST_F(AudioBoardTest, ALoadFromFlashRestartsTheBoardInTheModeOfItsAddress) {
  InstallSim(
      "audio.ru.mode = 3\naudio.ru.status = 2\naudio.ru.state_c = 12:345678\naudio.ru.state_b = 9A:BCDEF0\n"
      "audio.ru.state_a = 01:020304\naudio.ru.watchdog = 1234 ABCD 0 FFFF\naudio.restart_ms = 1500");
  ASSERT_EQ(Command(0, {}), 0);
  std::vector<int> block;
  for (int i = 3 + 211; i < 3 + 230; ++i) block.push_back(Get(i));
  // Each watchdog word reads low byte first: 1234 gives 0x34 0x12 and ABCD gives 0xCD 0xAB.
  EXPECT_EQ(block, (std::vector<int>{2, 3, 0x12, 0x78, 0x34, 0x9A, 0xF0, 0xBC, 0x01, 0x04, 0x02,  //
                                     0x34, 0x12, 0xCD, 0xAB, 0, 0, 0xFF, 0xFF}));
  const struct {
    uint32_t address;
    int mode, cause;
  } loads[] = {{0x000000, 0, 1}, {0x380020, 3, 1}, {0x580020, 3, 1}, {0x180000, 0, 8}, {0x7C0020, 0, 8}};
  for (const auto& l : loads) {
    SCOPED_TRACE(l.address);
    ASSERT_EQ(Command(1, {uint8_t(l.address >> 24), uint8_t(l.address >> 16), uint8_t(l.address >> 8),
                          uint8_t(l.address)}),
              0);
    // The clock counts 1000 per millisecond here. After 1499 ms the board is still restarting, and
    // one more millisecond completes the 1500 of audio.restart_ms.
    Clock().Advance(1499 * 1000);
    EXPECT_EQ(Command(0, {}, 100), -1) << "silent while it restarts";
    Clock().Advance(1000);
    ASSERT_EQ(Command(0, {}), 0);
    EXPECT_EQ(Get(3 + 212), l.mode);
    EXPECT_EQ(Get(3 + 211), l.cause);
  }
}

TEST_F(AudioBoardTest, LinkPhasesFollowThePassesAndPllWritesAreRecorded) {
  InstallSim("audio.link_phases = B/0/1/B/0/1 1/2/3/4/5/FF");
  auto phases = [] {
    std::vector<int> out;
    for (int r = 48; r < 54; ++r) {
      int v = -1;
      AudRdReg(r, v);
      out.push_back(v);
    }
    return out;
  };
  // Registers 48 to 53 read one six-value list at a time. Each write to register 45 counts as a
  // pass, and the lists come round again.
  EXPECT_EQ(phases(), (std::vector<int>{11, 0, 1, 11, 0, 1})) << "entry 0 before any pass";
  AudWrReg(45, 0);
  EXPECT_EQ(phases(), (std::vector<int>{11, 0, 1, 11, 0, 1}));
  AudWrReg(45, 1);
  EXPECT_EQ(phases(), (std::vector<int>{1, 2, 3, 4, 5, 255}));
  AudWrReg2(45, 0);
  EXPECT_EQ(phases(), (std::vector<int>{11, 0, 1, 11, 0, 1})) << "the list over and over";
  EXPECT_EQ(Board().LinkPasses(), 3);
  AudWrReg(42, 0x35);
  AudWrReg(41, 7);
  AudWrReg(46, 7);
  AudWrReg(44, 3);
  using W = sim::AudioBoard::RegWrite;
  // Writes to registers 45, 42 and 44 are recorded as PLL writes, and those to 41 and 46 are not.
  EXPECT_EQ(Board().PllWrites(), (std::vector<W>{{45, 0}, {45, 1}, {45, 0}, {42, 0x35}, {44, 3}}));
}

TEST_F(AudioBoardTest, StuckDpramBitsShowInTheWindowAndTheRegisterReads) {
  // The stuck bits act on reads only: 0x90 is stored, but bit 7 reads 0 and bit 0 reads 1, giving
  // 0x11 at DPRAM 1024 + 400 = 1424. Register 3072 has no DPRAM byte, so it reads back unchanged.
  InstallSim("audio.dpram.stuck0 = 0x80\naudio.dpram.stuck1 = 0x01");
  AudWrReg2(400, 0x90);
  EXPECT_EQ(Board().Register(400), 0x90) << "stored as written";
  EXPECT_EQ(Get(1424), 0x11);
  int v = 0;
  AudRdReg(400, v);
  EXPECT_EQ(v, 0x11);
  AudWrReg(3072, 0x90);
  AudRdReg(3072, v);
  EXPECT_EQ(v, 0x90) << "a register past the DPRAM is not in it";
}

}  // namespace
