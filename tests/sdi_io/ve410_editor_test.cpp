// The VE410 register, eye and PMA editors on module 0's board of type 4 (its PIC in the
// debug mode at 320000 baud, as the board menu leaves it): their screens and keys, the
// retimer writes by channel selection, the rate set-up, the CTLE steps, the prompts, the
// hit maps and "EOM.txt", the PMA lane kept between openings, the module's counters, the
// link check, and the variant's and the newer layer's differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "gs_unit_support.h"
#include "menu_checks.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "platform/paths.h"
#include "png_compare.h"
#include "sdi_io/ve410_editors.h"
#include "tulp_support.h"

namespace {

class Ve410EditorTest : public TulpTest {
 protected:
  void SetUp() override {
    TulpTest::SetUp();
    Board("04");
  }
  // Module 0's board of the type, in the debug mode at 320000 baud on both layers' view.
  void Board(const std::string& type, const std::string& scenario = "") {
    Unit("sdi.types = 0:" + type + "\nsdi.state.debug_fast = 0x01\n" + scenario);
    Tulp_ComIni(320000);
    G.gN4mModFound = 1;
    G.gPath0Avail = 1;
    TQ27m_SetGxRegMap(0);
    TQ27m_LoadOdiPhaseTab();
    TQ27m_LoadRateProfiles();
    rows_ = nullptr;
    shown_ = &LastShown::Install();
    errors_ = &shown_->errors;
    shown_->armed = [this] { return Keys().Left() <= 1; };
  }
  // The editor through the keys, then "q"; the screen before "q" is Last().
  void Run(std::initializer_list<std::string> keys, const std::function<void()>& editor = Tulp_Ve410EyeMenu) {
    Press(keys);
    Press({"q"});
    editor();
    EXPECT_EQ(Keys().Left(), 0u) << "keys left over";
  }
  const Frames::Shot& Last() const { return shown_->last; }
  std::string At(int row, int col, int len) const { return Last().RowText(row).substr(size_t(col - 1), size_t(len)); }
  int FgAt(int row, int col) const { return Last().At(row, col).fg; }
  std::string LastLine(int row) const {
    std::string r = Last().RowText(row);
    return r.erase(r.find_last_not_of(' ') + 1);
  }
  sim::Ds125Ve410& Rt() { return *Boards().Pic(0).I2c().Retimer(0, 0x30); }
  // The values the PIC was asked to write to a retimer register since the last call
  // (bridge writes: ESC 0x0A, bus 0, flags 0x0F, 3 bytes, 0x30, the register, value).
  std::vector<int> Written(int reg) {
    const Bytes& heard = Boards().Pic(0).Received(0);
    std::vector<int> out;
    const uint8_t head[] = {0x1B, 0x0A, 0x00, 0x0F, 0x03, 0x30, uint8_t(reg)};
    for (size_t i = 0; i + sizeof head < heard.size(); ++i)
      if (std::equal(std::begin(head), std::end(head), heard.begin() + long(i))) out.push_back(heard[i + sizeof head]);
    return out;
  }
  void Forget() { Boards().Pic(0).ClearReceived(); }
  static int Pma(int lane, int param) {
    int v = 0;
    Rd_Emphasis(0, lane, param, v);
    return v;
  }

