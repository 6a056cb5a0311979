// The SFP and retimer eye and PMA edit menu on a codec module's SFP path of the simulated
// unit: its screen and keys, the rate programming and the rate class, the retimer maps,
// the channel range, the retimer edits, the status and temperature lines, the return
// codes with the debug mode left, and the lanes' eyes with their figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frames.h"
#include "link_support.h"
#include "menu_checks.h"
#include "png_compare.h"
#include "transceiver/retimer_screens.h"

namespace {

// Each test drives Zulp_SfpEyeMenu through queued keys and then reads what it left: the screen,
// the retimer registers of the simulated unit, and the bytes PIC 0 received.
class SfpEyeMenuTest : public LinkTest {
 protected:
  static constexpr int kSx = 0x0002;  // codec module 0 through the host board
  // The menu on lanes 17 and 19 run through the keys, then the key that leaves it (Tab
  // keeps the graphics screen to look at); its return code.
  // (The menu drops the keys typed before it: these come just after it has started.)
  int Run(std::initializer_list<std::string> keys, const std::string& leave = "Tab", int Sx = kSx) {
    Later(keys);
    // The leave key is queued after the others with the same due time, so the menu reads the given
    // keys before the key that ends it.
    Later({leave});
    // The return code depends on the leave key alone: Tab gives 1, F1 -1, F8 -8, and Q or Esc 0,
    // as the return code test checks.
    return RunMenu(Sx);
  }
  void Later(std::initializer_list<std::string> keys) {
    for (const std::string& k : keys) {
      // A name such as "Tab", "Left" or "Enter" becomes one key code. Any other string gives an
      // empty code and is typed one character at a time, so "3f" becomes the keys '3' and 'f'.
      const plat::KeyCode named = plat::KeyByName(k);
      if (!named.empty()) Keys().PushAt(NowMs() + 1, named);
      else
        for (char c : k) Keys().PushAt(NowMs() + 1, plat::KeyCode(1, c));
    }
  }
  // Bus 0, address 0x30, lanes 17 and 19 and info 1 are fixed. Only Sx changes between tests, and
  // ret is filled in by the menu.
  int RunMenu(int Sx = kSx) {
    int bus = 0, address = 0x30, lch0 = 17, lch1 = 19, info = 1, ret = 0;
    std::string text = "SFP MOD-A  Codec module A lanes 17/19";
    Zulp_SfpEyeMenu(Sx, bus, address, lch0, lch1, text, info, ret);
    return ret;
  }
  sim::Ds125Ve410& Rt() { return Retimer(0); }
  // The values the PIC was asked to write to the retimer's register 0x0A since the last
  // call (bridge writes of one register: ESC 0x0A, bus 0, flags 0x0F, 3 bytes, 0x30).
  std::vector<int> Written0A() {
    // The loop stops once fewer than eight bytes remain, so the value byte after a matched
    // seven-byte head always exists. For example, with eight bytes and a head at 0, i is 0, 7 < 8
    // holds, and heard[7] is read.
    const std::vector<uint8_t>& heard = Pic(0).Received(0);
    std::vector<int> out;
    const uint8_t head[] = {0x1B, 0x0A, 0x00, 0x0F, 0x03, 0x30, 0x0A};
    for (size_t i = 0; i + sizeof head < heard.size(); ++i)
      if (std::equal(std::begin(head), std::end(head), heard.begin() + long(i))) out.push_back(heard[i + sizeof head]);
    // Clearing what PIC 0 received means the next call reports only the writes made after this
    // one. The rate test depends on this to throw away the traffic from before its first case.
    Pic(0).ClearReceived();
    return out;
  }
  std::string At(int row, int col, int len) { return Text(row, col, len); }
  // The first voltage step of channel 0 counts yellow only at the phase step given.
  void MarkPhase(int phase) {
    // By the colour classes, a count of 7 is drawn yellow and 300 grey. The map's left edge
    // therefore shows yellow only when the row offset chosen for the rate equals the marked phase.
    for (int p = 0; p < 64; ++p) Rt().SetCount(0, p, 0, p == phase ? 7 : 300);
  }
  // The phase step drawn at the left edge of channel 0's map.
  bool LeftEdgeIsMarked() { return Screen().Point(11, 123) == 14 && Screen().Point(13, 123) == 8; }
};

// With no keys, Tab leaves the menu at once, so the snapshot shows the first screen drawn.
TEST_F(SfpEyeMenuTest, ScreenSnapshotAndKeys) {
  EXPECT_EQ(Run({}), 1);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "transceiver/snapshots/sfp_eye_menu.txt"));
  // Several keys reach the same handler. g, D, 6 and 2 all go to SeRateKey, q and Esc both quit,
  // and 9 and F9 fall to SeOtherKey.
  ExpectKeysReach(SfpEyeMenuKeys(), {{KeyCtrlF1, "SeRegAddrKey"},  {KeyCtrlF2, "SeRegValueKey"},
                                     {KeyCtrlF3, "SeRecalKey"},    {KeyCtrlF4, "SeDumpKey"},
                                     {"u", "SeGxcKey"},            {"\x06", "SeDfeKey"},
                                     {"J", "SeRecalLanesKey"},     {"f", "SeDfeAdaptKey"},
                                     {"B", "SeBypassKey"},         {"x", "SeLaneKey"},
                                     {KeyLeft, "SeParamKey"},      {KeyDown, "SeStepKey"},
                                     {"O", "SeLaneEyeKey"},        {"k", "SeEyeBox"},
                                     {"Y", "SeAutoEyeKey"},        {"t", "SeTwoEyesKey"},
                                     {"E", "SeMapsKey"},           {"s", "SeSixEyesKey"},
                                     {"N", "SeRangeStepKey"},      {"r", "SeReinitKey"},
                                     {" ", "SeClearCountersKey"},  {"V", "SeVeomKey"},
                                     {"w", "SeI2cWriteKey"},       {"A", "SeVodKey"},
                                     {"p", "SeEmphKey"},           {"I", "SeAdaptKey"},
                                     {"g", "SeRateKey"},           {"D", "SeRateKey"},
                                     {"6", "SeRateKey"},           {"2", "SeRateKey"},
                                     {"Z", "SeResetKey"},          {"c", "SeCtleKey"},
                                     {"M", "SeLimitKey"},          {"8", "SePolarityKey"},
                                     {KeyTab, "SeTabKey"},         {KeyF1, "SeFnKey"},
                                     {KeyF8, "SeFnKey"},           {"q", "SeQuitKey"},
                                     {KeyEsc, "SeQuitKey"},        {"9", "SeOtherKey"},
                                     {KeyF9, "SeOtherKey"}});
}

