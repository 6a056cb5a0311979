// Link error counters of the simulated modules, read, totalled and shown.
#include "transceiver/link_err_cnt.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "../access/tq27m_support.h"

namespace {

// Screen row and column where the display starts; the header sits on kRow and lane n's line on
// kRow + 2 + n, which is where Line() reads it.
constexpr int kRow = 10, kCol = 20;

// Logs the accesses to a part of a module's space and hands them on to the device that
// served it before (plain registers when none).
class Spy final : public sim::SpaceDevice {
 public:
  // Attaches itself over first to last, so accesses there reach the spy; the space, the next
  // device and the log are held by reference and must outlive it.
  Spy(sim::HostSpace& space, uint32_t first, uint32_t last, sim::SpaceDevice* next, std::vector<std::string>& log)
      : space_(space), next_(next), log_(log) {
    space.Attach(first, last, *this);
  }
  uint32_t Read(uint32_t a, int w) override {
    // The value is logged after the read, so the log shows what the caller got; without a next
    // device the space's plain register answers.
    const uint32_t v = next_ ? next_->Read(a, w) : space_.Plain(a, w);
    log_.push_back("R " + Hex(a) + " " + Hex(v));
    return v;
  }
  void Write(uint32_t a, int w, uint32_t v) override {
    // A write is logged before it is handed on, so in a shared log it comes ahead of anything the
    // next device does.
    log_.push_back("W " + Hex(a) + " " + Hex(v));
    next_ ? next_->Write(a, w, v) : space_.SetPlain(a, w, v);
  }

 private:
  // Upper-case hex without leading zeros, e.g. 0x1FF gives "1FF"; twelve bytes hold the eight
  // digits of any 32-bit value and the terminator.
  static std::string Hex(uint32_t v) {
    char b[12];
    std::snprintf(b, sizeof b, "%X", v);
    return b;
  }
  sim::HostSpace& space_;
  sim::SpaceDevice* next_;
  // Shared by every spy of a test, so entries from several ranges interleave in the order the
  // accesses happened.
  std::vector<std::string>& log_;
};

class LinkErrCntTest : public Tq27mTest {
 protected:
  sim::CounterRegs& Counters() { return *Fpga().HostRegs()->counters; }
  sim::HostSpace& Space() { return Host().Space(); }
  // A lane line: valid digit, valid-error total, CRC total.
  std::string Line(int lane) { return Text(kRow + 2 + lane, kCol, 11); }
};

TEST_F(LinkErrCntTest, LaneTotalsAddUpAndStopAtTheirLimits) {
  // Lane 0: CRC count 0x7F; lane 1: a valid error; lane 2: not valid; lane 3: clean.
  Install("fpga.counters.host = 2000:7F01 2800:8001 3000:8500 3800:1");
  // The first call already reads every lane once, as the 254 after the second call shows.
  TQ27m_LinkErrCnt(1, kRow, kCol, 1, 0);
  EXPECT_EQ(Text(kRow, kCol, 13), "Pv PvEr CrcEr");
  EXPECT_EQ(Fg(kRow, kCol), 15);
  TQ27m_LinkErrCnt(1, kRow, kCol, 1, 0);
  // Each read adds the lane's CRC count: 2 × 127 = 254; lane 2's 0x8500 adds 5 per read, giving
  // the 750 after 150 reads.
  EXPECT_EQ(Line(0), "1  00   254") << "two reads of 0x7F";
  for (int i = 0; i < 6; ++i) TQ27m_LinkErrCnt(1, kRow, kCol, 1, 0);
  // Eight reads would make 8 × 127 = 1016, so the three-digit total is held at 999.
  EXPECT_EQ(Line(0), "1  00   999") << "the eighth read stops at 999";
  // Lane 0's valid digit and valid-error total take colour 10, its nonzero CRC total colour 12.
  EXPECT_EQ((std::vector<int>{Fg(kRow + 2, kCol), Fg(kRow + 2, kCol + 3), Fg(kRow + 2, kCol + 8)}),
            (std::vector<int>{10, 10, 12}));
  // 2 + 6 + 142 = 150 reads in all; lane 1 gains one valid error per read, held at the two-digit
  // limit.
  for (int i = 0; i < 142; ++i) TQ27m_LinkErrCnt(1, kRow, kCol, 1, 0);
  EXPECT_EQ(Line(1), "1  99   000") << "150 valid errors stop at 99";
  EXPECT_EQ(Line(2), "0  99   750");
  EXPECT_EQ((std::vector<int>{Fg(kRow + 4, kCol), Fg(kRow + 4, kCol + 3), Fg(kRow + 4, kCol + 8)}),
            (std::vector<int>{12, 7, 7}))
      << "an invalid lane shows its totals in grey";
  EXPECT_EQ(Line(3), "1  00   000");
  // A zero CRC total keeps colour 10, unlike lane 0's 12.
  EXPECT_EQ(Fg(kRow + 5, kCol + 8), 10);
  for (int v = 0; v < 4; ++v) {
    // Lane blocks are 0x800 apart; the word 0x38 past each lane's counter reads 1 once the display
    // has read the lane.
    EXPECT_EQ(Space().Read(0xFF202038 + 0x800 * v, 1), 1u) << "each lane's read is acknowledged";
    EXPECT_EQ(Counters().Writes(0x2000 + 0x800 * v), 0) << "the counters themselves are only read";
  }
}

TEST_F(LinkErrCntTest, AResetTouchesNothingAndTheNextReadStartsFromZero) {
  Install("trace = t.trc\nfpga.counters.host = 2000:7F01");
  // Three reads build a CRC total of 381 before the reset.
  for (int i = 0; i < 3; ++i) TQ27m_LinkErrCnt(1, kRow, kCol, 1, 0);
  Screen().Cls();
  // Traced accesses so far, to show that the reset call adds none.
  const size_t accesses = TraceAccesses("t.trc").size();
  TQ27m_LinkErrCnt(1, kRow, kCol, 2, 1);  // any lane block clears the lane totals
  EXPECT_EQ(TraceAccesses("t.trc").size(), accesses) << "no register touched";
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Row(r), std::string(80, ' ')) << "nothing drawn, row " << r;
  TQ27m_LinkErrCnt(1, kRow, kCol, 1, 0);
  // One read since the reset: 127, not 381 + 127.
  EXPECT_EQ(Line(0), "1  00   127");
  // Blocks outside 1 to 5 do nothing at all.
  for (int kind : {0, 6, 0x100, 0xFF}) {
    const size_t before = TraceAccesses("t.trc").size();
    // Each kind is tried as a reset and as a read; 0x100 is block 0 of sub-block 1 in the form
    // 0x0104 uses below.
    TQ27m_LinkErrCnt(1, kRow, kCol, kind, 1);
    TQ27m_LinkErrCnt(1, kRow, kCol, kind, 0);
    EXPECT_EQ(TraceAccesses("t.trc").size(), before) << kind;
  }
  // The ignored calls neither read nor clear, so the total is still 127.
  EXPECT_EQ(Line(0), "1  00   127");
}