  LastShown* shown_ = nullptr;
};

TEST_F(Ve410EditorTest, ScreenValuesAndKeys) {
  Run({});
  EXPECT_TRUE(MatchesSnapshot(Last(), "sdi_io/snapshots/ve410_editor_2s.txt"));
  for (int c = 0; c < 4; ++c) {
    const int col = 12 + 7 * c;
    EXPECT_EQ(At(2, col, 5), "2C 38") << c;
    EXPECT_EQ(At(3, col, 5), "1C 41") << c;
    EXPECT_EQ(At(4, col, 3), "00 ") << c;
    EXPECT_EQ(FgAt(2, col), 14);
  }
  // Row 4 is bits 6-5 of register 0x29.
  const int range[] = {0x40, 0x20, 0x9F, 0x60};
  const char* shownRange[] = {"02", "01", "00", "03"};
  for (int c = 0; c < 4; ++c) Rt().SetReg(c, 0x29, uint8_t(range[c]));
  Run({});
  for (int c = 0; c < 4; ++c) EXPECT_EQ(At(4, 12 + 7 * c, 2), shownRange[c]) << c;
  EXPECT_EQ(At(2, 78, 1), "1");
  EXPECT_EQ(At(3, 78, 1), "2");
  EXPECT_EQ(At(5, 78, 1), "0");
  EXPECT_EQ(At(6, 78, 1), "A");
  EXPECT_EQ(FgAt(1, 2), 15);
  EXPECT_EQ(FgAt(7, 7), 10) << "the selected PMA parameter";
  EXPECT_EQ(FgAt(7, 11), 14);
  EXPECT_TRUE(Shown().empty());
  // The channel letter goes round; "U" hides the retimer rows.
  Run({"N", "N", "N", "N", "N"});
  EXPECT_EQ(At(6, 78, 1), "A");
  Run({"n", "n", "n"});
  EXPECT_EQ(At(6, 78, 1), "3");
  Run({"U"});
  EXPECT_EQ(At(2, 78, 1), "0");

  ExpectKeysReach(Ve410EditKeys(), {{plat::KeyCode(KeyRight), "VeParamKey"},
                                    {plat::KeyCode(KeyLeft), "VeParamKey"},
                                    {plat::KeyCode(KeyUp), "VeStepKey"},
                                    {plat::KeyCode(KeyDown), "VeStepKey"},
                                    {"o", "VeEyeScanKey"},
                                    {"K", "VeEyeBox"},
                                    {"y", "VeAutoEyeKey"},
                                    {"X", "VeEyeParamKey"},
                                    {"n", "VeChannelKey"},
                                    {"R", "VeReinitKey"},
                                    {" ", "VeClearCountersKey"},
                                    {"u", "VeUpdateKey"},
                                    {"Q", "VeQuitKey"},
                                    {plat::KeyCode(KeyEsc), "VeQuitKey"},
                                    {"v", "VeRangeKey"},
                                    {"A", "VeVodKey"},
                                    {"p", "VeEmphKey"},
                                    {"I", "VeAdaptKey"},
                                    {"g", "Ve10gKey"},
                                    {"L", "Ve3gKey"},
                                    {"2", "VeRegWriteKey"},
                                    {"1", "VeHdKey"},
                                    {"h", "Ve12gKey"},
                                    {"Z", "VeResetKey"},
                                    {"c", "VeCtleKey"},
                                    {"+", "VeCtleStepKey"},
                                    {"-", "VeCtleStepKey"},
                                    {"E", "VeHitMapsKey"},
                                    {"7", "VePolarityKey"},
                                    {"8", "none"},
                                    {"9", "none"},
                                    {plat::KeyCode(KeyF1), "none"}});
}

// The write keys act on the selected channel alone, or on all four with "A"; the rate
// keys and the register write always on all four.
TEST_F(Ve410EditorTest, WriteKeysByChannelSelection) {
  for (int c = 0; c < 4; ++c) Rt().SetReg(c, 0x2D, 0xF8);
  Run({"N", "N", "A", "5", "Enter"});
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Rt().Reg(c, 0x2D), c == 1 ? 0xFD : 0xF8) << c;
  EXPECT_EQ(At(24, 1, 38), std::string(38, ' ')) << "the prompt row cleared";

