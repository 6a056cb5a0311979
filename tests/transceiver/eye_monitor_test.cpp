// The eye-monitor count on every road: the register traffic of each variant, the saved
// register bits, phase codes and offset fields, the late mark, UDP exchanges without a
// reply, refused selectors, and the bracket of a scan.
#include "transceiver/eye_monitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/tq27m_xcvr.h"
#include "eye_support.h"

namespace {

class EyeMonitorTest : public EyeTest {
 protected:
  // Selects the lane's receive channel and fills the monitor's registers with other bits.
  void Prepare(int Sx, int lane) {
    Tq27m_Wr(Sx, 0x1000, 2 * lane);
    sim::GxBlock& gx = GxOf(Sx);
    const int ch = 2 * lane;
    gx.SetWord(ch, 0x143, 0x1AA);  // 0x50C: mode 2, magnitude 0x2A; bit 8 is not read
    gx.SetWord(ch, 0x144, 0xFF);   // 0x510
    gx.SetWord(ch, 0x145, 0xCD);   // 0x514
    gx.SetWord(ch, 0x14C, 0xC5);   // 0x530
    gx.SetWord(ch, 0x168, 0xDB);   // 0x5A0
    gx.SetWord(ch, 0x169, 0x7F);   // 0x5A4
  }
};

// The whole-word writes of one half after its counter half was written: three control
// steps, the status selection, two status reads (the unit finishes on the second), the
// two count bytes.
std::vector<std::string> DirHalf() {
  return {"W 5A4=0000007C", "W 5A4=0000007E", "W 5A4=0000007F", "W 530=000000ED", "R 5DC", "R 5DC",
          "W 530=000000EC", "R 5DC",          "W 530=000000EB", "R 5DC"};
}

TEST_F(EyeMonitorTest, OnThePcsPathACountCapturesTheSavedBitsThenWritesWholeWordsInOrder) {
  const int Sx = 0x0200, lane = 5;
  Prepare(Sx, lane);
  sim::GxBlock& gx = GxOf(Sx);
  struct Case {
    int first, step, offset;
    std::string sign, mag, phase;  // the first three writes
  } cases[] = {
      // Saved bits: 0x50C 0x02, 0x510 0xFB, 0x514 0x80, 0x530 0xC0, 0x5A0 0xC3, 0x5A4 0x78.
      {1, 1, -31, "W 510=000000FB", "W 50C=0000007E", "W 514=000000F1"},  // code 113, sign 0, magnitude 31
      {0, 96, 0, "W 510=000000FF", "W 50C=00000002", "W 514=00000080"},   // code 0, sign 1
      {0, 128, 31, "W 510=000000FF", "W 50C=0000007E", "W 514=000000B1"},  // code 49
      {0, 33, -5, "W 510=000000FB", "W 50C=00000016", "W 514=000000C0"},   // code 64
  };
  for (const Case& c : cases) {
    gx.RecordAccesses(true);
    const int count = TQ27m_odi_PatChk(Sx, c.first, c.step, c.offset);
    std::vector<std::string> want;
    if (c.first) want = {"R 50C", "R 510", "R 514", "R 530", "R 5A0", "R 5A4"};
    for (const std::string& w : {c.sign, c.mag, std::string("W 5A0=000000C3"), c.phase}) want.push_back(w);
    for (const std::string& w : DirHalf()) want.push_back(w);
    want.push_back("W 5A0=000000CB");
    for (const std::string& w : DirHalf()) want.push_back(w);
    EXPECT_EQ(Window(gx.Accesses()), want) << c.step;
    EXPECT_EQ(uint32_t(count), gx.EyeErrors(lane, c.step, c.offset)) << "both halves: " << c.step;
  }
  EXPECT_EQ(TQ27m_odi_PatChk(Sx, 0, 1, 0), 2 * 0xFFFF) << "far outside the eye both halves are full";
  EXPECT_EQ(TQ27m_odi_PatChk(Sx, 0, 60, 0), 0) << "the middle of the default eye";
  EXPECT_TRUE(frames_->shots.empty());
}

// The older form of the mailbox count: the same traffic, and the configuration busy wait
// only between the control steps 6 and 7 of the second half.
TEST_F(EyeMonitorTest, TheOlderMailboxFormWaitsForTheBusyBitBeforeTheSecondHalfsLastStep) {
  const int Sx = 0x0200, lane = 5;
  sim::GxBlock& gx = GxOf(Sx);
  struct Run {
    std::vector<std::string> window;
    std::vector<std::string> withBusy;  // the lane window and "BUSY" for the busy reads
    int count = 0;
  };
  auto run = [&](int (*count)(int, int, int, int)) {
    Prepare(Sx, lane);
    gx.RecordAccesses(true);
    Run r;
    r.count = count(Sx, 1, 33, -5);
    r.window = Window(gx.Accesses());
    for (const sim::GxBlock::Access& a : gx.Accesses()) {
      if (a.offset == 0x1000 && !a.write) {
        r.withBusy.push_back("BUSY");
      } else if (a.write && a.offset == 0x5A4) {
        r.withBusy.push_back("W 5A4=" + Hex(a.value, 8));
      }
    }
    return r;
  };
  const Run reference = run(TQ27m_odi_PatChkDir);
  const Run older = run(TQ27m_odi_PatChkDirOld);
  EXPECT_EQ(older.window, reference.window);
  EXPECT_EQ(older.count, reference.count);
  EXPECT_EQ(uint32_t(older.count), gx.EyeErrors(lane, 33, -5));
  EXPECT_EQ(reference.withBusy, (std::vector<std::string>{"W 5A4=0000007C", "W 5A4=0000007E", "W 5A4=0000007F",
                                                          "W 5A4=0000007C", "W 5A4=0000007E", "W 5A4=0000007F"}));
  std::vector<std::string> want = {"W 5A4=0000007C", "W 5A4=0000007E", "W 5A4=0000007F", "W 5A4=0000007C",
                                   "W 5A4=0000007E"};
  const size_t busyReads = older.withBusy.size() - want.size() - 1;
  ASSERT_GE(older.withBusy.size(), want.size() + 2) << "at least one busy read";
  want.insert(want.end(), busyReads, "BUSY");
  want.push_back("W 5A4=0000007F");
  EXPECT_EQ(older.withBusy, want);
}

TEST_F(EyeMonitorTest, EveryRoadCountsItsModulesLane) {
  Install("fpga.eyes = 2:3:60-90:9 Q:3:10-40:20 L:3:100-20:4");
  struct Case {
    int Sx;
    sim::GxBlock* gx;
  } cases[] = {{0x0200, Fpga().CodecGx(2)}, {0x0202, Fpga().CodecGx(2)}, {0x0001, Fpga().HostGx()},
               {0x0003, Fpga().StorageGx()}};
  for (const Case& c : cases) {
    TQ27m_OdiBegin(c.Sx, 3, 0);
    for (auto [step, offset] : {std::pair{1, 0}, {15, 3}, {75, -8}, {110, 2}, {128, -1}}) {
      const int first = step == 1;
      EXPECT_EQ(uint32_t(TQ27m_odi_PatChk(c.Sx, first, step, offset)), c.gx->EyeErrors(3, step, offset))
          << c.Sx << " " << step;
    }
    TQ27m_OdiEnd(c.Sx);
  }
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(EyeMonitorTest, AVariantThatNeverCapturedWritesItsFieldsOverZeros) {
  const int Sx = 0x0001;
  Prepare(Sx, 3);
  sim::GxBlock& gx = GxOf(Sx);
  gx.RecordAccesses(true);
  TQ27m_odi_PatChkDir(Sx, 0, 96, 7);
  const std::vector<std::string> w = Window(gx.Accesses());
  ASSERT_GE(w.size(), 5u);
  EXPECT_EQ(w[0], "W 510=00000004");
  EXPECT_EQ(w[1], "W 50C=0000001C");
  EXPECT_EQ(w[2], "W 5A0=00000000");
  EXPECT_EQ(w[3], "W 514=00000000");
  EXPECT_EQ(w[4], "W 5A4=00000004");
}

TEST_F(EyeMonitorTest, OnTheUdpPathACountIsThreeDatagramsWhateverTheReplies) {
  const int Sx = 0x0003, lane = 2;
  Prepare(Sx, lane);
  sim::GxBlock& gx = GxOf(Sx);
  size_t sent = Services().UdpRequests().size();
  TQ27m_odi_PatChk(Sx, 1, 50, 3);
  EXPECT_EQ(UdpSent(sent), 9u) << "six reads of the saved bits, three batches";
  for (int step : {1, 20, 60, 100}) {
    sent = Services().UdpRequests().size();
    EXPECT_EQ(uint32_t(TQ27m_odi_PatChk(Sx, 0, step, -4)), gx.EyeErrors(lane, step, -4)) << step;
    EXPECT_EQ(UdpSent(sent), 3u) << step;
    EXPECT_EQ(UdpSent(sent, 0x0011), 3u) << step;
  }
  // The first batch: the point and the first half's start, from byte 6 on.
  sent = Services().UdpRequests().size();
  gx.RecordAccesses(true);
  TQ27m_odi_PatChk(Sx, 0, 1, -31);
  EXPECT_EQ(Window(gx.Accesses()),
            (std::vector<std::string>{"W 50C=0000007E", "W 510=000000FB", "W 514=000000F1", "W 5A0=000000C3",
                                      "W 5A4=0000007C", "W 5A4=0000007E", "W 5A4=0000007F", "W 530=000000ED",
                                      // the first count's bytes and the second half's start
                                      "W 530=000000EC", "R 5DC", "W 530=000000EB", "R 5DC", "W 5A0=000000CB",
                                      "W 5A4=0000007C", "W 5A4=0000007E", "W 5A4=0000007F", "W 530=000000ED",
                                      // the second count's bytes
                                      "W 530=000000EC", "R 5DC", "W 530=000000EB", "R 5DC"}));
  const std::vector<uint8_t>& d = Services().UdpRequests()[sent].datagram;
  ASSERT_GE(d.size(), 15u);
  EXPECT_EQ(d[6], 5) << "a 32-bit write";
  EXPECT_EQ((std::vector<uint8_t>(d.begin() + 7, d.begin() + 15)),
            (std::vector<uint8_t>{0xFF, 0x20, 0x05, 0x0C, 0, 0, 0, 0x7E}))
      << "bus address and value big-endian";
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(EyeMonitorTest, AUdpHalfCountsFullUnlessEveryBatchUpToItsReplyCameBack) {
  struct Case {
    const char* fault;
    int lost;     // the batch of the count (1 to 3) that goes wrong
    bool first;   // whether the first half still counts
  } cases[] = {
      {"silent", 1, false}, {"silent", 2, false}, {"silent", 3, true}, {"error", 3, true}, {"error", 1, false},
  };
  for (const Case& c : cases) {
    Install(std::string("linux.fault = ") + c.fault + "\nlinux.fault.cmd = 0x11\nlinux.fault.count = 1\n" +
            "linux.fault.after = " + std::to_string(c.lost - 1));
    const int Sx = 0x0003, lane = 1;
    Prepare(Sx, lane);
    const uint32_t errors = GxOf(Sx).EyeErrors(lane, 45, 20);
    ASSERT_NE(errors, 0u);
    Press({"a", "b"});  // for the transport's messages
    const int count = TQ27m_odi_PatChk(Sx, 1, 45, 20);
    EXPECT_EQ(uint32_t(count), (c.first ? (errors + 1) / 2 : 0xFFFF) + 0xFFFF) << c.fault << " " << c.lost;
  }
  // Without a fault the same point counts its errors.
  Install("");
  Prepare(0x0003, 1);
  EXPECT_EQ(uint32_t(TQ27m_odi_PatChk(0x0003, 1, 45, 20)), GxOf(0x0003).EyeErrors(1, 45, 20));
}

TEST_F(EyeMonitorTest, SelectorsNoRoadServesAreRefusedOnceWithoutAccess) {
  for (int Sx : {0x0004, 0x0005, 0x0010, 0x0015, 0x0116, 0x00FF}) {
    frames_->shots.clear();
    for (sim::GxBlock* gx : {Fpga().HostGx(), Fpga().StorageGx(), Fpga().CodecGx(0), Fpga().CodecGx(1)})
      gx->RecordAccesses(true);
    const int commands = Host().CommandsRun();
    Press({"a"});
    EXPECT_EQ(TQ27m_odi_PatChk(Sx, 1, 10, 0), 1000) << Sx;
    EXPECT_TRUE(Shown("TQ27m_odi_PatChk - Invalid value for Sx: 0x" + Hex(uint32_t(Sx)))) << Sx;
    EXPECT_EQ(Keys().Left(), 0u) << "one message: " << Sx;
    EXPECT_EQ(Host().CommandsRun(), commands) << Sx;
    for (sim::GxBlock* gx : {Fpga().HostGx(), Fpga().StorageGx(), Fpga().CodecGx(0), Fpga().CodecGx(1)})
      EXPECT_TRUE(gx->Accesses().empty()) << Sx;
  }
}

TEST_F(EyeMonitorTest, ACountThatNeverFinishesIsMarkedAndStillRead) {
  Install("fpga.eye.done_polls = -1");
  const int Sx = 0x0001, lane = 4;
  Prepare(Sx, lane);
  GxOf(Sx).RecordAccesses(true);
  EXPECT_EQ(uint32_t(TQ27m_odi_PatChk(Sx, 1, 10, 0)), GxOf(Sx).EyeErrors(lane, 10, 0));
  int polls = 0;
  for (const std::string& a : Window(GxOf(Sx).Accesses())) polls += a == "R 5DC";
  EXPECT_EQ(polls, 2 * (6 + 2)) << "six polls and two count reads a half";
  EXPECT_EQ(Screen().At(1, 80).ch, '*');
}

TEST_F(EyeMonitorTest, TheMaskedVariantsSetEachFieldInPlace) {
  const int lane = 6, ch = 12;
  // On the selector family, through the host board.
  const int Sx = 0x0001;
  Prepare(Sx, lane);
  sim::GxBlock& gx = GxOf(Sx);
  gx.RecordAccesses(true);
  EXPECT_EQ(uint32_t(TQ27m_odi_PatChk5(Sx, 0, 128, -9)), gx.EyeErrors(lane, 128, -9));
  std::vector<std::string> writes;
  for (const std::string& a : Window(gx.Accesses()))
    if (a[0] == 'W') writes.push_back(a);
  ASSERT_GE(writes.size(), 9u);
  const std::vector<std::string> head = {"W 510=000000FB", "W 50C=00000126", "W 5A0=000000C3", "W 514=000000B1",
                                         "W 5A4=0000007C", "W 5A4=0000007E", "W 5A4=0000007F", "W 530=000000ED",
                                         "W 530=000000EC"};
  EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 9), head) << "the word's other bits kept";
  EXPECT_EQ(gx.Word(ch, 0x168), 0xCBu) << "the second half";

  // On a codec module through its mailbox, in the channel the caller selected.
  VSelCod(1);
  VSelMod(4);
  Xcvr_WrByte(0x1000, 2 * lane);
  ReCfg_Modify32(0x000, 3, 2);
  ReCfg_Modify32(0x50C, 3, 2);
  sim::GxBlock& codec = *Fpga().CodecGx(4);
  const long counts = codec.EyeCounts();
  EXPECT_EQ(uint32_t(Xcvr_OdiPatChk(70, 12)), codec.EyeErrors(lane, 70, 12));
  EXPECT_EQ(codec.EyeCounts() - counts, 2);
  EXPECT_EQ(codec.Word(ch, 0x145) & 0x7F, 22u) << "step 70's code";
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(EyeMonitorTest, TheVariantOfTwoBatchesPollsOneRegisterAtATime) {
  const int Sx = 0x0003, lane = 9;
  Prepare(Sx, lane);
  const size_t sent = Services().UdpRequests().size();
  EXPECT_EQ(uint32_t(TQ27m_odi_PatChk21(Sx, 1, 77, -2)), GxOf(Sx).EyeErrors(lane, 77, -2));
  EXPECT_EQ(UdpSent(sent, 0x0011), 2u);
  EXPECT_GT(UdpSent(sent), 2u + 6u) << "the saved bits, polls and count bytes one at a time";
}

TEST_F(EyeMonitorTest, BeginSwitchesTheMonitorOnAndEndOffAgain) {
  const int Sx = 0x0301, lane = 7, ch = 14;
  sim::GxBlock& gx = GxOf(Sx);
  gx.SetWord(ch, 0x168, 0x118);  // 0x5A0
  gx.SetWord(ch, 0x144, 0x80);   // 0x510
  TQ27m_OdiBegin(Sx, lane, 0x55);
  EXPECT_EQ(gx.Channel(), ch);
  EXPECT_TRUE(gx.BusTaken(ch));
  EXPECT_EQ(gx.Word(ch, 0x143) & 3, 2u);
  EXPECT_EQ(gx.Word(ch, 0x144), 0x8Au) << "bits 1-0 2, bits 6-3 1";
  EXPECT_EQ(gx.Word(ch, 0x168), 0x1DBu);
  TQ27m_OdiEnd(Sx);
  EXPECT_EQ(gx.Word(ch, 0x168), 0x122u);
  EXPECT_EQ(gx.Word(ch, 0x143) & 3, 0u);
  EXPECT_EQ(gx.Word(ch, 0) & 3, 3u) << "the bus handed back";
  EXPECT_TRUE(frames_->shots.empty());
}

}  // namespace
