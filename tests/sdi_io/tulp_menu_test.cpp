// "Menu TULP": its screen and keys, the chip menu by board type, the re-detection that
// brings every board back into its application, the board list and the channel
// configuration keys on the simulated boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "frames.h"
#include "menu_checks.h"
#include "pic/tulp_com.h"
#include "sdi_io/tulp_menus.h"
#include "sdi_io/zulp_menus.h"
#include "settings/global_vars.h"
#include "tulp_support.h"

namespace {

using Mode = sim::SdiPic::State;

// Drives Tulp_Menu with scripted keys on the simulated unit that TulpTest installs, and checks the
// screen rows, the commands each module's PIC accepted, the PIC modes and the global selections.
// Menu stops the menu at its first wait once the keys run out, so the screen is left as the menu
// drew it. MenuToEnd needs the menu to return and to take every key. Each case that calls Unit
// again starts from a fresh scenario, with channel 0, module 0 and an empty row log.
// AllInApplication reads the mode of the eight modules' PICs.
class TulpMenuTest : public TulpTest {
 protected:
  void Menu(std::initializer_list<std::string> keys) { UntilWait(keys, Tulp_Menu); }
  void MenuToEnd(std::initializer_list<std::string> keys) { ToEnd(keys, Tulp_Menu); }
  // Returns false at the first of PICs 0 to 7 not in its application, one per F1-F8 module.
  bool AllInApplication() {
    for (int m = 0; m < 8; ++m)
      if (Boards().Pic(m).Mode() != Mode::Application) return false;
    return true;
  }
};

TEST_F(TulpMenuTest, ScreenAndKeys) {
  Menu({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/tulp_menu.txt"));
  EXPECT_EQ(Text(1, 1, 13), "Menu TULP    ");
  EXPECT_EQ(Text(2, 1, 11), "---------- ");
  EXPECT_EQ(Text(1, 60, 17), "<F1-F8> Module:1 ");
  EXPECT_EQ(Line(5), " < > Tulp Status            <N> gTulpCh: 0x00");
  Menu({"F4"});
  EXPECT_EQ(Text(1, 60, 16), "<F1-F8> Module:4");
  Menu({"Ctrl-F5"});  // read upper-cased: F8
  EXPECT_EQ(Text(1, 60, 16), "<F1-F8> Module:8");
  // With every module selected, the module field shows "*"; "n", "2", Enter then sets gTulpCh,
  // which row 5 echoes as 0x02.
  VSelMod(kVSelAll);
  Menu({"n", "2", "Enter"});
  EXPECT_EQ(Text(1, 60, 16), "<F1-F8> Module:*");
  EXPECT_EQ(G.gTulpCh, 2);
  EXPECT_EQ(Line(5), " < > Tulp Status            <N> gTulpCh: 0x02");
  EXPECT_TRUE(Seen("gTulpCh (0=N4mPgm 1=N4mMon 2=Q4mSdti 3=Q4mPcie)? 2"));

  // Upper and lower case can reach the same routine ("n" and "N"), and both "q" and Esc lead to
  // the re-detection.
  ExpectKeysReach(TulpMenuKeys(), {{"2", "redraw"},
                                   {"n", "SetTulpCh"},
                                   {"N", "SetTulpCh"},
                                   {"f", "Tulp_Menu4F"},
                                   {"G", "Tulp_MenuVE410"},
                                   {".", "Tulp_MenuGs"},
                                   {"*", "TulpManageBoard"},
                                   {" ", "TulpStatusList"},
                                   {"o", "Zulp_BL_Menu"},
                                   {plat::KeyCode(KeyF1), "tulp_menu::SelectModule"},
                                   {plat::KeyCode(KeyF8), "tulp_menu::SelectModule"},
                                   {plat::KeyCode(KeyCtrlF4), "tulp_menu::SelectModule"},
                                   {"M", "TulpSampleGrid"},
                                   {"d", "TulpPmaEdit"},
                                   {"X", "Tulp_ChkLinkAll"},
                                   {"l", "TulpLoopModA"},
                                   {"U", "Tulp_UartMenu"},
                                   {"c", "TulpConfig4Ch"},
                                   {"1", "TulpConfig10G"},
                                   {"q", "Tulp_DetectAll"},
                                   {plat::KeyCode(KeyEsc), "Tulp_DetectAll"},
                                   {"3", ""},
                                   {"E", ""},
                                   {plat::KeyCode(KeyF9), ""}});
}

TEST_F(TulpMenuTest, SampleGridWaitsForAKey) {
  Menu({"M"});
  // While the grid waits for its key, the title row is blank.
  EXPECT_EQ(Screen().At(4, 10).ch, 0xDA);
  EXPECT_EQ(Text(1, 1, 9), "         ");
  // "m" opens the grid again and "x" is the key it waits for; the menu then redraws and waits with
  // its title back.
  Menu({"m", "x"});
  EXPECT_EQ(Text(1, 1, 9), "Menu TULP");
}

// "*" opens the chip menu of the board type on module 0's board; whatever the menu left
// behind, and a board left in the debug mode at 320000 baud, every module's board is
// back in its application afterwards, and the module selection is the operator's.
TEST_F(TulpMenuTest, StarOpensTheMenuOfTheBoardTypeThenEveryBoardIsRedetected) {
  struct Case {
    std::string type;
    std::string title;
  } cases[] = {
      {"00", "N4M_4F/4R"},         {"01", "N4M_4F/4R"},       {"02", "N4M_4F2U GSxxxx"},
      {"03", "N4M_4F2S LMHxxx"},   {"04", "N4M_2S DS125VE410"}, {"05", "N4M_4F2U GSxxxx"},
      {"06", "N4M_4F2U Mxxxxx"},
  };
  // Every distinct title, so the check below proves that only the case's own menu was seen.
  const std::string titles[] = {"N4M_4F/4R", "N4M_4F2U GSxxxx", "N4M_4F2S LMHxxx", "N4M_2S DS125VE410",
                                "N4M_4F2U Mxxxxx"};
  for (const Case& c : cases) {
    // debug_fast is a bit per module: 0x04 sets bit 2, and the assert confirms that module 2's
    // board starts in debug mode.
    Unit("sdi.types = 0:" + c.type + "\nsdi.state.debug_fast = 0x04\n");
    ASSERT_EQ(Boards().Pic(2).Mode(), Mode::Debug);
    // "*" opens the chip menu, the first "Q" leaves it and the second leaves the TULP menu through
    // its re-detection.
    MenuToEnd({"*", "Q", "Q"});
    EXPECT_TRUE(Shown().empty()) << c.type << " no error line";
    for (const std::string& t : titles) EXPECT_EQ(Seen(t), c.title == t) << c.type << " " << t;
    EXPECT_TRUE(AllInApplication()) << c.type;
    // Unit selected module 0, so nMod must be back at 0 after the detection has walked the
    // modules.
    EXPECT_EQ(G.nMod, 0) << c.type;
  }
}

TEST_F(TulpMenuTest, StarOnABoardWithoutMenuShowsWhatDetectionFound) {
  struct Case {
    std::string scenario, result, desc;
  } cases[] = {
      {"sdi.types = 0:07\n", " Board detected RCmd", " T07_A1    Comp=10  BootLdr=03  FWRev=01.23"},
      {"sdi.types = 0:07\nsdi.state.debug = 0x01\n", " Exit debug 115K2 + Board detected",
       " T07_A1    Comp=10  BootLdr=03  FWRev=01.23"},
      {"sdi.boards = 0x7FE\n", " No Board Detected", " No Tulp Board Detected"},
  };
  for (const Case& c : cases) {
    Unit(c.scenario);
    // Stops at "Press any key to continue"; the second run below takes that wait with "x".
    Menu({"*"});
    EXPECT_EQ(Line(1), c.result);
    EXPECT_EQ(Line(2), c.desc);
    EXPECT_EQ(Line(4), "Press any key to continue");
    MenuToEnd({"*", "x", "Q"});
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(AllInApplication());
  }
}

TEST_F(TulpMenuTest, ChipKeysOpenTheirMenuWhetherOrNotABoardAnswers) {
  // 0x7FE clears bit 0, so module 0 has no board, and 0x80 leaves module 7's board in debug mode.
  Unit("sdi.boards = 0x7FE\nsdi.state.debug_fast = 0x80\n");
  VSelMod(3);
  MenuToEnd({".", "q", "G", "q", "q"});
  EXPECT_TRUE(Seen("N4M_4F2U GSxxxx"));
  EXPECT_TRUE(Seen("N4M_2S DS125VE410"));
  EXPECT_TRUE(Shown().empty());
  // The re-detection on "q" brings module 7's board back, although module 3 is the one selected.
  EXPECT_TRUE(Boards().Pic(7).Mode() == Mode::Application);
  EXPECT_EQ(G.nMod, 3);
}

TEST_F(TulpMenuTest, StatusListOfTheModulesBoards) {
  Unit("sdi.boards = 0x7FB\n");
  VSelMod(5);
  Menu({" "});
  EXPECT_EQ(Line(1), "Tulp Board Type (Return in Regular Mode)");
  // Colour 15 for the title; each board row uses 7 for its label, 10 for a board found and 14 for
  // none.
  EXPECT_EQ(Fg(1, 1), 15);
  EXPECT_EQ(Line(2), std::string(41, '-'));
  EXPECT_EQ(Line(3), "");
  const std::string board = "2U2S_A1   Comp=10  BL=03  FW=01.23  T05R01C10L03_0123";
  const char* labels[] = {" N4M-1 A: ", " N4M-1 B: ", " N4M-1 C: ", " N4M-1 D: ",
                          " N4M-2 A: ", " N4M-2 B: ", " N4M-2 C: ", " N4M-2 D: "};
  for (int i = 0; i < 8; ++i) {
    const int row = 4 + i;
    // 0x7FB clears bit 2, so only the third label, " N4M-1 C: ", shows no board.
    EXPECT_EQ(Line(row), labels[i] + (i == 2 ? std::string("No Tulp Board Detected") : board)) << i;
    EXPECT_EQ(Fg(row, 2), 7) << i;
    EXPECT_EQ(Fg(row, 11), i == 2 ? 14 : 10) << i;
  }
  EXPECT_EQ(Line(12), "");
  EXPECT_EQ(Line(13), "");
  EXPECT_EQ(Line(15), "Press any key to continue");
  EXPECT_EQ(G.nMod, 5) << "the operator's module stays selected";

  // The host board's links: one line, by the Tulp layer's detection.
  for (int ch : {2, 3}) {
    // Channels 2 and 3 are the host links (Q4mSdti and Q4mPcie), listed as one board line with the
    // long field names.
    G.gTulpCh = ch;
    Menu({" "});
    EXPECT_EQ(Line(4), std::string(ch == 2 ? " Q4MS: " : " Q4MP: ") +
                           "2U2S_A1   Comp=10  BootLdr=03  FWRev=01.23  T05R01C10L03_0123");
    EXPECT_EQ(Fg(4, 8), 10);
    EXPECT_EQ(Line(5), "");
    EXPECT_EQ(Line(7), "Press any key to continue");
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TulpMenuTest, ChannelKeysConfigureFourChannelsOfTheLinksBoard) {
  using B = Bytes;
  // The keys, the data of the one command 16 frame module 0's PIC accepted, and the digits echoed.
  struct Case {
    std::vector<std::string> keys;
    B sent;
    std::string digits;
  } cases[] = {
      {{"C", "3", "Enter", "0111", "Enter"}, {4, 0, 0x83, 3, 0x83, 3, 0x83, 3, 0x03, 3}, "0111"},
      {{"c", "3", "Enter", "1", "Enter"}, {4, 0, 0x03, 3, 0x03, 3, 0x03, 3, 0x83, 3}, "1000"},
      {{"C", "3", "Enter", "Enter"}, {4, 0, 0x83, 3, 0x83, 3, 0x83, 3, 0x83, 3}, "1111"},
      {{"C", "6", "Enter", "1a01", "Enter"}, {4, 0, 0x86, 6, 0x06, 6, 0x06, 6, 0x86, 6}, "1001"},
      {{"1"}, {4, 0, 0x95, 0x15, 0x95, 0x15, 0x95, 0x15, 0x95, 0x15}, "<1>"},
  };
  for (const Case& c : cases) {
    // A fresh unit for each case, so the PIC holds exactly one command 16 frame.
    Unit("");
    for (const std::string& k : c.keys) Press({k});
    MenuToEnd({"x", "Q"});
    ASSERT_EQ(Commands(16).size(), 1u) << c.keys[0];
    EXPECT_EQ(Commands(16)[0], c.sent) << c.keys[0];
    EXPECT_TRUE(Seen(c.digits)) << c.keys[0];
  }
  // The board of the link: the MON UART of module 3.
  Unit("");
  G.gTulpCh = 1;
  VSelMod(3);
  Tulp_ComIni(115200);  // as a detection leaves it: the boot sets up the PGM links only
  MenuToEnd({"1", "x", "Q"});
  // Module 3's board stores the same pair that the "1" case sends, while module 0's PIC gets no
  // command.
  EXPECT_EQ(Boards().Pic(3).ChannelConfig(3), (std::array<int, 2>{0x95, 0x15}));
  EXPECT_TRUE(Commands(16).empty());
  EXPECT_TRUE(Shown().empty());
}

// "L" loops the PGM UART of the selected module until a key, which it takes: with the
// echo plug every pass is good, under a count that grows at (1, 71).
TEST_F(TulpMenuTest, LoopTestOfModuleARunsUntilAKey) {
  Unit("sdi.loop = echo\n");
  VSelMod(2);
  Frames& frames = Frames::Install();
  rows_ = nullptr;
  errors_ = nullptr;
  // The key arrives one second into the loop, so the count passes several times before it.
  PressAt(NowMs() + 1000, "y");
  Menu({"L"});
  std::vector<std::string> counts;
  std::string lastLoop;
  for (const Frames::Shot& f : frames.shots) {
    if (!f.RowText(1).starts_with("Loop Test serial link on Module A")) continue;
    std::string n = f.RowText(1).substr(70);
    n.erase(n.find_last_not_of(' ') + 1);
    // Each shot redraws the count, so only changes are kept; they must run 0, 1, 2 and so on.
    if (counts.empty() || counts.back() != n) counts.push_back(n);
    lastLoop = f.RowText(3);
  }
  ASSERT_GE(counts.size(), 3u);
  for (size_t k = 0; k < counts.size(); ++k) EXPECT_EQ(counts[k], std::to_string(k));
  EXPECT_EQ(lastLoop.substr(0, 12), "064  All_Ok ");
  // Module 2 is module C: 100 bytes per pass on its PGM line, and nothing on module 0's line.
  EXPECT_EQ(Boards().CodecUart(2)->Line(0).Sent().size(), 100 * counts.size()) << "module C's PGM line";
  EXPECT_TRUE(Boards().CodecUart(0)->Line(0).Sent().empty());
  EXPECT_EQ(Text(1, 1, 9), "Menu TULP") << "the key ends the loop and is taken";
  EXPECT_EQ(Keys().Left(), 0u);
}

// The menu's own selector: the selected module on path 0 after "D" (the PMA editor gets
// it), 0 again after the status list; the bootloader menu works on it.
TEST_F(TulpMenuTest, TheMenusSelectorGoesToTheBootloaderMenuAndThePmaEditor) {
  VSelMod(3);
  Frames& frames = Frames::Install();
  rows_ = nullptr;
  errors_ = nullptr;
  // "D" and "q" visit the PMA editor, "O" and "Q" the bootloader menu, " " and "x" the status
  // list, then the bootloader menu again before the TULP menu is left.
  MenuToEnd({"D", "q", "O", "Q", " ", "x", "O", "Q", "Q"});
  std::vector<std::string> sx;
  std::string pmaModule;  // as the PMA editor showed it
  for (const Frames::Shot& f : frames.shots) {
    if (f.RowText(1).starts_with("Bootloader Menu")) {
      // Row 9, columns 58 to 68, hold the bootloader menu's "<S> Sx:" field; only changes are
      // kept.
      const std::string at = f.RowText(9).substr(57, 11);
      if (sx.empty() || sx.back() != at) sx.push_back(at);
    }
    if (f.RowText(1).substr(51, 19) == "<F1-F8> Module.....") pmaModule = f.RowText(1).substr(72, 1);
  }
  // With module 3 selected, Sx reads 0300 after the PMA editor and 0000 after the status list.
  EXPECT_EQ(sx, (std::vector<std::string>{"<S> Sx:0300", "<S> Sx:0000"}));
  EXPECT_EQ(pmaModule, "D") << "module 3, on the codec board's own path";
}

}  // namespace