  struct Case {
    std::vector<std::string> keys;
    int reg, mask, value;
  } cases[] = {
      {{"P", "6", "Enter"}, 0x15, 0x07, 6},
      {{"I", "3", "Enter"}, 0x31, 0x60, 0x60},
      {{"C", "3f", "Enter"}, 0x3A, 0xFF, 0x3F},
      {{"7", "5", "Enter"}, 0x1F, 0x80, 0x80},
      {{"Z"}, 0x00, 0xFF, 0x0F},
  };
  for (const Case& c : cases) {
    Board("04");
    for (int ch = 0; ch < 4; ++ch) Rt().SetReg(ch, c.reg, 0x11);
    Press({"n", "n", "n", "n"});  // channel 4
    for (const std::string& k : c.keys) Press({k});
    Run({});
    for (int ch = 0; ch < 4; ++ch)
      EXPECT_EQ(Rt().Reg(ch, c.reg), ch == 3 ? (0x11 & ~c.mask) | c.value : 0x11) << c.keys[0] << " channel " << ch;
    Board("04");
    for (int ch = 0; ch < 4; ++ch) Rt().SetReg(ch, c.reg, 0x11);
    for (const std::string& k : c.keys) Press({k});
    Run({});
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Rt().Reg(ch, c.reg), (0x11 & ~c.mask) | c.value) << c.keys[0] << ch;
  }
  // The adaptation mode pulses 0x2F bit 0 and 0x24 bit 2; "C" sets the mode to manual and
  // writes the value to all three equaliser registers.
  Board("04");
  for (int ch = 0; ch < 4; ++ch) Rt().SetReg(ch, 0x31, 0x7F);
  Run({"C", "2a", "Enter"});
  for (int ch = 0; ch < 4; ++ch) {
    EXPECT_EQ(Rt().Reg(ch, 0x31), 0x1F);
    for (int reg : {0x03, 0x3A, 0x40}) EXPECT_EQ(Rt().Reg(ch, reg), 0x2A) << reg;
  }
  Forget();
  Run({"I", "1", "Enter"});
  EXPECT_EQ(Written(0x2F).size(), 8u) << "set and cleared on every channel";
  EXPECT_EQ(Rt().Reg(0, 0x2F) & 1, 0);
  EXPECT_EQ(Rt().Reg(0, 0x24) & 4, 0);
  EXPECT_EQ(Rt().Reg(0, 0x31) & 0x60, 0x20);

  // "2": register and data in hexadecimal, on all four channels whatever the selection.
  Board("04");
  Run({"n", "2", "5a", "Enter", "c3", "Enter"});
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Rt().Reg(ch, 0x5A), 0xC3) << ch;
}

TEST_F(Ve410EditorTest, RateKeysSetUpEveryChannel) {
  struct Case {
    std::string key;
    int r18;
  } cases[] = {{"L", 0x20}, {"1", 0x30}, {"h", 0x00}};
  for (const Case& c : cases) {
    Board("04");
    for (int ch = 0; ch < 4; ++ch) Rt().SetReg(ch, 0x0A, 0xF3);
    Forget();
    Run({"n", c.key});
    for (int ch = 0; ch < 4; ++ch) {
      const int want[][2] = {{0x60, 0x57}, {0x61, 0xBB}, {0x62, 0x57}, {0x63, 0xBB}, {0x64, 0xFF},
                             {0x09, 0x04}, {0x18, c.r18}, {0x0A, 0xF3}};
      for (const auto& w : want) EXPECT_EQ(Rt().Reg(ch, w[0]), w[1]) << c.key << " channel " << ch << " reg " << w[0];
    }
    EXPECT_EQ(Written(0x0A), (std::vector<int>{0xFF, 0xF3, 0xFF, 0xF3, 0xFF, 0xF3, 0xFF, 0xF3})) << "bits 3-2 pulsed";
  }
}

// "+" writes the step value before stepping it; it has no bounds.
TEST_F(Ve410EditorTest, CtleStepsWriteBeforeStepping) {
  Forget();
  Run({"+", "+", "-", "+"});
  const std::vector<int> want = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1};
  EXPECT_EQ(Written(0x03), want);
  EXPECT_EQ(Written(0x3A), want);
  EXPECT_EQ(Written(0x40), want);
  Forget();
  Run({"-", "-"});
  EXPECT_EQ(Written(0x03), (std::vector<int>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})) << "the low 8 bits";
}