TEST_F(SfpEyeMenuTest, EachRateKeyProgramsEveryChannelAndTheRateClassSetsTheRowOffset) {
  const struct {
    const char* key;
    int r60, r61, r18, offset;
  } cases[] = {{"G", 0x00, 0xB2, 0x30, 60}, {"d", 0x90, 0xB3, 0x00, 11}, {"1", 0x57, 0xBB, 0x30, 60},
               {"L", 0x57, 0xBB, 0x20, 60}, {"6", 0x57, 0xBB, 0x10, 60}, {"h", 0x57, 0xBB, 0x00, 16},
               {"2", 0x74, 0xC0, 0x00, 20}};
  // This first call only discards the bytes PIC 0 received before the loop.
  Written0A();
  for (const auto& c : cases) {
    MarkPhase(c.offset);
    // Register 0x0A starts at 0xF3 on every channel, so a rate key's pulse shows as 0xFF (bits 3-2
    // set, 0xF3 | 0x0C) and then 0xF3 again.
    for (int ch = 0; ch < 4; ++ch) Rt().SetReg(ch, 0x0A, 0xF3);
    // The range covers channels 0 and 1 only, yet the checks below expect all four channels
    // programmed.
    Run({"n", c.key, "E"});  // channels 0 and 1 only
    for (int ch = 0; ch < 4; ++ch) {
      // 0x62 and 0x63 take the same values as 0x60 and 0x61, 0x64 and 0x09 are the same for every
      // key, and 0x0A must end back at 0xF3.
      const int expected[][2] = {{0x60, c.r60}, {0x61, c.r61}, {0x62, c.r60}, {0x63, c.r61},
                                 {0x64, 0xFF},  {0x09, 0x04},  {0x18, c.r18}, {0x0A, 0xF3}};
      for (const auto& e : expected)
        EXPECT_EQ(Rt().Reg(ch, e[0]), e[1]) << c.key << " channel " << ch << " reg " << e[0];
    }
    EXPECT_TRUE(LeftEdgeIsMarked()) << c.key << ": row offset " << c.offset;
    // There are two writes of 0x0A per channel, 0xFF and then 0xF3, for all four channels in
    // order.
    EXPECT_EQ(Written0A(), (std::vector<int>{0xFF, 0xF3, 0xFF, 0xF3, 0xFF, 0xF3, 0xFF, 0xF3})) << c.key;
  }
  // The rate class follows channel 3's registers alone.
  for (int ch = 0; ch < 3; ++ch) Rt().SetReg(ch, 0x09, 0);
  MarkPhase(16);
  Rt().SetReg(3, 0x60, 0x57);
  Rt().SetReg(3, 0x61, 0xBB);
  Rt().SetReg(3, 0x18, 0x00);
  Rt().SetReg(3, 0x09, 0x04);
  // No rate key is pressed, so the offset comes only from the registers set above.
  Run({"E"});
  EXPECT_TRUE(LeftEdgeIsMarked());
}

