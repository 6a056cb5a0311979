// Serial EEPROM access through the module selector, against the simulated EEPROMs.
#include "fpga_module/i2c_eeprom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "eeprom_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Helpers place a logged simulated EEPROM on a selector's bus and turn the bus log into short
// strings. The file helpers read and write in progDir_, where the routines under test find the
// bare file names passed to them.
class I2cEepromAccessTest : public EepromTest {
 protected:
  // An EEPROM of the size on bus 2 of the module the selector reaches, its transfers
  // logged.
  sim::I2cEeprom& Place(int Sx, int size, long busyProbes = 2) {
    // Every test addresses the device as bus 2, address 0xA0, which is what these arguments place.
    sim::I2cEeprom& e = Bus(Sx).PlaceEeprom(2, 0xA0, size);
    // After each page write the device refuses this many probes before answering. The default of 2
    // logs "p", "p", "P" after a page, 0 logs a single "P", and -1 is the device that never leaves
    // its write cycle.
    e.SetBusyProbes(busyProbes);
    // Sent reads this log, so logging must be on before the routine under test runs.
    Bus(Sx).KeepLog(true);
    return e;
  }
  // The log as "<address bytes>+<data count>" for writes, "R<address bytes>:<count>" for
  // reads, "P" for an answered probe and "p" for a refused one.
  std::vector<std::string> Sent(int Sx, int addressBytes) {
    std::vector<std::string> out;
    for (const sim::I2cBus::Logged& l : Bus(Sx).Log()) {
      // A transfer that neither writes nor reads is an address probe, and its status tells whether
      // the device acknowledged.
      if (l.written.empty() && l.readCount == 0) {
        out.push_back(l.status == sim::I2cBus::kDone ? "P" : "p");
        continue;
      }
      std::string head;
      // Only the first addressBytes written bytes form the head, and the rest of a write counts as
      // data. For example, 0x01, 0xC8 and then 24 data bytes give "01C8+24".
      for (size_t i = 0; i < l.written.size() && i < size_t(addressBytes); ++i) head += HexByte(l.written[i]);
      // A read is logged with the address bytes it sent first, so reading 2 bytes from 0x1234
      // gives "R1234:2".
      if (l.readCount) out.push_back("R" + head + ":" + std::to_string(l.readCount));
      else out.push_back(head + "+" + std::to_string(l.written.size() - size_t(addressBytes)));
    }
    // Clearing the log lets the next call see only new transfers, and some tests call Sent just to
    // throw earlier ones away.
    Bus(Sx).ClearLog();
    return out;
  }
  // Gives n consecutive values from `from`, e.g. Counting(3, 0x100) is 0x100, 0x101, 0x102.
  static std::vector<int32_t> Counting(int n, int from = 0) {
    std::vector<int32_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
  }
  std::string File(const std::string& name) { return progDir_ + "/" + name; }
  Bytes ReadFile(const std::string& name) {
    std::ifstream in(File(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteFile(const std::string& name, const Bytes& b) {
    // Binary mode writes the bytes unchanged, with no line-end translation.
    std::ofstream(File(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
  }
};

TEST_F(I2cEepromAccessTest, WritesAreSplitAtPageEndsAndPolledAfterEachPage) {
  // Page size follows the device size: 8 bytes for 256 and 4096, 32 for 8192, 64 for 16384. For
  // example, 40 bytes from 0x1C8 on 8192 fill the 24 up to the page end at 0x1E0, then 16 more. A
  // count of 0 sends nothing at all.
  struct Case {
    int size, start, count;
    std::vector<std::string> sent;
  } cases[] = {
      {8192, 0x1C8, 40, {"01C8+24", "p", "p", "P", "01E0+16", "p", "p", "P"}},
      {256, 5, 10, {"05+3", "p", "p", "P", "08+7", "p", "p", "P"}},
      {4096, 0x105, 10, {"0105+3", "p", "p", "P", "0108+7", "p", "p", "P"}},  // two address bytes, pages of 8
      {16384, 0x1030, 80, {"1030+16", "p", "p", "P", "1040+64", "p", "p", "P"}},
      {8192, 0x40, 0, {}},
  };
  for (const Case& c : cases) {
    // Each selector has a bus of its own, so the same case runs once per module.
    for (int Sx : {kCodec2, 0x0001, 0x0202, 0x0003}) {
      sim::I2cEeprom& e = Place(Sx, c.size);
      const std::vector<int32_t> data = Counting(c.count, 0x100);  // only the low bytes go out
      TQ27m_I2cEprWr(Sx, 2, 0xA0, c.size, c.start, c.count, data);
      // Devices of up to 256 bytes take one address byte, larger ones two.
      EXPECT_EQ(Sent(Sx, c.size <= 256 ? 1 : 2), c.sent) << c.size << " on " << Sx;
      // Cell i holds i & 0xFF, because of 0x100 + i only the low byte is stored.
      for (int i = 0; i < c.count; ++i) ASSERT_EQ(e.Cells()[size_t(c.start + i)], i & 0xFF) << c.size << " " << i;
      // The byte just past the range is still erased (0xFF), so nothing went beyond the count.
      EXPECT_EQ(e.Cells()[size_t(c.start + c.count)], 0xFF);
    }
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(I2cEepromAccessTest, ADeviceThatStaysBusyCostsTheWholePollAndAMessagePerPage) {
  struct Case {
    long busy;
    int messages;
    size_t refused;  // per page
  } cases[] = {
      {1000, 0, 1000},  // answers the last probe
      {1001, 2, 1001},  // ready again for the next page, but only after the poll gave up
  };
  // A poll sends at most 1001 probes per page. With 1000 refusals the 1001st probe is answered.
  // With 1001 every probe is refused and the poll shows its message once per page, yet the device
  // then accepts the next page.
  for (const Case& c : cases) {
    Place(kCodec2, 8192, c.busy);
    // One key for each message that waits.
    KeysFor(c.messages);
    TQ27m_I2cEprWr(kCodec2, 2, 0xA0, 8192, 0x1C8, 40, Counting(40));
    const std::vector<std::string> sent = Sent(kCodec2, 2);
    // Each page logs its write plus 1001 probes, answered or not.
    ASSERT_EQ(sent.size(), 2 * 1002u) << "1001 probes after each page";
    EXPECT_EQ(sent[0], "01C8+24");
    EXPECT_EQ(sent[1002], "01E0+16");
    EXPECT_EQ(size_t(std::count(sent.begin(), sent.end(), "p")), 2 * c.refused) << c.busy;
    EXPECT_EQ(Keys().Left(), 0u) << c.busy;
  }
  EXPECT_EQ(Errors(), (std::vector<std::string>{"I2C WR EEPR wait for EEPROM ready time out!"}));

  // One that never leaves its write cycle refuses the next page too: that transfer's
  // fault and the poll's each show the message.
  sim::I2cEeprom& stuck = Place(kCodec2, 8192, -1);
  // Three keys: the first poll's timeout, the refused second page, and the second poll's timeout.
  KeysFor(3);
  TQ27m_I2cEprWr(kCodec2, 2, 0xA0, 8192, 0x1C8, 40, Counting(40));
  EXPECT_EQ(Keys().Left(), 0u);
  // Each of the two polls spends all 1001 probes.
  EXPECT_EQ(stuck.Probes(), 2 * 1001);
  EXPECT_EQ(stuck.Cells()[0x1E0], 0xFF) << "the second page never landed";
}

TEST_F(I2cEepromAccessTest, ReadsSendTheAddressBytesThenReadInOneTransfer) {
  sim::I2cEeprom& small = Place(kCodec2, 256);
  std::iota(small.Cells().begin(), small.Cells().end(), 0);
  std::vector<int32_t> data(6, -1);
  TQ27m_I2cEprRd(kCodec2, 2, 0xA0, 256, 0x1F0, 4, data);
  // On a 256-byte device only offset bits 7-0 go out. Cells past the count keep their -1.
  EXPECT_EQ(data, (std::vector<int32_t>{0xF0, 0xF1, 0xF2, 0xF3, -1, -1})) << "only offset bits 7-0 are sent";
  EXPECT_EQ(Sent(kCodec2, 1), (std::vector<std::string>{"RF0:4"}));

  sim::I2cEeprom& big = Place(0x0001, 8192);
  big.Cells()[0x1234] = 0x5A;
  big.Cells()[0x1235] = 0xA5;
  std::vector<int32_t> one(1, -1);
  TQ27m_I2cEprRd(0x0001, 2, 0xA0, 8192, 0x1234, 2, one);
  // The transfer still reads the 2 bytes asked for, as the log below shows.
  EXPECT_EQ(one, (std::vector<int32_t>{0x5A})) << "no more than the array holds";
  EXPECT_EQ(Sent(0x0001, 2), (std::vector<std::string>{"R1234:2"}));
}

TEST_F(I2cEepromAccessTest, TextReadsGiveHexadecimalPairsOrPrintableCharacters) {
  sim::I2cEeprom& e = Place(kCodec2, 8192);
  e.Cells()[0x20] = 0x41;
  e.Cells()[0x21] = 0x0D;
  e.Cells()[0x22] = 0x7E;
  // The old text is replaced, not appended to.
  std::string text = "old";
  // Each byte shows as two hexadecimal digits and a space.
  TQ27m_I2cEprRdHex(kCodec2, 2, 0xA0, 8192, 0x20, 2, text);
  EXPECT_EQ(text, "41 0D ");
  TQ27m_I2cEprRdStr(kCodec2, 2, 0xA0, 8192, 0x20, 3, text);
  // 0x0D is not printable and shows as '.'.
  EXPECT_EQ(text, "A.~");
  // Throws away the reads so far, so the next log check sees only the capped requests.
  Sent(kCodec2, 2);
  TQ27m_I2cEprRdHex(kCodec2, 2, 0xA0, 8192, 0, 40, text);
  EXPECT_EQ(text.size(), 32u * 3) << "at most 32 bytes";
  TQ27m_I2cEprRdStr(kCodec2, 2, 0xA0, 8192, 0, 40, text);
  EXPECT_EQ(text.size(), 32u);
  // A capped request is still a single 32-byte read.
  EXPECT_EQ(Sent(kCodec2, 2), (std::vector<std::string>{"R0000:32", "R0000:32"}));
  TQ27m_I2cEprRdStr(kCodec2, 2, 0xA0, 8192, 0, 0, text);
  EXPECT_EQ(text, "");
  // A zero or negative count empties the text and sends nothing.
  TQ27m_I2cEprRdHex(kCodec2, 2, 0xA0, 8192, 0, -3, text);
  EXPECT_EQ(text, "");
}

TEST_F(I2cEepromAccessTest, LoadWritesTheFile32BytesAtATimeSplitAtPageEnds) {
  Bytes file(100);
  std::iota(file.begin(), file.end(), 1);
  WriteFile("load.bin", file);
  sim::I2cEeprom& big = Place(kCodec2, 8192, 0);
  TQ27m_I2cEprLoad(kCodec2, 2, 0xA0, 8192, 0, "load.bin");
  // 100 bytes go out as 32, 32, 32 and 4. With busyProbes 0, each write is followed by one
  // answered probe.
  EXPECT_EQ(Sent(kCodec2, 2), (std::vector<std::string>{"0000+32", "P", "0020+32", "P", "0040+32", "P", "0060+4", "P"}));
  EXPECT_EQ(Bytes(big.Cells().begin(), big.Cells().begin() + 100), file);

  sim::I2cEeprom& small = Place(kCodec2, 256, 0);
  TQ27m_I2cEprLoad(kCodec2, 2, 0xA0, 256, 0x0C, "LOAD.BIN");
  // Probes are dropped below, so only the writes are compared.
  const std::vector<std::string> sent = Sent(kCodec2, 1);
  std::vector<std::string> writes;
  for (const std::string& s : sent)
    if (s != "P") writes.push_back(s);
  // Chunks from 0x0C, 0x2C, 0x4C, 0x6C, each cut at the 8-byte page ends.
  EXPECT_EQ(writes, (std::vector<std::string>{"0C+4", "10+8", "18+8", "20+8", "28+4",  //
                                              "2C+4", "30+8", "38+8", "40+8", "48+4",  //
                                              "4C+4", "50+8", "58+8", "60+8", "68+4", "6C+4"}));
  // All 100 bytes land from 0x0C on, whatever the chunking.
  EXPECT_EQ(Bytes(small.Cells().begin() + 0x0C, small.Cells().begin() + 0x0C + 100), file);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(I2cEepromAccessTest, LoadRefusesAMissingFileAndOneThatDoesNotFit) {
  WriteFile("load.bin", Bytes(100, 0x11));
  sim::I2cEeprom& e = Place(kCodec2, 8192, 0);
  KeysFor(3);
  // Three keys for the three messages: a missing file, 8093 + 100 = 8193 past 8192, and a negative
  // start.
  TQ27m_I2cEprLoad(kCodec2, 2, 0xA0, 8192, 0, "none.bin");
  TQ27m_I2cEprLoad(kCodec2, 2, 0xA0, 8192, 8093, "load.bin");
  TQ27m_I2cEprLoad(kCodec2, 2, 0xA0, 8192, -1, "load.bin");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"File none.bin Not found!",
                                                "TQ27m_I2cEprLoad - File does not fit in the EEPROM: load.bin"}));
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(Sent(kCodec2, 2).empty()) << "nothing written, not even the part that fits";
  // 8092 + 100 = 8192 exactly, so the file ends on the device's last byte.
  TQ27m_I2cEprLoad(kCodec2, 2, 0xA0, 8192, 8092, "load.bin");
  EXPECT_EQ(e.Cells()[8191], 0x11) << "up to the last byte is fine";
  // Cell 0 is untouched, because the refused attempts before wrote nothing.
  EXPECT_EQ(e.Cells()[0], 0xFF);
}

TEST_F(I2cEepromAccessTest, SaveWritesTheRangeToANewFile) {
  sim::I2cEeprom& e = Place(kCodec2, 8192);
  std::iota(e.Cells().begin(), e.Cells().end(), 0);
  WriteFile("save.bin", Bytes(500, 0xEE));
  // The inclusive range 0x100 to 0x163 is 0x64 = 100 bytes, read 32 at a time.
  TQ27m_I2cEprSave(kCodec2, 2, 0xA0, 8192, 0x100, 0x163, "save.bin");
  // The 500-byte file is shrunk to the 100 bytes read.
  EXPECT_EQ(ReadFile("save.bin"), Bytes(e.Cells().begin() + 0x100, e.Cells().begin() + 0x164)) << "replaced";
  EXPECT_EQ(Sent(kCodec2, 2), (std::vector<std::string>{"R0100:32", "R0120:32", "R0140:32", "R0160:4"}));
  TQ27m_I2cEprSave(kCodec2, 2, 0xA0, 8192, 0x1FFF, 0x1FFF, "one.bin");
  EXPECT_EQ(ReadFile("one.bin"), Bytes{0xFF});
  // An end before the start still creates the file, empty.
  TQ27m_I2cEprSave(kCodec2, 2, 0xA0, 8192, 5, 4, "none.bin");
  EXPECT_TRUE(std::filesystem::exists(File("none.bin")));
  EXPECT_EQ(ReadFile("none.bin"), Bytes{});
  EXPECT_TRUE(Errors().empty());
  KeysFor(1);
  // One key for the message about a file in a folder that does not exist.
  TQ27m_I2cEprSave(kCodec2, 2, 0xA0, 8192, 0, 3, "no\\such\\dir\\x.bin");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"TQ27m_I2cEprSave - File cannot be written: no\\such\\dir\\x.bin"}));
}

TEST_F(I2cEepromAccessTest, VerifyNamesEachDifferingOffset) {
  sim::I2cEeprom& e = Place(kCodec2, 8192);
  Bytes file(40);
  std::iota(file.begin(), file.end(), 0x30);
  std::copy(file.begin(), file.end(), e.Cells().begin() + 300);
  WriteFile("v.bin", file);
  // A matching range produces no messages.
  TQ27m_I2cEprVerify(kCodec2, 2, 0xA0, 8192, 300, "v.bin");
  EXPECT_TRUE(Errors().empty());
  e.Cells()[305] = 0;
  e.Cells()[339] = 0;
  // Four keys: one line per differing offset, the summary, and the missing file.
  KeysFor(4);
  TQ27m_I2cEprVerify(kCodec2, 2, 0xA0, 8192, 300, "v.bin");
  TQ27m_I2cEprVerify(kCodec2, 2, 0xA0, 8192, 300, "w.bin");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Verify failed @offset  305", "Verify failed @offset  339",
                                                "Verify EEPROM failed!", "File w.bin Not found!"}));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(I2cEepromAccessTest, TheCheckWritesRandomBlocksAndCountsWhatDoesNotReadBack) {
  for (int Sx : {kCodec2, 0x0001, 0x0003}) {
    sim::I2cEeprom& id = IdEeprom(Sx);
    // The first 512 bytes are compared afterwards.
    const Bytes before = id.Cells();
    Clock().Advance(1234567);
    // Starts at -5 to show the check sets the count rather than adding to it.
    int errors = -5;
    // First block 8 of 64 bytes starts the check at offset 512.
    I2cEprChk(Sx, 1, 0xA0, 8, 8192, errors);
    EXPECT_EQ(errors, 0) << Sx;
    EXPECT_EQ(Bytes(id.Cells().begin(), id.Cells().begin() + 512), Bytes(before.begin(), before.begin() + 512))
        << "the production record and the records behind it stay";
    // Random data leaves few of the 7680 checked cells at 0xFF.
    EXPECT_GT(std::count_if(id.Cells().begin() + 512, id.Cells().end(), [](uint8_t b) { return b != 0xFF; }), 7000);
  }
  const Bytes first = IdEeprom(kCodec2).Cells();
  // The random data depends on the clock, so a later time writes different bytes.
  Clock().Advance(10000);  // another seed: other bytes
  int errors = 0;
  I2cEprChk(kCodec2, 1, 0xA0, 8, 8192, errors);
  EXPECT_NE(IdEeprom(kCodec2).Cells(), first);

  Install("fpga.eeprom.stuck_bit = 5\nfpga.eeprom.stuck_level = 1");
  I2cEprChk(kCodec2, 1, 0xA0, 8, 8192, errors);
  const Bytes& cells = IdEeprom(kCodec2).Cells();
  const long spoiled = std::count_if(cells.begin() + 512, cells.end(), [](uint8_t b) { return !(b & 0x20); });
  EXPECT_GT(spoiled, 3000);
  // Every written byte from 512 on with bit 5 clear counts as an error under the stuck-bit
  // setting, about half of 7680.
  EXPECT_EQ(errors, spoiled);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(I2cEepromAccessTest, CheckAndClearOfAnAbsentDeviceSayNoAck) {
  Install("fpga.eeprom = absent");
  int errors = 0;
  I2cEprChk(kCodec2, 1, 0xA0, 8, 8192, errors);
  // An absent device makes the count -1 rather than a number of bad bytes.
  EXPECT_EQ(errors, -1);
  I2cEprClr(0x0001, 1, 0xA2, 0, 256);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"I2cEprChk Error No Ack - (Add=0xA0)",
                                                "I2cEprChk Error No Ack - (Add=0xA2)"}));
  // No keys are given, so each message waits out its 3 seconds.
  EXPECT_EQ(Keys().Left(), 0u) << "each stays 3 s without a key";
  EXPECT_GE(NowMs(), 6000);
}

