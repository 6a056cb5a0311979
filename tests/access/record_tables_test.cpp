// The record tables: byte swaps on the way in and out, the screens of the read, and the
// counts that are refused.
#include "access/record_tables.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "access/window.h"
#include "sim/host_channels.h"
#include "sim_fixture.h"

namespace {

// A record in the program's order: 16-bit 0x1234 at 0, bytes AA BB, 16-bit 0x5678 at 4,
// 0x9ABC at 6, 32-bit 0x11223344 at 8, 16-bit 0xDEF0 at 12, bytes CC DD.
const std::vector<uint8_t> kPcRecord = {0x34, 0x12, 0xAA, 0xBB, 0x78, 0x56, 0xBC, 0x9A,
                                        0x44, 0x33, 0x22, 0x11, 0xF0, 0xDE, 0xCC, 0xDD};
// The same record in the mailbox's order.
const std::vector<uint8_t> kMailboxRecord = {0x12, 0x34, 0xAA, 0xBB, 0x56, 0x78, 0x9A, 0xBC,
                                             0x11, 0x22, 0x33, 0x44, 0xDE, 0xF0, 0xCC, 0xDD};

class RecordTablesTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }

  // Two records: the known one, then a second one of its own.
  static std::vector<uint8_t> TwoRecords() {
    std::vector<uint8_t> r = kPcRecord;
    for (int i = 0; i < 16; ++i) r.push_back(uint8_t(0x40 + i));
    return r;
  }
  static std::vector<uint8_t> Swapped(std::vector<uint8_t> r) {
    SwapRecords(r, int(r.size() / 16));
    return r;
  }

  Frames* frames_ = nullptr;
};

TEST_F(RecordTablesTest, TheSwapTurnsAKnownRecordIntoTheMailboxOrderAndBack) {
  std::vector<uint8_t> r = kPcRecord;
  SwapRecords(r, 1);
  EXPECT_EQ(r, kMailboxRecord);
  SwapRecords(r, 1);
  EXPECT_EQ(r, kPcRecord);
  // Only whole records of the count are turned.
  std::vector<uint8_t> part(kPcRecord.begin(), kPcRecord.begin() + 15);
  SwapRecords(part, 1);
  EXPECT_EQ(part[0], 0x34);
}

TEST_F(RecordTablesTest, WrittenRecordsReadBackInTheProgramsOrder) {
  std::vector<uint8_t> records = TwoRecords();
  WrRecTable(3, 1, 0x21, 2, records);
  EXPECT_EQ(records, Swapped(TwoRecords())) << "the caller's array holds the mailbox order";
  EXPECT_EQ(DprRd8(2), 0x83) << "ChanIndex128 (3, 1)";
  EXPECT_EQ(DprRd8(3), 1);
  EXPECT_EQ(DprRd8(4), 0x21);
  EXPECT_EQ(DprRd8(5), 2);
  auto& stored = Channels().Records(0x83, 0x21);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(std::vector<uint8_t>(stored[0].begin(), stored[0].end()), kMailboxRecord);

  for (uint32_t i = 256; i < 300; ++i) DprWr8(i, 0xEE);
  std::vector<uint8_t> back(64, 0x77);
  Press({"a", "b", "c"});
  RdRecTable(3, 1, 0x21, 2, back);
  std::vector<uint8_t> expect = TwoRecords();
  expect.resize(64, 0x77);
  EXPECT_EQ(back, expect);
  EXPECT_EQ(DprRd8(3), 0);
  EXPECT_TRUE(plat::Inkey().empty()) << "two mailbox pages and the record page each took a key";

  // The mailbox pages: before the doorbell the handshake stands pending, after it done.
  auto dumpShows = [&](const std::string& line0) {
    for (const Frames::Shot& s : frames_->shots)
      if (s.RowText(1).rfind(line0, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(dumpShows("   0000   B6 80 83 00 21 02 "));
  EXPECT_TRUE(dumpShows("   0000   B6 00 83 00 21 02 "));
  // The record page (header on row 1) shows the records in the program's order.
  EXPECT_EQ(Text(2, 1, 16), "00  34 12 AA BB ") << Row(2);
}

TEST_F(RecordTablesTest, CountsTheCommandCannotCarryAreRefusedBeforeTheMailbox) {
  InstallSim("trace = t.trc");
  frames_ = &Frames::Install();
  std::vector<uint8_t> big(2100 * 16);
  struct Case {
    int count;
    size_t bytes;
  } cases[] = {{2100, big.size()}, {256, big.size()}, {-1, big.size()}, {3, 47}};
  for (const Case& c : cases) {
    for (bool write : {true, false}) {
      frames_->shots.clear();
      Press({"x"});
      std::span<uint8_t> records(big.data(), c.bytes);
      if (write)
        WrRecTable(0, 1, 0, c.count, records);
      else
        RdRecTable(0, 1, 0, c.count, records);
      std::string text =
          std::string(write ? "WrRecTable" : "RdRecTable") + " - Count out of range: " + std::to_string(c.count);
      EXPECT_TRUE(frames_->Shown(24, 3, text, 15, 12)) << text;
      // No access at all: the reset byte 0x7FFD and the doorbell 0x7FFF stay untouched.
      EXPECT_TRUE(TraceAccesses("t.trc").empty()) << text;
    }
  }
  EXPECT_EQ(WinRd8(0x7FFD), 0);

  std::vector<uint8_t> full(255 * 16, 0x5A);
  WrRecTable(0, 1, 0, 255, full);
  EXPECT_EQ(Channels().Records(0x80, 0).size(), 255u);
}

}  // namespace
