// The ZULP VE410 menu on the simulated unit: its screen and keys, the values it asks for,
// the unit table, the hand-over to the eye menu and its answers, the boards without
// retimers, the I2C scans and dumps, the channel set-up and the streaming start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_checks.h"
#include "sim/stream_cores.h"
#include "ve410_support.h"

namespace {

class Ve410MenuTest : public Ve410Test {};

TEST_F(Ve410MenuTest, ScreenSnapshotAndKeys) {
  Menu({"Q"});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/zulp_ve410_menu.txt"));
  ExpectKeysReach(Ve410MenuKeys(), {{"x", "Ve410EnterSx"},      {"B", "Ve410EnterBus"},
                                    {"a", "Ve410EnterAddress"}, {"L", "Ve410EnterLch0"},
                                    {"m", "Ve410EnterLch1"},    {"I", "Ve410EnterInfo"},
                                    {"d", "Ve410EnterLevel"},   {"1", "Ve410HostUnit"},
                                    {"2", "Ve410HostUnit"},     {"3", "Ve410SetUpChannel"},
                                    {KeyF1, "Ve410ModuleUnit"}, {KeyF8, "Ve410ModuleUnit"},
                                    {KeyF9, "N4m_SfpStatus"},   {"g", "Ve410GenericUnit"},
                                    {"S", "Ve410StartStreaming"}, {"n", "Ve410ScanI2c"},
                                    {"T", "Ve410ProbeWovSfp"},  {"e", "Ve410EepromDump"},
                                    {"U", "Ve410RegisterDump"}, {"q", "quit"},
                                    {KeyEsc, "quit"},           {"4", ""},
                                    {KeyF10, ""},               {"Z", ""}});
}

TEST_F(Ve410MenuTest, TheWovSelectorShowsTheSfpRanges) {
  Sx_ = kSxWov;
  Menu({"Q"});
  EXPECT_EQ(Text(9, 41, 35), "<F1-F4> SFP 1-2 3-4 5-6 7-8        ");
  EXPECT_EQ(Text(10, 41, 34), "<F5-F8> SFP 9-10 11-12 13-14 15-16");
  EXPECT_EQ(Text(4, 18, 4), "0014");
}

TEST_F(Ve410MenuTest, EnteredValuesInTheirFieldsAndEmptyAnswers) {
  // X is checked: a module that is not there moves on to the next present one.
  G.gModAct = 0xF7;
  Menu({"X", "0312", "Enter", "B", "1A", "Enter", "A", "&D50", "Enter", "L", "7", "Enter", "M", "123", "Enter",
        "I", "4", "Enter", "D", "1F", "Enter", "Q"});
  EXPECT_EQ(Text(4, 18, 4), "0402");
  EXPECT_EQ(Text(5, 18, 2), "1A");
  EXPECT_EQ(Text(6, 18, 2), "32");
  EXPECT_EQ(Text(4, 51, 2), "07");
  EXPECT_EQ(Text(5, 51, 2), "EE") << "a lane too wide for its field";
  EXPECT_EQ(Text(6, 51, 4), "0004");
  EXPECT_EQ(Text(7, 51, 2), "1F");
  EXPECT_EQ(Sx_, 0x0402);
  EXPECT_EQ(bus_, 0x1A);
  EXPECT_EQ(address_, 0x32);
  // Empty answers: the values of X, B and A become 0, those of I and D stay; the menu's
  // own values start again at each visit.
  Menu({"X", "Enter", "B", "Enter", "A", "Enter", "I", "Enter", "D", "Enter", "Q"});
  EXPECT_EQ(Sx_, 0);
  EXPECT_EQ(bus_, 0);
  EXPECT_EQ(address_, 0);
  EXPECT_EQ(Text(6, 51, 4), "0003");
  EXPECT_EQ(Text(7, 51, 2), "00");
  EXPECT_EQ(Text(4, 51, 2), "00");
  Menu({"I", "2", "Enter", "D", "5", "Enter", "I", "  ", "Enter", "D", "Enter", "Q"});
  EXPECT_EQ(Text(6, 51, 4), "0002");
  EXPECT_EQ(Text(7, 51, 2), "05");
}

TEST_F(Ve410MenuTest, UnitTable) {
  struct Case {
    int Sx, n, info;
    int SxAfter, bus, address, lch0, lch1;
    const char* title;
    int infoAfter, ok;
  };
  const std::string q4m0 = " DF Q4M_4S 1:S1Rx 2:S2Rx 3:S2Tx 4:S1Tx", q4m1 = " DF Q4M_4S 1:S4Tx 2:S3Tx 3:S3Rx 4:S4Rx";
  const Case cases[] = {
      {0x0001, 0, 3, 0x1001, 0, 0x30, 16, 17, q4m0.c_str(), 3, 1},
      {0x0001, 1, 3, 0x1001, 0, 0x32, 18, 19, q4m1.c_str(), 3, 1},
      {0x0031, 4, 3, 0x1031, 0, 0x30, 16, 17, q4m0.c_str(), 3, 1},  // unit n AND 1; the UDP target kept
      {0x2501, 1, 3, 0x1001, 0, 0x32, 18, 19, q4m1.c_str(), 3, 1},
      {0x0014, 0, 3, 0x0014, 2, 0x30, 1, 2, " DF WOV   1:S1Rx 2:S2Rx 3:S2Tx 4:S1Tx", 0x0103, 1},
      {0x0014, 2, 3, 0x0014, 2, 0x34, 5, 6, " DF WOV   1:S5Rx 2:S6Rx 3:S6Tx 4:S5Tx", 0x0303, 1},
      {0x0014, 7, 0x0104, 0x0014, 2, 0x36, 7, 8, " DF WOV   1:S7Rx 2:S8Rx 3:S8Tx 4:S7Tx", 0x0404, 1},
      {0x0002, 5, 3, 0x0502, 0, 0x30, 17, 19, " DF N4M-F 1:S2Tx 2:S1Tx 3:S1Rx 4:S2Rx", 3, 1},
      {0x1700, 2, 3, 0x0200, 0, 0x30, 17, 19, " DF N4M-C 1:S2Tx 2:S1Tx 3:S1Rx 4:S2Rx", 3, 1},
      {0x0003, 2, 3, 0x0003, 9, 0x44, 1, 1, "kept", 3, 7},  // another path: nothing changes
  };
  for (const Case& c : cases) {
    int Sx = c.Sx, n = c.n, bus = 9, address = 0x44, lch0 = 1, lch1 = 1, info = c.info, ok = 7;
    std::string title = "kept";
    Zulp_VE410_SelUnit(Sx, n, bus, address, lch0, lch1, title, info, ok);
    EXPECT_EQ(Sx, c.SxAfter) << c.title;
    EXPECT_EQ(bus, c.bus) << c.title;
    EXPECT_EQ(address, c.address) << c.title;
    EXPECT_EQ(lch0, c.lch0) << c.title;
    EXPECT_EQ(lch1, c.lch1) << c.title;
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(info, c.infoAfter) << c.title;
    EXPECT_EQ(ok, c.ok) << c.title;
  }
  // A codec module that detection did not find: the check moves the selector on and the
  // unit is not taken.
  G.gModAct = 0x0F;
  int Sx = 0x0002, n = 5, bus = 9, address = 0x44, lch0 = 1, lch1 = 2, info = 3, ok = 7;
  std::string title = "kept";
  Zulp_VE410_SelUnit(Sx, n, bus, address, lch0, lch1, title, info, ok);
  EXPECT_EQ(Sx, 0x0002);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(std::vector<int>({bus, address, lch0, lch1}), std::vector<int>({9, 0x44, 1, 2}));
  EXPECT_EQ(title, "kept");
}

TEST_F(Ve410MenuTest, EyeMenuAnswersChooseTheNextUnitUntilQ) {
  // (The eye menu drops the keys typed before it: the menu's own Q comes after its Q.)
  InEyeMenu(" DF N4M-A", {"x", "F3"});
  InEyeMenu(" DF N4M-C", {"Tab"});
  InEyeMenu(" DF N4M-D", {"Q", "Q"});
  Menu({"F1"});
  EXPECT_EQ(screens_->titles, (std::vector<std::string>{" DF N4M-A", " DF N4M-C", " DF N4M-D"}));
  EXPECT_TRUE(Showed(" DF N4M-A 1:S2Tx 2:S1Tx 3:S1Rx 4:S2Rx", 1));
  // Lanes 17 and 19: the current lane is the first, X turns to the second.
  bool lane17 = false, lane19 = false;
  for (const Frames::Shot& s : screens_->frames.shots) {
    if (s.RowText(1).find(" DF N4M-A") == std::string::npos) continue;
    lane17 = lane17 || s.RowText(7).substr(77, 2) == "17";
    lane19 = lane19 || s.RowText(7).substr(77, 2) == "19";
  }
  EXPECT_TRUE(lane17 && lane19);
  EXPECT_EQ(Sx_, 0x0300) << "the caller keeps the last unit's selector";
  EXPECT_EQ(address_, 0x30);
  EXPECT_FALSE(Screen().Graphics()) << "Q leaves the eye menu in text mode";
  EXPECT_EQ(Text(1, 1, 15), "ZULP VE410 Menu");
  EXPECT_EQ(Text(4, 18, 4), "0300");
  for (int m : {0, 2, 3}) EXPECT_EQ(Pic(m).Mode(), sim::SdiPic::State::Application) << m;
}

TEST_F(Ve410MenuTest, ModuleKeysOnTheHostPathTurnItIntoAModulePath) {
  // The eye menu's F-keys on the host board stay there; the menu's F-keys leave it.
  Install("sdi.i2c = *:0:30:ve410 9:0:32:ve410\n");
  Sx_ = 0x0031;
  InEyeMenu(" DF Q4M_4S 1:S4Tx", {"F1"});
  InEyeMenu(" DF Q4M_4S 1:S1Rx", {"Esc", "F6"});
  InEyeMenu(" DF N4M-F", {"Q", "Q"});
  Menu({"2"});
  EXPECT_EQ(screens_->titles, (std::vector<std::string>{" DF Q4M_4S 1:S4Tx", " DF Q4M_4S 1:S1Rx", " DF N4M-F"}));
  EXPECT_EQ(Sx_, 0x0500);
  EXPECT_EQ(Pic(sim::SdiIoBoards::kPcieLink).Mode(), sim::SdiPic::State::Application);
}

TEST_F(Ve410MenuTest, AModuleThatIsNotThereIsSkippedOnTheWayOn) {
  G.gModAct = 0xAF;  // as detection finds modules E and G absent
  // Modules E and G are absent: F5 (module E) goes on to F, Tab from F on to H, and Tab
  // from H round to A.
  InEyeMenu(" DF N4M-A", {"F5"});
  InEyeMenu(" DF N4M-F", {"Tab"});
  InEyeMenu(" DF N4M-H", {"Tab"});
  InEyeMenu(" DF N4M-A", {"Q", "F5", "Q"});
  Menu({"F1"});
  EXPECT_EQ(screens_->titles, (std::vector<std::string>{" DF N4M-A", " DF N4M-F", " DF N4M-H", " DF N4M-A"}));
  // The menu's F5 on the absent module: no unit, no eye menu; the screen shows where the
  // check moved the selector.
  EXPECT_EQ(Text(4, 18, 4), "0500");
  EXPECT_EQ(Sx_, 0x0500);
  EXPECT_FALSE(Screen().Graphics());
}

TEST_F(Ve410MenuTest, ABoardWithoutRetimersIsNamedForASecond) {
  SetType(0, 2);
  const int64_t start = NowMs();
  // (The message takes a key once its second is over: the menu's Q comes later.)
  PressAt(NowMs() + 5000, "Q");
  Menu({"F1"});
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{"4F2U_A1   Comp=10  BL=03  FW=01.23  -  No VE410 on this Brd"}));
  EXPECT_GE(NowMs() - start, 1000);
  EXPECT_EQ(screens_->graphicsShown, 0) << "the eye menu did not open";
  EXPECT_EQ(Text(1, 1, 15), "ZULP VE410 Menu");
  EXPECT_EQ(Text(24, 2, 20), std::string(20, ' ')) << "the line is cleared again";
  // The board's other tools do nothing.
  Pic(0).ClearReceived();
  Menu({"N", "T", "E", "U", "Q"});
  EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application);
  for (uint8_t b : Pic(0).Received(0)) EXPECT_NE(b, 0x1B) << "no debug command was sent";
}