// Key e starts each sweep with 0x2A at 8, and E starts it at 0x80. Y turns automatic maps on, and
// they keep the value of the key used in the same call.
TEST_F(SfpEyeMenuTest, TheMapKeysDifferInTheRegisterValueWhichStaysForTheAutomaticMaps) {
  const struct {
    const char* key;
    int value2A;
  } cases[] = {{"e", 8}, {"E", 0x80}};
  for (const auto& c : cases) {
    // Reinstalling before each case makes the sweep counts start from zero, so one map key shows
    // as exactly one sweep per channel.
    Install("");
    Run({c.key});
    for (int ch = 0; ch < 4; ++ch) {
      EXPECT_EQ(Rt().Sweeps(ch), 1) << c.key;
      EXPECT_EQ(Rt().AtSweepStart(ch)[0x2A], c.value2A) << c.key;
    }
    Run({"Y", "Y"});  // automatic maps from the pass after the second Y
    EXPECT_EQ(Rt().Sweeps(0), 2) << c.key;
    EXPECT_EQ(Rt().AtSweepStart(3)[0x2A], 8) << "a new call starts again from 8";
    // A map key followed by Y in the same call makes the automatic maps use that key's value.
    Run({c.key, "Y", "Y"});
    EXPECT_EQ(Rt().AtSweepStart(3)[0x2A], c.value2A) << c.key;
    EXPECT_EQ(At(5, 78, 1), "2");
  }
}

// Each call starts the range at all channels. Lower n steps through A, 12, 34, 1, 2, 3, 4 and back
// to A.
TEST_F(SfpEyeMenuTest, LowerNStepsTheChannelRangeAndUpperNTakesAllFour) {
  const char* steps[] = {"A ", "12", "34", "1 ", "2 ", "3 ", "4 ", "A "};
  for (int k = 0; k < 8; ++k) {
    // The k presses are queued before Run queues Tab, so all of them fall within one call of the
    // menu.
    for (int i = 0; i < k; ++i) Later({"n"});
    Run({});
    EXPECT_EQ(At(6, 78, 2), steps[k]) << k;
  }
  // Four n presses reach channel 1 alone ("1 "), and N returns the range to all four channels at
  // once.
  Run({"n", "n", "n", "n", "N"});
  EXPECT_EQ(At(6, 78, 2), "A ");
}

