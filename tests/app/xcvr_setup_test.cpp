// Transceiver set-up of the codec modules for a standard: preset rows by SDI I/O board
// type and lane position, the lane actions by transceiver type, rate class and
// fractional flag by standard, the modules left alone, and the transceiver hold.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "app/video_setup.h"
#include "settings/global_vars.h"
#include "video_support.h"

namespace {

constexpr std::array<int, 10> kLanes = {20, 18, 17, 19, 15, 16, 1, 2, 3, 4};
constexpr std::array<int, 7> kRowVod = {0, 25, 30, 27, 27, 27, 31};
constexpr std::array<int, 7> kRowPo1 = {0, 0, 0x48, 0, 0, 0, 0x48};  // -8: magnitude and sign bit
constexpr int kGarbageVod = 11;  // in no row
constexpr uint32_t kCalWord = 0x9C;  // calibration codes: 0xC low nibble, 0x9 high

int Tx(int lane) { return 2 * lane + 1; }
int Rx(int lane) { return 2 * lane; }

class XcvrSetupTest : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    G.gEnGxRcfg = 1;
  }
  // Values that no set-up writes, so that a lane left alone shows: VOD 11, ACG 1, no
  // calibration code copied, bandwidth 0; and a receive rate of 8 (bandwidth 3).
  void Garble(int m) {
    for (int lane : kLanes) {
      Gx(m).SetWord(Tx(lane), 0x109, 0xA0 | kGarbageVod);
      Gx(m).SetWord(Tx(lane), 0x117, kCalWord);
      Gx(m).SetWord(Tx(lane), 0x111, 0);
      Gx(m).SetWord(Rx(lane), 0x167, 0x02);
      Gx(m).SetWord(Rx(lane), 0x13A, 0x08);
    }
  }
  int Vod(int m, int lane) { return int(Gx(m).Word(Tx(lane), 0x109) & 0x1F); }
  int Po1(int m, int lane) { return int(Gx(m).Word(Tx(lane), 0x105) & 0x5F); }
  int Acg(int m, int lane) { return int(Gx(m).Word(Rx(lane), 0x167) & 0x3E) / 2; }
  uint32_t CalCopy(int m, int lane) { return Gx(m).Word(Tx(lane), 0x111); }
  bool Bandwidth3(int m, int lane) {
    return (Gx(m).Word(Rx(lane), 0x144) & 0x80) && (Gx(m).Word(Rx(lane), 0x145) & 0x80);
  }
  // Every lane write of the module fell while its transceivers were held, and the hold
  // is over.
  void ExpectHeldAndReleased(int m) {
    EXPECT_FALSE(Video().Held(m)) << m;
    EXPECT_EQ(Video().HoldWord(m, 0), 0u) << m;
    EXPECT_EQ(Video().HoldWord(m, 1), 0u) << m;
    EXPECT_EQ(Video().UnheldLaneWrites(m), 0) << m;
    EXPECT_EQ(Gx(m).UntakenWrites(), 0) << m;
  }
};