TEST_F(Ve410MenuTest, GHandsOnTheCurrentRetimerWithLanes17And19) {
  bus_ = 1;
  address_ = 0xA0;
  InEyeMenu(" VE410 xxx 1:---- 2:---- 3:---- 4:----", {"Q", "Q"});
  Menu({"B", "0", "Enter", "A", "30", "Enter", "I", "2", "Enter", "G"});
  EXPECT_EQ(screens_->titles.size(), 1u);
  EXPECT_TRUE(Showed(" VE410 xxx", 1));
  EXPECT_EQ(Text(4, 51, 2), "17");
  EXPECT_EQ(Text(5, 51, 2), "19");
  EXPECT_EQ(Text(6, 51, 4), "0000");
  EXPECT_EQ(bus_, 0);
  EXPECT_EQ(address_, 0x30);
  EXPECT_EQ(Sx_, 0);
}

TEST_F(Ve410MenuTest, ScanListsTheBusesOfTheBoardType) {
  const struct {
    int type;
    std::vector<std::string> buses;
  } cases[] = {
      {5, {"00", "01", "02", "03"}},
      {0x80, {"00", "01", "02", "03", "04", "05"}},
      {0x40, {"00", "01", "02", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "1A", "1B", "1C", "1D",
              "1E", "1F", "20", "21"}},
  };
  for (const auto& c : cases) {
    Install("sdi.i2c = *:0:30:ve410 *:1:A0:eeprom100 *:21:52:reg\n");
    SetType(0, c.type);
    Menu({"N", "x", "Q"});
    const Frames::Shot* scan = nullptr;
    for (const Frames::Shot& s : screens_->frames.shots)
      if (s.RowText(1).find("Scan I2C device on TULP board") != std::string::npos) scan = &s;
    ASSERT_NE(scan, nullptr) << c.type;
    std::vector<std::string> shown;
    for (int r = 4; r <= 25; ++r)
      if (scan->RowText(r).rfind(" Scan I2C Bus:0x", 0) == 0) shown.push_back(scan->RowText(r).substr(16, 2));
    EXPECT_EQ(shown, c.buses) << c.type;
    EXPECT_EQ(scan->RowText(2).substr(0, 30), "------------------------------");
    EXPECT_EQ(scan->RowText(4).substr(0, 25), " Scan I2C Bus:0x00 -> 30 ");
    EXPECT_EQ(scan->RowText(5).substr(0, 25), " Scan I2C Bus:0x01 -> A0 ");
    EXPECT_EQ(scan->RowText(6).substr(0, 22) + "|", " Scan I2C Bus:0x02 -> |");
    EXPECT_EQ(scan->At(4, 2).fg, 15);
    EXPECT_EQ(scan->At(4, 23).fg, 10);
    const bool bus33 = c.type == 0x40;
    EXPECT_EQ(scan->RowText(24).substr(0, 25) == " Scan I2C Bus:0x21 -> 52 ", bus33) << c.type;
    EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application);
    EXPECT_EQ(Pic(0).Baud(), 115200);
  }
}