TEST_F(I2cEepromAccessTest, ClearFillsTheBlocksUpToTheRoundedEnd) {
  struct Case {
    int first, size, clearedTo;
  } cases[] = {
      {8, 8192, 8192},  // 512 to the end
      {0, 160, 128},    // 2.5 blocks: two
      {0, 224, 256},    // 3.5 blocks: four
      {2, 64, 128},     // first block beyond the last: nothing
  };
  for (const Case& c : cases) {
    // A device whose addressing the size gives.
    const int device = c.size <= 256 ? 256 : 8192;
    sim::I2cEeprom& e = Place(kCodec2, device, 0);
    // Zeros make the cleared 0xFF bytes stand out.
    std::fill(e.Cells().begin(), e.Cells().end(), 0);
    I2cEprClr(kCodec2, 2, 0xA0, c.first, c.size);
    const auto from = e.Cells().begin();
    // When the first block lies past the rounded end, as 2 * 64 = 128 against 128 does, the
    // cleared range is empty.
    const int start = std::min(c.first * 64, c.clearedTo);
    EXPECT_EQ(std::count(from, from + start, 0), start) << c.size;
    EXPECT_EQ(std::count(from + start, from + c.clearedTo, 0xFF), c.clearedTo - start) << c.size;
    EXPECT_EQ(std::count(from + c.clearedTo, e.Cells().end(), 0), device - c.clearedTo) << c.size;
  }
}

}  // namespace