TEST_F(LinkErrCntTest, WideBlocksLatchEachCounterWithTheWordReadAhead) {
  std::vector<std::string> log;
  // Block 2: the word at 0x11FFC is written to each lane's counter before it is read.
  Install("fpga.counters.host = 10650:1FF 10648:105 10644:80 1064C:100");
  // The word read ahead; its spy has no next device, so this plain register answers it.
  Space().SetPlain(0xFF211FFC, 4, 0xCAFE0001);
  Spy ahead(Space(), 0xFF211FFC, 0xFF211FFF, nullptr, log);
  // Only lane 0's counter is spied, in front of the counter registers, so its read still returns
  // 0x1FF.
  Spy lane0(Space(), 0xFF210650, 0xFF210653, &Counters(), log);
  TQ27m_LinkErrCnt(1, kRow, kCol, 2, 0);
  // The word read ahead, written into lane 0's counter, the counter read, then the word read again
  // for the next lane.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
            (std::vector<std::string>{"R FF211FFC CAFE0001", "W FF210650 CAFE0001", "R FF210650 1FF", "R FF211FFC CAFE0001"}));
  // Latched once; with the lines below, the lanes run 0x10650, 0x10648, 0x10644, 0x1064C.
  EXPECT_EQ(Counters().Writes(0x10648), 1);
  EXPECT_EQ(Text(1, 66, 10), "1:CAFE0001");
  EXPECT_EQ(Line(0), "1  01   127") << "CRC bits 6-0, valid error bit 7, valid bit 8";
  // 0x105: valid, no valid error, CRC 5.
  EXPECT_EQ(Line(1), "1  00   005");
  // 0x80 sets only the valid-error bit, so the lane is not valid.
  EXPECT_EQ(Line(2), "0  01   000");
  EXPECT_EQ(Line(3), "1  00   000");

  // Block 4, sub-block 1: the byte at 0x1005 goes to 0x1288 once; two lanes from 0x1280.
  log.clear();
  Install("fpga.counters.host = 1280:103 1284:181");
  // A reset clears the block 2 totals so that the lines below show one read.
  TQ27m_LinkErrCnt(1, kRow, kCol, 1, 1);
  Screen().Cls();
  Space().SetPlain(0xFF201005, 1, 0x5C);
  Spy latch(Space(), 0xFF201288, 0xFF20128B, nullptr, log);
  TQ27m_LinkErrCnt(1, kRow, kCol, 0x0104, 0);
  // One write and no read: the byte is copied once for both lanes, not once per lane.
  EXPECT_EQ(log, (std::vector<std::string>{"W FF201288 5C"}));
  EXPECT_EQ(Text(1, 66, 10), "1:0000005C");
  EXPECT_EQ(Line(0), "1  00   003");
  // 0x181: valid, valid-error bit set, CRC 1.
  EXPECT_EQ(Line(1), "1  01   001");
  EXPECT_EQ(Row(kRow + 4).substr(kCol - 1, 11), std::string(11, ' ')) << "two lanes only";

  // Block 5 of group 1: counters from 0x10, each latched with the word at offset 0.
  Install("fpga.counters.host = 10:102 14:100 18:100 1C:100");
  // The totals are cleared again before block 5 is read.
  TQ27m_LinkErrCnt(1, kRow, kCol, 1, 1);
  Space().SetPlain(0xFF200000, 4, 3);
  // Group 0x1001 as first argument: the title gains a trailing 1 and the top line shows the group
  // with the latched word.
  TQ27m_LinkErrCnt(0x1001, kRow, kCol, 5, 0);
  EXPECT_EQ(Text(kRow, kCol, 14), "Pv PvEr CrcEr1");
  EXPECT_EQ(Text(1, 66, 13), "1001:00000003");
  EXPECT_EQ(Line(0), "1  00   002");
  // The fourth lane's counter is latched like the others, once.
  EXPECT_EQ(Counters().Writes(0x1C), 1);
}