TEST_F(SfpEyeMenuTest, RetimerEditsActOnTheRangeUnderTheirMasks) {
  for (int ch = 0; ch < 4; ++ch) {
    Rt().SetReg(ch, 0x15, 0xBD);
    Rt().SetReg(ch, 0x2D, 0xF8);
    Rt().SetReg(ch, 0x13, 0x04);
  }
  // Values are typed after p (de-emphasis) and a (VOD) and ended with Enter. For 0x15: 0xBD &
  // ~0x47 = 0xB8, and 0xB8 | 0x42 = 0xFA.
  Run({"p", "5", "Enter", "a", "6", "Enter"});
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_EQ(Rt().Reg(ch, 0x15), 0xFA) << "DeEmph 5 is 0x42 under mask 0x47";
    EXPECT_EQ(Rt().Reg(ch, 0x2D), 0xFE) << "VOD 6 in bits 2-0";
  }
  EXPECT_EQ(At(4, 12, 2), "05") << "de-emphasis read back as 0 to 15";
  EXPECT_EQ(At(4, 15, 2), "16") << "limiting and VOD";
  // After three n presses only channel 0 is in the range. The CTLE value 0x3F from c is written to
  // 0x03, 0x3A and 0x40, and m toggles 0x13 from 0x04 to 0.
  Run({"n", "n", "n", "c", "3f", "Enter", "m"});  // channel 0 alone
  EXPECT_EQ(Rt().Reg(0, 0x03), 0x3F);
  EXPECT_EQ(Rt().Reg(0, 0x3A), 0x3F);
  EXPECT_EQ(Rt().Reg(0, 0x40), 0x3F);
  EXPECT_EQ(Rt().Reg(0, 0x13), 0x00) << "limiting toggled";
  // 0x41 is the value channel 1 held before the edit. It is the same value that the status screen
  // test expects on a channel it leaves alone.
  EXPECT_EQ(Rt().Reg(1, 0x03), 0x41) << "outside the range";
  EXPECT_EQ(Rt().Reg(1, 0x13), 0x04);
  EXPECT_EQ(At(24, 1, 38), std::string(38, ' ')) << "the prompt row cleared";
}

// Colour 10 marks the selected parameter.
TEST_F(SfpEyeMenuTest, TheSelectedParameterStopsAtBothEnds) {
  Run({"Left"});
  EXPECT_EQ(Fg(6, 2), 10) << "parameter 0 at the start";
  // Fourteen Right presses would pass parameter 12, so the selection must stop there.
  for (int i = 0; i < 14; ++i) Later({"Right"});
  Run({});
  EXPECT_EQ(Fg(6, 37), 10) << "parameter 12";
  EXPECT_EQ(Fg(6, 35), 14);
  EXPECT_EQ(Fg(7, 37), 14) << "the current lane is Lch0";
}