TEST_F(Ve410MenuTest, TheWovProbeRunsUntilAKeyThatGoesNoFurther) {
  Install("sdi.i2c = *:0:30:ve410 *:18:A0:reg\n");
  SetType(0, 0x40);
  // The key that ends the probe is taken: the menu is still open for the keys after it.
  Press({"T"});
  for (const char* k : {"Q", "B", "7", "Enter", "Q"}) PressAt(NowMs() + 1000, k);
  Zulp_VE410_Menu(Sx_, bus_, address_);
  EXPECT_EQ(bus_, 7);
  const Frames::Shot* probe = nullptr;
  for (const Frames::Shot& s : screens_->frames.shots)
    if (s.RowText(1).find("Scan I2C on WOV SFP#1 Bottom") != std::string::npos) probe = &s;
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->RowText(3).substr(0, 9), "A0 A0 A0 ");
  EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application);
  // Another board with retimers: no WOV.
  SetType(0, 5);
  Menu({"T", "x", "Q"});
  EXPECT_EQ(Errors(), std::vector<std::string>{"No WOV detected"});
  EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application);
}

TEST_F(Ve410MenuTest, ThreeSetsUpChannel0OfTheRetimerAtBus2) {
  Install("sdi.i2c = *:0:30:ve410 *:1:A0:eeprom100 *:2:30:ve410\n");
  sim::Ds125Ve410& rt = RetimerAt(0, 2, 0x30);
  rt.SetReg(0, 0x08, 0xE0);
  rt.SetReg(0, 0x1F, 0xC0);
  rt.SetReg(0, 0x18, 0x8F);
  Menu({"3", "5", "Enter", "3", "Enter", "Q"});
  const int expected[][2] = {{0x14, 0x80}, {0x09, 0xEC}, {0x1B, 0x00}, {0x18, 0x8F & ~0x70}, {0x08, 0xE5},
                             {0x1F, 0xC3}, {0x1E, 0x90}, {0x30, 0x0B}, {0x0D, 0x20}};
  for (const auto& e : expected) EXPECT_EQ(rt.Reg(0, e[0]), e[1]) << "register " << e[0];
  EXPECT_EQ(rt.Reg(1, 0x09), 0) << "only channel 0";
  EXPECT_EQ(bus_, 2);
  EXPECT_EQ(address_, 0x30);
  EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application);
  EXPECT_EQ(Pic(0).Baud(), 115200);
}