TEST_F(LinkErrCntTest, StreamCoreCountersShowAndResetThroughTheControlWords) {
  // Two cores 0x40 apart with five counters each, in the order of the titles below.
  Install("fpga.counters.host = 130C:1 1310:0 1314:0 1318:2A 131C:0 "
          "134C:0 1350:3 1354:0 1358:0 135C:7");
  TQ27m_LinkErrCnt(1, kRow, kCol, 3, 0);
  const char* titles[] = {"CRC Er", "OVF Er", "PKT Er", "PKT Ok", "PFR Nb"};
  const char* core1[] = {"00000001", "00000000", "00000000", "0000002A", "00000000"};
  const char* core2[] = {"00000000", "00000003", "00000000", "00000000", "00000007"};
  // Colour 12 marks a nonzero error count and a zero good-packet count, 14 a nonzero PFR count, 10
  // the rest.
  const int fg1[] = {12, 10, 10, 10, 10}, fg2[] = {10, 12, 10, 12, 14};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Text(kRow + k, kCol, 6), titles[k]);
    EXPECT_EQ(Text(kRow + k, kCol + 9, 8), core1[k]) << titles[k];
    EXPECT_EQ(Text(kRow + k, kCol + 21, 8), core2[k]) << titles[k];
    EXPECT_EQ(Fg(kRow + k, kCol + 9), fg1[k]) << titles[k];
    EXPECT_EQ(Fg(kRow + k, kCol + 21), fg2[k]) << titles[k];
  }
  // The reset writes 0x480 into each core's control word, 0x14 past its first counter, then reads
  // the counters again.
  TQ27m_LinkErrCnt(1, kRow, kCol, 3, 1);
  EXPECT_EQ(Space().Read(0xFF201320, 4), 0x480u);
  EXPECT_EQ(Space().Read(0xFF201360, 4), 0x480u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Text(kRow + k, kCol + 9, 8), "00000000") << "read right after the reset";
    EXPECT_EQ(Text(kRow + k, kCol + 21, 8), "00000000");
  }
  // After the reset core 1 has no good packet either, so that count turns colour 12.
  EXPECT_EQ(Fg(kRow + 3, kCol + 9), 12) << "no good packet is red";

  // Sub-block 1: the cores at 0x1400 and 0x1440.
  Install("fpga.counters.host = 1418:5 1458:6");
  // Sub-block 1 moves both cores up by 0x100; the good-packet counter stays at offset 0x18 of
  // each.
  TQ27m_LinkErrCnt(1, kRow, kCol, 0x0103, 0);
  EXPECT_EQ(Text(kRow + 3, kCol + 9, 8), "00000005");
  EXPECT_EQ(Text(kRow + 3, kCol + 21, 8), "00000006");
}

}  // namespace