// Row 24 of the menu is checked by Sx and by the board type the PIC reports.
TEST_F(SfpEyeMenuTest, TheStatusAndTemperatureLinesByBoardTypeAndPath) {
  const struct {
    int Sx, type;
    const char* scenario;
    const char* status;  // row 24 from column 2
    const char* temp;    // row 24 from column 21, "" none
  } cases[] = {
      {kSx, 5, "", "SFP: ", "T/N: "},
      {kSx, 7, "", "SFP:          ", "T/N: "},
      {kSx, 5, "fpga.eeprom = blank\n", "SFP: ", "T/N: "},
      {0x0001, 5, "", "SFP: ", ""},
  };
  for (const auto& c : cases) {
    Install(c.scenario);
    // An Sx whose low nibble is 1 takes its information from the PIC on the SDTI link. Every other
    // Sx uses PIC 0.
    const int link = (c.Sx & 0xF) == 1 ? sim::SdiIoBoards::kSdtiLink : 0;
    // The first info byte is the board type. Type 5 shows the channels' status from column 7, and
    // type 7 leaves that part blank.
    Sim().Find<sim::SdiIoBoards>()->Pic(link).SetInfo({uint8_t(c.type), 1, 0x10, 3, 0, 0, 0x01, 0x23});
    Zulp_ComIni(c.Sx, 115200);
    // Tab comes 2000 ms after the menu starts, so the menu is expected to have drawn its status
    // row by then.
    PressAt(NowMs() + 2000, "Tab");
    EXPECT_EQ(RunMenu(c.Sx), 1);
    EXPECT_EQ(At(24, 2, int(std::string(c.status).size())), c.status) << c.Sx << " " << c.type;
    if (c.type == 5) {
      EXPECT_NE(At(24, 7, 5), "     ") << "the channels' status";
    }
    if (*c.temp) {
      EXPECT_EQ(At(24, 21, 5), c.temp);
      // When the EEPROM is blank, xxxxx stands at column 32 in place of the serial number.
      const bool blank = std::string(c.scenario).find("blank") != std::string::npos;
      EXPECT_EQ(At(24, 32, 5) == "xxxxx", blank) << "the serial number of a sound record";
    } else {
      EXPECT_EQ(At(24, 21, 5), "     ") << "no temperature line";
    }
  }
}

TEST_F(SfpEyeMenuTest, ReturnCodesLeaveTheDebugModeAndTabKeepsTheGraphicsScreen) {
  const struct {
    const char* key;
    int ret;
    bool graphics;
  } cases[] = {{"Tab", 1, true}, {"F1", -1, true}, {"F8", -8, true}, {"Q", 0, false}, {"Esc", 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run({}, c.key), c.ret) << c.key;
    EXPECT_EQ(Screen().Graphics(), c.graphics) << c.key;
    EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application) << c.key;
  }
}

TEST_F(SfpEyeMenuTest, UOffersTheConfigurationFilesForTheCurrentLaneOfTheModule) {
  // Every screen is recorded, because the menu draws itself again over the file selector once Esc
  // has closed it.
  Frames& frames = Frames::Install();
  const struct {
    std::initializer_list<std::string> keys;
    const char* pattern;
  } cases[] = {
      {{"u", "Esc"}, "EnPat:00001000 00000000"},       // lane 17 of module 3
      {{"x", "U", "Esc"}, "EnPat:00000000 00001000"},  // lane 19
  };
  for (const auto& c : cases) {
    frames.shots.clear();
    // With Sx 0x0302, u offers the files for the module of lane 17, and x then U do the same for
    // lane 19.
    EXPECT_EQ(Run(c.keys, "Tab", 0x0302), 1);
    bool offered = false;
    // The search looks through all shots for a row that holds both the selector title and the
    // expected pattern.
    for (const Frames::Shot& s : frames.shots)
      for (int r = 1; r <= s.rows && !offered; ++r)
        offered = s.RowText(r).find("Select Cfg File") != std::string::npos &&
                  s.RowText(r).find(c.pattern) != std::string::npos;
    EXPECT_TRUE(offered) << c.pattern;
    EXPECT_EQ(Text(1, 1, 10), "SFP MOD-A ") << "the menu drawn again after the selector";
    EXPECT_EQ(Text(5, 1, 20), " PO1 PO2 PR1 PR2 VO ");
  }
}

TEST_F(SfpEyeMenuTest, TheLaneEyesWithTheirFigures) {
  // T draws the lanes' eyes. The screen must match both the text snapshot and the golden picture.
  EXPECT_EQ(Run({"T"}), 1);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "transceiver/snapshots/sfp_eye_menu_t.txt"));
  EXPECT_TRUE(ShowsPng(Screen(), "transceiver/golden/sfp_eye_menu_t.png"));
}

}  // namespace
