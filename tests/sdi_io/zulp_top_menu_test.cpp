// The "ZULP Top Menu": its screen, which routine each key reaches, the selector and the
// values it edits, and its channel configuration keys on the simulated boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "pic/sdi_detect.h"
#include "sdi_io/zulp_menus.h"
#include "sdi_io/zulp_top_menu.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "frames.h"
#include "zulp_support.h"

namespace {

using Config = std::array<int, 2>;
// A channel configuration pair as the simulated board records it. Both values are -1 when the
// board has received nothing for that channel.
constexpr Config kUnset{-1, -1};

// Fixture for the top menu; Sx_ starts at 0x0002 and is passed to Zulp_TopMenu, which writes its
// selector back to it, as the selector tests check.
class ZulpTopMenuTest : public ZulpTest {
 protected:
  // The menu on the selector with these keys, until they run out at its wait.
  void Menu(std::initializer_list<std::string> keys) {
    // The menu ends by plat::KeysExhausted at the first wait after the last key, so checks see the
    // screen of that moment and not the screen after quitting.
    UntilWait(keys, [this] { Zulp_TopMenu(Sx_); });
  }
  int Sx_ = 0x0002;
};

TEST_F(ZulpTopMenuTest, ScreenAndKeys) {
  Menu({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/zulp_top_menu.txt"));
  EXPECT_EQ(Text(1, 1, 13), "ZULP Top Menu");
  EXPECT_EQ(Fg(1, 1), 15);
  EXPECT_EQ(Text(1, 20, 46), "Sx_Gp:0   Mod:1 ModA-1   Sx_Udp:0   Sx_Brd:N4M");
  EXPECT_EQ(Text(4, 16, 6), "0x0002");
  // The update mode reads Latest at each opening; ValueKeys steps it from there.
  EXPECT_EQ(Text(6, 16, 15), "Latest         ");
  // 0x3FF has the low ten bits set, one for each simulated board position, and the rescan flag
  // below it reads 1.
  EXPECT_EQ(Text(9, 30, 3), "3FF");
  EXPECT_EQ(Text(10, 30, 1), "1");
  EXPECT_EQ(Text(17, 14, 15), "N4mTulp_Pic.dat");
  // Every editable value is drawn in colour 10, while the labels use 7 and the key letters 14.
  for (auto [row, col] : {std::pair{4, 16}, {4, 77}, {6, 16}, {9, 30}, {10, 30}, {17, 14}})
    EXPECT_EQ(Fg(row, col), 10) << row << "," << col;
  EXPECT_EQ(Fg(4, 2), 14) << "key letters";
  EXPECT_EQ(Fg(4, 6), 7);

  // Both cases of many letters reach one routine. Keys with an empty name must reach nothing: I,
  // 0, F9 and Shift-F10 here, even though the KEx menu gives 0 a routine.
  ExpectKeysReach(ZulpTopMenuKeys(), {{"x", "SetSelector"},
                                      {"X", "SetSelector"},
                                      {plat::KeyCode(KeyF1), "SelectZulpModule"},
                                      {plat::KeyCode(KeyF8), "SelectZulpModule"},
                                      {plat::KeyCode(KeyShiftF1), "SelectHostPort"},
                                      {plat::KeyCode(KeyShiftF2), "SelectHostPort"},
                                      {plat::KeyCode(KeyShiftF3), "SelectHostPort"},
                                      {" ", "redraw"},
                                      {plat::KeyCode(KeyShiftF4), "ToggleSfpPassThrough"},
                                      {plat::KeyCode(KeyShiftF5), "Zulp_N4m_TstIP"},
                                      {plat::KeyCode(KeyShiftF8), "Zulp_N4m_TstIP"},
                                      {plat::KeyCode(KeyShiftF9), "Zulp_RCmd_ChConfParam"},
                                      {"m", "NextUpdMode"},
                                      {"S", "Zulp_BrdList"},
                                      {"s", "Zulp_BrdList"},
                                      {"4", "Zulp_BrdList"},
                                      {"P", "SetPresencePattern"},
                                      {"e", "ToggleRescan"},
                                      {"R", "ToggleRescan"},
                                      {"o", "Zulp_BL_Menu"},
                                      {"V", "VerifyAllBoards"},
                                      {"k", "CheckAllBoards"},
                                      {"F", "UpdateAllBoards"},
                                      {"C", "ChConfBoard"},
                                      {"c", "ChConfBoard"},
                                      {"h", "ChConfHost4S"},
                                      {"A", "ChConfAllModules"},
                                      {"2", "ChConfAllModules"},
                                      {"d", "Zulp_VE410_Menu"},
                                      {"G", "Zulp_GS_Menu"},
                                      {"L", "Zulp_ChkLinkMenu"},
                                      {"l", "Zulp_ChkLoop"},
                                      {"?", "ChkPicFwFiles"},
                                      {"t", "SwitchPicList"},
                                      {"q", "quit"},
                                      {plat::KeyCode(KeyEsc), "quit"},
                                      {"I", ""},
                                      {"0", ""},
                                      {plat::KeyCode(KeyF9), ""},
                                      {plat::KeyCode(KeyShiftF10), ""}});
}

TEST_F(ZulpTopMenuTest, WithoutAListTheLoadSaysSoAndTheMenuOpens) {
  // Removing the default list makes the list load at the menu's opening fail. Its message gives
  // the path with backslashes, and the menu still draws.
  std::filesystem::remove(progDir_ + "/PIC/N4mTulp_Pic.dat");
  Menu({"x"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"Tulp_PIC_Version: \\PIC\\N4mTulp_Pic.dat File not found!"});
  EXPECT_EQ(Text(1, 1, 13), "ZULP Top Menu");
}

// Each case starts from a selector, types its keys and checks the value the menu ends with. The
// cases show F-keys putting their number less one in the second byte and clearing the lowest bit:
// 0x0003 with F1 gives 0x0002, and 0x1001 with F8 gives 0x0700. Shift-F1 to Shift-F3 give fixed
// values whatever the starting selector.
TEST_F(ZulpTopMenuTest, SelectorKeysWorkOnTheCallersSelector) {
  struct Case {
    int from;
    std::vector<std::string> keys;
    int to;
  } cases[] = {
      {0x0003, {"F1"}, 0x0002},        {0x1001, {"F8"}, 0x0700},       {0x0302, {"F3"}, 0x0202},
      {0x0702, {"Shift-F2"}, 0x1001},  {0x0702, {"Shift-F1"}, 0x0001}, {0x0200, {"Shift-F3"}, 0x0003},
      {0x0002, {"X", "1502", "Enter"}, 0x1502},
      {0x0702, {"x", "Enter"}, 0x0000},  // an empty answer, normalised
      {0x0023, {" "}, 0x0003},         // the UDP target cleared before every redraw
  };
  // Each case presses only its own keys, and the KeysExhausted it expects shows that every one of
  // them was taken.
  for (const Case& c : cases) {
    Sx_ = c.from;
    for (const std::string& k : c.keys) Press({k});
    EXPECT_THROW(Zulp_TopMenu(Sx_), plat::KeysExhausted);
    EXPECT_EQ(Sx_, c.to) << c.keys[0];
    // The screen shows the selector as 0x followed by four hex digits, so 0x1502 reads "0x1502".
    EXPECT_EQ(Text(4, 16, 6), "0x" + Hex(uint32_t(c.to), 4)) << c.keys[0];
  }
  // The caller gets it back when the menu is left.
  Sx_ = 0x0002;
  // F6 and then Esc: the menu returns normally instead of by exception, and the F6 choice (0x0502
  // from 0x0002) reaches the caller's variable.
  Press({"F6", "Esc"});
  Zulp_TopMenu(Sx_);
  EXPECT_EQ(Sx_, 0x0502);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpTopMenuTest, ValueKeys) {
  // Stepping from Latest: one M gives Default, two give Latest Released, and three come back to
  // Latest, so the mode cycles through three values.
  Menu({"M"});
  EXPECT_EQ(Text(6, 16, 15), "Default        ");
  Menu({"m", "M"});
  EXPECT_EQ(Text(6, 16, 15), "Latest Released");
  Menu({"M", "M", "M"});
  EXPECT_EQ(Text(6, 16, 15), "Latest         ") << "every opening starts at 0";

  // E and r both toggle the global flag. The fixture does not reset it between openings, so the
  // second call turns it back on.
  Menu({"E"});
  EXPECT_EQ(G.gTulpRescan, 0);
  EXPECT_EQ(Text(10, 30, 1), "0");
  Menu({"r"});
  EXPECT_EQ(G.gTulpRescan, 1);
  EXPECT_EQ(Text(10, 30, 1), "1");

  // The pattern is read as hex, so 1F3 gives 0x1F3. An empty answer gives 0, shown as three zero
  // digits.
  Menu({"P", "1F3", "Enter"});
  EXPECT_EQ(G.gTulpPresence, 0x1F3);
  EXPECT_EQ(Text(9, 30, 3), "1F3");
  Menu({"p", "Enter"});
  EXPECT_EQ(G.gTulpPresence, 0);
  EXPECT_EQ(Text(9, 30, 3), "000");
  EXPECT_TRUE(Seen(" Tulp Presence Bit Pattern"));
}

// Each case sets the loop flag, toggles it once and checks the flag, its three-digit display and
// register 0x1034 of all eight modules. Only 0 becomes 3, while 3, -1 and 1 all become 0.
TEST_F(ZulpTopMenuTest, ShiftF4SwitchesThePassThroughOfEveryModulesCores) {
  struct Case {
    int before, after;
  } cases[] = {{0, 3}, {3, 0}, {-1, 0}, {1, 0}};
  for (const Case& c : cases) {
    G.gSfpTestLoop = c.before;
    Menu({"Shift-F4"});
    EXPECT_EQ(G.gSfpTestLoop, c.after) << c.before;
    EXPECT_EQ(Text(4, 77, 3), c.after == 3 ? "003" : "000");
    for (int m = 0; m < 8; ++m)
      EXPECT_EQ(Sim().Find<sim::CodecRegs>()->Reg(m, 0x1034, 1), uint32_t(c.after)) << c.before << " " << m;
  }
  EXPECT_TRUE(Shown().empty());
}

// T switches to the test list and reloads it, counting two entries, and t switches back to the
// default list with one entry. From any other list name the key goes to the default list, not to
// the test list.
TEST_F(ZulpTopMenuTest, PicListKeyAlternatesTheListsAndReloads) {
  WriteList("N4mTulp_Pic_Tst.dat", {"T05R01C10L03_0124", "T05R01C10L03_0125"});
  Menu({"T"});
  EXPECT_EQ(G.gPicListFin, "N4mTulp_Pic_Tst.dat");
  EXPECT_EQ(Text(17, 14, 19), "N4mTulp_Pic_Tst.dat");
  EXPECT_EQ(G.gPicFwCount, 2);
  Menu({"t"});
  EXPECT_EQ(G.gPicListFin, "N4mTulp_Pic.dat");
  EXPECT_EQ(G.gPicFwCount, 1);
  G.gPicListFin = "Other.dat";
  WriteList("Other.dat", {});
  Menu({"T"});
  EXPECT_EQ(G.gPicListFin, "N4mTulp_Pic.dat");
  EXPECT_EQ(G.gPicFwCount, 1);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpTopMenuTest, OneBoardsChannels) {
  // Board 0 with rate 3 and the answers 0, 0 and F: channels 0 to 3 get 0x83 and 0x03, and channel
  // 4 stays unset.
  Menu({"C", "3", "Enter", "0", "Enter", "0", "Enter", "F", "Enter"});
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Boards().Pic(0).ChannelConfig(ch), (Config{0x83, 0x03})) << ch;
  EXPECT_EQ(Boards().Pic(0).ChannelConfig(4), kUnset);
  EXPECT_TRUE(Seen(" TulpCh Disable Rx Pattern 0=on 1=dis"));

  // Bit k of each mask is channel k; "c" asks no masks.
  Sx_ = 0x1502;
  // Masks 1, 2 and 4 each touch one channel of board 5. Channel 0 gets 0x10 added to its first
  // value, channel 1 gets 0x10 added to its second value, and channel 2 gets 0x80 added to its
  // first value, all on the base value 0x05.
  Menu({"C", "5", "Enter", "1", "Enter", "2", "Enter", "4", "Enter"});
  EXPECT_EQ(Boards().Pic(5).ChannelConfig(0), (Config{0x15, 0x05}));
  EXPECT_EQ(Boards().Pic(5).ChannelConfig(1), (Config{0x05, 0x15}));
  EXPECT_EQ(Boards().Pic(5).ChannelConfig(2), (Config{0x85, 0x05}));
  rows_->rows.clear();
  Sx_ = 0x0302;
  // Play pattern 3 covers channels 0 and 1, so channel 0 gets 0x82 and channel 2 the plain rate
  // 0x02.
  Menu({"c", "2", "Enter", "3", "Enter"});
  EXPECT_EQ(Boards().Pic(3).ChannelConfig(0), (Config{0x82, 0x02}));
  EXPECT_EQ(Boards().Pic(3).ChannelConfig(2), (Config{0x02, 0x02}));
  EXPECT_FALSE(Seen("Disable"));
  EXPECT_TRUE(Seen(" Rx/Tx mode 0=A 1=SD 2=1G5 3=3G 4=6G 5=10G 6=12G 7=12G5"));
  EXPECT_TRUE(Seen(" TulpCh Play Pattern 0=in 1=out"));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpTopMenuTest, ABoardThatDoesNotAnswerIsConfiguredNot) {
  Unit("sdi.boards = 0x5FD");  // no board on the 4S port nor on module 1's link
  // Frames records every drawn frame, so the short-lived message on row 24 can be checked with its
  // foreground 15 on background 12.
  Frames& frames = Frames::Install();
  rows_ = nullptr;
  errors_ = nullptr;
  Sx_ = 0x0002;
  const int64_t before = NowMs();
  // H finds no answer on the 4S port. It asks nothing, keeps the selector, and holds its message
  // for at least a second.
  Menu({"H"});
  EXPECT_EQ(Sx_, 0x0002) << "the selector of before";
  EXPECT_EQ(Text(4, 16, 6), "0x0002");
  EXPECT_EQ(Row(20), std::string(80, ' ')) << "no prompt";
  EXPECT_GE(NowMs() - before, 1000);
  bool shown = false;
  for (const Frames::Shot& s : frames.shots)
    if (s.RowText(24).substr(1, 42) == std::string(" ") + kDetNoneDesc && s.At(24, 2).fg == 15 &&
        s.At(24, 2).bg == 12)
      shown = true;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Boards().Pic(9).Accepted().empty());

  // Selector 0x0102 targets module 1's link, which is also missing, so C shows no prompt and board
  // 1's channel 0 stays unset.
  Sx_ = 0x0102;
  Menu({"C"});
  EXPECT_EQ(Row(20), std::string(80, ' '));
  EXPECT_EQ(Boards().Pic(1).ChannelConfig(0), kUnset);
}

TEST_F(ZulpTopMenuTest, HostFourSPortChannelsAndTheSelectorPutBack) {
  // Rate 5 with masks 3, 2 and 4 on board 9: channels 0 and 1 get 0x15 first, channel 1 also gets
  // 0x15 second, channel 2 gets 0x85, and channel 3 stays at plain 0x05. The selector ends back at
  // 0x0002, and board 0 is untouched.
  Menu({"H", "5", "Enter", "3", "Enter", "2", "Enter", "4", "Enter"});
  EXPECT_EQ(Sx_, 0x0002);
  EXPECT_EQ(Boards().Pic(9).ChannelConfig(0), (Config{0x15, 0x05}));
  EXPECT_EQ(Boards().Pic(9).ChannelConfig(1), (Config{0x15, 0x15}));
  EXPECT_EQ(Boards().Pic(9).ChannelConfig(2), (Config{0x85, 0x05}));
  EXPECT_EQ(Boards().Pic(9).ChannelConfig(3), (Config{0x05, 0x05}));
  EXPECT_EQ(Boards().Pic(0).ChannelConfig(0), kUnset);
  EXPECT_TRUE(Seen(" DisRxPat 0=on 1=dis"));
  rows_->rows.clear();
  // h asks only rate and play pattern, with shorter prompts than the board key. Rate 1 with F
  // gives channel 1 the pair 0x81 and 0x01.
  Menu({"h", "1", "Enter", "F", "Enter"});
  EXPECT_EQ(Boards().Pic(9).ChannelConfig(1), (Config{0x81, 0x01}));
  EXPECT_FALSE(Seen("DisRxPat"));
  EXPECT_TRUE(Seen(" PlayPat  0=in 1=out"));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpTopMenuTest, EveryModulesChannels) {
  // An empty rate takes the bracketed default 3. With play pattern 0F, modules 0 to 3 get 0x83 and
  // modules 4 to 7 get 0x03 on every channel.
  Menu({"a", "Enter", "0F", "Enter"});
  for (int m = 0; m < 8; ++m)
    for (int ch = 0; ch < 4; ++ch)
      EXPECT_EQ(Boards().Pic(m).ChannelConfig(ch), (m < 4 ? Config{0x83, 0x03} : Config{0x03, 0x03})) << m << ch;
  EXPECT_FALSE(Seen("Force Update"));
  EXPECT_FALSE(Seen("Enable Pattern"));
  EXPECT_TRUE(Seen(" Rx/Tx mode 0=A 1=SD 2=1G5 3=3G 4=6G 5=10G 6=12G 7=12G5 [3] ? "));

  // "A" asks force and enable pattern; an empty play pattern plays out everywhere.
  Unit("");
  // With 5 among the answers, only modules 0 and 2 (bits 0 and 2) get channel 3 set, to 0xC2 and
  // 0x02. The other modules stay unset.
  Menu({"A", "1", "Enter", "5", "Enter", "2", "Enter", "Enter"});
  for (int m = 0; m < 8; ++m)
    EXPECT_EQ(Boards().Pic(m).ChannelConfig(3), (m == 0 || m == 2 ? Config{0xC2, 0x02} : kUnset)) << m;

  // "2": channels 0 and 1 only.
  Unit("");
  // Rate 4 with FF gives channel 1 of all eight modules 0x84 and 0x04, and channel 2 stays unset.
  Menu({"2", "4", "Enter", "FF", "Enter"});
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Boards().Pic(m).ChannelConfig(1), (Config{0x84, 0x04})) << m;
    EXPECT_EQ(Boards().Pic(m).ChannelConfig(2), kUnset) << m;
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpTopMenuTest, ShiftF9SetsTheParametersOfChannelsTwoAndThree) {
  Sx_ = 0x0402;
  // On selector 0x0402, Shift-F9 writes fixed nine-value parameter sets to channels 2 and 3 of
  // board 4 and leaves channel 1 unset.
  Menu({"Shift-F9"});
  EXPECT_EQ(Boards().Pic(4).ChannelParams(2), (std::array<int, 9>{0x77, 0x61, 0xFF, 0, 0, 0x65, 0x10, 0, 0}));
  EXPECT_EQ(Boards().Pic(4).ChannelParams(3), (std::array<int, 9>{0x77, 0x73, 0xFE, 0, 0, 0x14, 0x04, 0, 0}));
  EXPECT_EQ(Boards().Pic(4).ChannelParams(1)[0], -1);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpTopMenuTest, MenusOfLaterKeysAreReachedAndTheMenuComesBack) {
  G.gNmmBrdCache = 1;
  // The bootloader menu left at once, each loop check ended by a key at its first look,
  // the GS menu left by "q".
  Menu({"O", "Q", "L", "x", "l", "x", "G", "q"});
  EXPECT_TRUE(Seen("Bootloader Menu"));
  EXPECT_TRUE(Seen("Check TULP link (N4M-1 only -> loop AB, CD, MM)"));
  EXPECT_TRUE(Seen("Check RX-TX Loop on TULP link          Sx = 0x0002"));
  EXPECT_TRUE(Seen("ZULP GS Menu")) << "G opened it, q left it";
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Text(1, 1, 13), "ZULP Top Menu");
  EXPECT_EQ(Text(4, 16, 6), "0x0002");
}

TEST_F(ZulpTopMenuTest, DOpensTheVe410MenuOnTheRetimerAtBus0Address30) {
  G.gNmmBrdCache = 1;
  // Q leaves the VE410 menu. The menu is opened with selector 0x0002, I2C bus 0 and address 0x30,
  // and the codec board flag goes from 1 to 0 after it.
  Menu({"D", "Q"});
  EXPECT_TRUE(Seen("ZULP VE410 Menu"));
  EXPECT_TRUE(Seen(" <X> Sx value: 0x0002 "));
  EXPECT_TRUE(Seen(" <B> I2C Bus:  0x00 "));
  EXPECT_TRUE(Seen(" <A> I2C Add:  0x30 "));
  EXPECT_EQ(G.gNmmBrdCache, 0) << "the codec boards released after the VE410 menu";
  EXPECT_EQ(Text(1, 1, 13), "ZULP Top Menu");
}

}  // namespace