TEST_F(Ve410EditorTest, PromptsMessagesAndEmptyAnswers) {
  for (int ch = 0; ch < 4; ++ch) Rt().SetReg(ch, 0x1F, 0x00);
  Forget();
  Run({"7", "Enter"});
  EXPECT_TRUE(Written(0x1F).empty()) << "an empty polarity answer writes nothing";
  Run({"7", "0", "Enter", "7", "1", "Enter"});
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Rt().Reg(ch, 0x1F), 0x80);
  Run({"V", "Enter"});
  EXPECT_EQ(At(3, 78, 1), "0") << "an empty range answer is 0";
  Run({"V", "4", "Enter"});
  EXPECT_EQ(At(3, 78, 1), "4");
  for (int ch = 0; ch < 4; ++ch) Rt().SetReg(ch, 0x2D, 0xFF);
  Run({"A", "Enter"});
  EXPECT_EQ(Rt().Reg(2, 0x2D), 0xF8) << "an empty swing answer is written as 0";
  Run({"G", "x"});  // the message waits for a key
  EXPECT_EQ(Shown(), (std::vector<std::string>{"G mode to be done - Alternative Make reset"}));
}

// "X" moves the PMA row, the arrows and the eye keys to the lane typed; the lane stays
// for the next opening of the same editor, not of the other one.
TEST_F(Ve410EditorTest, TheLaneTypedIsKeptForTheRun) {
  const int lane18 = Pma(18, 1), lane20 = Pma(20, 1);
  Run({"X", "18", "Enter", "2", "Enter", "Right", "Up"});
  EXPECT_EQ(Pma(18, 1), lane18 + 1);
  EXPECT_EQ(Pma(20, 1), lane20);
  EXPECT_EQ(At(7, 11, 3), StrZS(lane18 + 1, 2)) << "the PMA row shows lane 18";
  EXPECT_EQ(FgAt(7, 11), 10);
  Run({"Right", "Down"});
  EXPECT_EQ(Pma(18, 1), lane18) << "still lane 18";
  const int lane17 = Pma(17, 1);
  Run({"Right", "Up"}, Tulp_Ve410EyeMenu2);
  EXPECT_EQ(Pma(17, 1), lane17 + 1) << "the variant keeps its own lane";
  EXPECT_EQ(Pma(18, 1), lane18);
}

// The hit maps of the selected channels, from phase row 16 after "Z" and from row 60
// after "L"; every sweep set up with 0x2A = 0xC0; "EOM.txt" holds the last channel's map.
TEST_F(Ve410EditorTest, HitMapsFromTheRateStartRow) {
  Rt().SetCount(3, 0, 0, 0x1234);
  shown_->pictures = true;
  Run({"Z", "E"});
  ASSERT_TRUE(shown_->picture);
  EXPECT_TRUE(MatchesPng(*shown_->picture, "sdi_io/golden/ve410_editor_maps_10g.png"));
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Rt().Sweeps(c), 1) << c;
    EXPECT_EQ(Rt().AtSweepStart(c)[0x2A], 0xC0) << c;
  }
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("EOM.txt", lines));
  EXPECT_EQ(lines.at(0).substr(0, 5), "1234 ") << "channel index 3";
  Run({"L", "E"});
  ASSERT_TRUE(shown_->picture);
  EXPECT_TRUE(MatchesPng(*shown_->picture, "sdi_io/golden/ve410_editor_maps_3g.png"));
  Run({"n", "n", "E"});
  EXPECT_EQ(Rt().Sweeps(0), 2);
  EXPECT_EQ(Rt().Sweeps(1), 3) << "channel 2 alone";
}

// The counts are the module's, kept for the run: each pass adds what the channel
// counted since; space zeroes them before the pass reads them again.
TEST_F(Ve410EditorTest, TheModulesChannelCountersOnRow19) {
  Board("04", "codec.chan.faults = 0:0:crc:3 0:0:err\n");
  Run({});
  EXPECT_EQ(LastLine(18), " Pvid PCnt  CrcCnt");
  EXPECT_EQ(At(19, 3, 1), "1");
  EXPECT_EQ(FgAt(19, 3), 10);
  EXPECT_EQ(At(19, 8, 2), "01");
  EXPECT_EQ(At(19, 14, 3), "003");
  EXPECT_EQ(FgAt(19, 14), 12);
  EXPECT_EQ(At(20, 14, 3), "000");
  EXPECT_EQ(FgAt(20, 14), 10);
  Run({});
  EXPECT_EQ(At(19, 14, 3), "006") << "a pass later";
  Run({"8"});  // two passes
  EXPECT_EQ(At(19, 8, 2), "04");
  EXPECT_EQ(At(19, 14, 3), "012");
  Run({" "});  // a pass, the clear and its read, a pass
  EXPECT_EQ(At(19, 8, 2), "02");
  EXPECT_EQ(At(19, 14, 3), "006");
}