TEST_F(XcvrSetupTest, PresetRowsFollowBoardTypeAndPosition) {
  struct Case {
    const char* scenario;
    int rescan;
    std::array<int, 10> rows;
  } cases[] = {
      {"", 0, {2, 2, 2, 2, 2, 2, 1, 1, 1, 1}},  // links skipped: board type 0xFF taken as 0
      {"sdi.type = 4", 1, {6, 6, 0, 0, 2, 2, 1, 1, 1, 1}},
      {"sdi.type = 5", 1, {3, 3, 6, 6, 2, 2, 1, 1, 1, 1}},
      {"sdi.type = 3", 1, {5, 5, 2, 2, 2, 2, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Install(c.scenario);
    G.gTulpRescan = c.rescan;
    if (!c.rescan) G.gTulpPresence = 0;
    for (int m = 0; m < 8; ++m) Garble(m);
    VSelMod(3);
    IniGx(0x1C2, 0x81);
    EXPECT_EQ(G.nMod, 3) << "the selection is restored";
    for (int m : {0, 7}) {
      for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(Vod(m, kLanes[size_t(p)]), kRowVod[size_t(c.rows[size_t(p)])]) << "module " << m << " position " << p + 1;
        EXPECT_EQ(Po1(m, kLanes[size_t(p)]), kRowPo1[size_t(c.rows[size_t(p)])]) << "module " << m << " position " << p + 1;
      }
      EXPECT_EQ(Reg8(m, 0x1003), 2);
      EXPECT_EQ(Reg8(m, 0x1804), 0xC2) << "low byte of the standard word";
      for (uint32_t r = 0x1020; r <= 0x1023; ++r) EXPECT_EQ(Reg8(m, r), 0x00) << "rate class of 1080i";
      ExpectHeldAndReleased(m);
    }
    for (int m = 1; m < 7; ++m) EXPECT_EQ(Gx(m).Writes(), 0) << "module " << m << " is not in the mask";
  }
  EXPECT_TRUE(frames_->shots.empty()) << "nothing to report";
}

TEST_F(XcvrSetupTest, StandardGivesRateClassAndFractionalFlag) {
  struct Case {
    int word;
    int rateClass;
    uint32_t calCopy;  // the high nibble for a fractional rate, the low one otherwise
  } cases[] = {
      {14, 0xA0, 0x39},  {1, 0x40, 0x1C}, {6, 0x80, 0x39}, {3, 0x00, 0x1C},
      {0x17, 0x80, 0x1C},  // bits above the code are not looked at
  };
  for (const Case& c : cases) {
    Install("");
    G.gEnGxRcfg = 1;
    Garble(0);
    Regs().SetReg(0, 0x1020, 4, 0x55555555);
    IniGx(c.word, 0x01);
    EXPECT_EQ(Regs().Reg(0, 0x1020, 4), 0x01010101u * uint32_t(c.rateClass)) << c.word;
    EXPECT_EQ(CalCopy(0, 1), c.calCopy) << c.word;
    EXPECT_EQ(Gx(1).Writes(), 0) << "module 1 is not in the mask";
  }
  // An undefined standard is reported twice and set up with rate class 0.
  Install("");
  G.gEnGxRcfg = 1;
  Regs().SetReg(0, 0x1020, 1, 0x55);
  Press({"x", "x"});
  IniGx(9, 0x01);
  EXPECT_TRUE(Line24("Bit_NewStd: Undefined std 9", 12));
  EXPECT_TRUE(Line24("IniGx Undefined std!", 12));
  EXPECT_EQ(Reg8(0, 0x1020), 0);
}

TEST_F(XcvrSetupTest, LaneActionsFollowTheTransceiverType) {
  // Per position: receive rate and bandwidth, calibration code copied, transmit preset,
  // receive ACG afterwards (1 = left alone; row 2 gives 28, its alternate 14; row 1 0).
  struct Lane {
    bool rate, cal, tx;
    int acg;
  };
  constexpr Lane kAll{true, true, true, 14}, kNone{false, false, false, 1}, kTxRx{false, false, true, 28};
  constexpr Lane kPos5{false, true, true, 1}, kPos7{false, true, true, 0};
  struct Case {
    int type, info;
    std::array<Lane, 4> first;  // positions 1 to 4
    Lane pos5, pos7;
  } cases[] = {
      {0, 0, {kAll, kAll, kAll, kAll}, kPos5, kPos7},
      {1, 0, {Lane{false, true, true, 28}, kNone, kNone, kNone}, kPos5, kPos7},
      {2, 0, {kTxRx, kTxRx, kTxRx, kTxRx}, kPos5, kPos7},
      {3, 0, {Lane{true, false, true, 28}, Lane{true, false, true, 28}, kTxRx, kTxRx}, kPos5, kPos7},
      {0, 0x02, {Lane{true, false, true, 14}, Lane{true, false, true, 14}, Lane{true, false, true, 14},
                 Lane{true, false, true, 14}},
       Lane{false, false, true, 1}, Lane{false, false, true, 0}},  // no calibration code copy
      {9, 0, {kNone, kNone, kNone, kNone}, kPos5, kPos7},        // a type no row covers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " info " + std::to_string(c.info));
    Install("");
    G.gTulpRescan = G.gTulpPresence = 0;  // links skipped: board type 0, row 2 for positions 1 to 6
    G.gEnGxRcfg = 1;
    Garble(0);
    SetGxb(0, c.type, c.info);
    IniGx(2, 0x01);
    auto check = [&](int position, const Lane& want) {
      const int lane = kLanes[size_t(position - 1)];
      EXPECT_EQ(Bandwidth3(0, lane), want.rate) << "position " << position;
      EXPECT_EQ(CalCopy(0, lane) == 0x39, want.cal) << "position " << position;
      EXPECT_EQ(Vod(0, lane) != kGarbageVod, want.tx) << "position " << position;
      EXPECT_EQ(Acg(0, lane), want.acg) << "position " << position;
    };
    for (int p = 1; p <= 4; ++p) check(p, c.first[size_t(p - 1)]);
    check(5, c.pos5);
    check(7, c.pos7);
    ExpectHeldAndReleased(0);
  }
}

TEST_F(XcvrSetupTest, LanesOfTheIpPathAreLeftToItsCores) {
  Garble(0);
  SetGxb(0, 3, 0x10);
  Regs().SetReg(0, 0x1022, 2, 0x5555);
  IniGx(2, 0x01);
  // Not this set-up's presets (row 2: VOD 30, ACG 28) but the IP path's 10G settings: the
  // genlock's SFP speed bit is clear.
  for (int lane : {17, 19}) {
    EXPECT_EQ(Vod(0, lane), 28) << lane;
    EXPECT_EQ(Acg(0, lane), 11) << lane;
  }
  EXPECT_EQ(Regs().Reg(0, 0x1022, 2), 0x5555u) << "no rate class for those positions";
  EXPECT_NE(Vod(0, 20), kGarbageVod);
  EXPECT_EQ(Fpga().CodecRegsOf(0)->window->Reg(61), 0x50u) << "10G link configuration";
  EXPECT_EQ(Fpga().CodecRegsOf(1)->window->Reg(61), 0u) << "a module of the other path";
  EXPECT_EQ(G.gSfpTestLoop, 0);
}

TEST_F(XcvrSetupTest, ModulesLeftAloneShowANotice) {
  // Reconfiguration off: every module gets its standard byte and the notice, no lane
  // is touched.
  G.gEnGxRcfg = 0;
  const int64_t start = NowMs();
  IniGx(7, 0xFF);
  EXPECT_TRUE(Line24("gEnGxRcfg=0 -> No GX reconfig! ", 5));
  EXPECT_GE(NowMs() - start, 8 * 500);
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Gx(m).Writes(), 0) << m;
    EXPECT_EQ(Reg8(m, 0x1804), 7) << m;
    EXPECT_EQ(Reg8(m, 0x1003), 2) << m;
  }
  EXPECT_EQ(Row(24).find_first_not_of(' '), std::string::npos) << "the notice is gone";

  // Module 2 runs its SFP test loop: it is left alone and the loop state is kept.
  Install("");
  G.gEnGxRcfg = 1;
  SetIndirect(2, 0x3E, 1);
  IniGx(7, 0x07);
  EXPECT_TRUE(Line24("nMod:2 - SFP test Loop mode -> No start-up GX reconfig! ", 5));
  EXPECT_EQ(Gx(2).Writes(), 0);
  EXPECT_GT(Gx(1).Writes(), 0);
  EXPECT_EQ(G.gSfpTestLoop, 1);

  // A stop request is kept and the loop value is not looked at.
  Install("");
  G.gEnGxRcfg = 1;
  SetIndirect(2, 0x3E, 1);
  G.gSfpTestLoop = -2;
  IniGx(7, 0x04);
  EXPECT_GT(Gx(2).Writes(), 0);
  EXPECT_EQ(G.gSfpTestLoop, -2);
}

TEST_F(XcvrSetupTest, BoardTypeOutsideThePresetTableSkipsItsModule) {
  Install("sdi.type = 9");
  G.gEnGxRcfg = 1;
  G.gTulpRescan = 1;
  Press({"x", "x"});
  IniGx(2, 0x03);
  EXPECT_TRUE(Line24("IniGx nMod:0 - SDI I/O board type not managed: 0x09 -> No GX reconfig!", 12));
  EXPECT_TRUE(Line24("IniGx nMod:1 - SDI I/O board type not managed: 0x09 -> No GX reconfig!", 12));
  for (int m : {0, 1}) {
    EXPECT_EQ(Gx(m).Writes(), 0) << m;
    EXPECT_EQ(Video().HoldWord(m, 0), 0u) << m;
  }
}

}  // namespace