TEST_F(Ve410MenuTest, UDumpsTheChannelAsked) {
  const struct {
    const char* answer;
    int select;
  } cases[] = {{"3", 6}, {"", 4}, {"1", 4}, {"5", 4}, {"4", 7}};
  for (const auto& c : cases) {
    address_ = 0x30;
    Retimer(0).SetReg(sim::Ds125Ve410::kShared, 0xFF, 0);
    Press({"U"});
    if (*c.answer) Press({c.answer});
    Menu({"Enter", "Q", "Q"});
    EXPECT_EQ(Retimer(0).Reg(0, 0xFF), c.select) << c.answer;
    EXPECT_TRUE(Showed("Select VE410 Channel (1-4) [1]:? ")) << c.answer;
    EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application);
  }
}

TEST_F(Ve410MenuTest, StreamingStatusAndEepromDumpOnTheSelector) {
  Sx_ = 0x0300;
  bus_ = 1;
  address_ = 0xA0;
  Menu({"S", "F9", "Esc", "E", "Q", "Q"});
  EXPECT_TRUE(screens_->frames.Shown(16, 2, "Start Streaming NOCOMP_10G ...", 7, 0));
  EXPECT_EQ(Cores(3).Written(0, 0x3C), 9u) << "the streams started on module D";
  EXPECT_EQ(Cores(2).Writes(0, 0x3C), 0);
  EXPECT_TRUE(Showed("SFP Status N4m", 1));
  EXPECT_TRUE(Showed("256B   00 01 02 03", 1)) << "the EEPROM dump of 256 bytes";
  EXPECT_TRUE(Showed("Dump I2C EEPR: A0", 1));
  EXPECT_EQ(Pic(3).Mode(), sim::SdiPic::State::Application);
  EXPECT_EQ(Text(1, 1, 15), "ZULP VE410 Menu");
}

}  // namespace