// The link check on entry and after "R": on a board of another type the PIC's port A
// does not answer 0x1C; the editor says so for half a second each time and runs on.
TEST_F(Ve410EditorTest, TheLinkCheckOnEntryAndAfterR) {
  const std::string note = "Tulp_DS Read PIC PA not ok ";
  auto notes = [&] {
    return std::count_if(shown_->rows.begin(), shown_->rows.end(),
                         [&](const std::string& r) { return r.find(note) != std::string::npos; });
  };
  Board("05");
  shown_->armed = nullptr;
  Run({"R"});
  EXPECT_EQ(notes(), 2);
  EXPECT_EQ(At(2, 12, 5), "2C 38") << "the editor ran on";
  Board("04");
  shown_->armed = nullptr;
  Run({"R"});
  EXPECT_EQ(notes(), 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(Ve410EditorTest, TheVariantShowsSwingPortsAndLinkCounters) {
  Run({}, Tulp_Ve410EyeMenu2);
  EXPECT_TRUE(MatchesSnapshot(Last(), "sdi_io/snapshots/ve410_editor_2u2s.txt"));
  EXPECT_EQ(At(4, 15, 2), "00");
  EXPECT_EQ(At(5, 27, 4), "1  1");
  EXPECT_EQ(FgAt(5, 27), 14);
  EXPECT_EQ(At(5, 34, 4), "0  0");
  EXPECT_EQ(FgAt(5, 34), 10);
  EXPECT_EQ(LastLine(4).substr(0, 10), " VEOM/VOD ");
  EXPECT_EQ(At(18, 13, 8), "00000000");
  EXPECT_EQ(At(18, 25, 8), "00000000");
  EXPECT_EQ(At(21, 13, 8), "00000000");
  EXPECT_EQ(FgAt(21, 13), 12) << "no good packets";
  Boards().Pic(0).SetPins(1, 0x10);
  Run({}, Tulp_Ve410EyeMenu2);
  EXPECT_EQ(At(5, 34, 4), "1  0");
  EXPECT_EQ(FgAt(5, 34), 12);

  Run({"E"}, Tulp_Ve410EyeMenu2);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Rt().AtSweepStart(c)[0x2A], 0x20) << c;

  // "O": lanes 17 and 19 side by side.
  shown_->pictures = true;
  Run({"O"}, Tulp_Ve410EyeMenu2);
  ASSERT_TRUE(shown_->picture);
  for (int x : {310, 460}) EXPECT_EQ(shown_->picture->At(x, 265), 0xFFFFFFu) << x;
  EXPECT_EQ(shown_->picture->At(610, 265), 0u) << "two plots only";
}

// The newer layer's screen on selector 0: the variant's rows, the labels alone on rows
// 18 to 22, and the hit maps over the Zulp bridge.
TEST_F(Ve410EditorTest, TheNewerLayersScreen) {
  Zulp_ComIni(0, 320000);
  int Sx = 0;
  Run({}, [&] { Zulp_Ve410EyeMenu(Sx); });
  const std::vector<std::string> labels = {" CRC Er", " OVF Er", " PKT Er", " PKT Ok", " PFR Er"};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(LastLine(18 + k), labels[size_t(k)]);
  EXPECT_EQ(At(2, 12, 5), "2C 38");
  EXPECT_EQ(At(5, 27, 4), "1  1");
  const std::vector<std::string> rows = {LastLine(1), LastLine(4), LastLine(5), LastLine(7)};
  Run({"E"}, [&] { Zulp_Ve410EyeMenu(Sx); });
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Rt().AtSweepStart(c)[0x2A], 0x20) << c;
  Run({}, Tulp_Ve410EyeMenu2);
  EXPECT_EQ(rows, (std::vector<std::string>{LastLine(1), LastLine(4), LastLine(5), LastLine(7)}));
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
