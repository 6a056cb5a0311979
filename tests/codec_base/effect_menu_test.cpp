// The effect menu of the codec modules (the mix and wipe stage of their channels) and
// menu 2022: screens and keys, the mix tables and settings loaded at entry, the settings
// each key writes and where.
#include "codec_base/effect_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/numtext.h"
#include "codec_base/menu_2022.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base/ucase_keys.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_mix.h"
#include "sim/codec_video.h"

namespace {

// Offsets inside one channel's mix block, read and written through Mix and SetMix. Entry loads
// 0x80 into kLevel, so a Level test that expects 0x80 shows that key left the level alone.
constexpr uint32_t kColour = 0x08, kCtrl = 0x2C, kLevel = 0x30, kWipe = 0x34;

class EffectMenuTest : public CodecBaseTest {
 protected:
  // Register r of the mix block of channel c of module m.
  uint32_t Mix(int m, int c, uint32_t r) { return Regs().Reg(m, 0x20C0 + uint32_t(c) * 0x800 + r, 4); }
  // A channel's block starts at 0x20C0 plus 0x800 per channel. For example, kWipe of channel 2 is
  // at 0x20C0 + 0x1000 + 0x34 = 0x30F4.
  void SetMix(int m, int c, uint32_t r, uint32_t v) { Regs().SetReg(m, 0x20C0 + uint32_t(c) * 0x800 + r, 4, v); }
  // Each call re-enters the menu, so the entry loads run again before the keys. Callers end the
  // keys with "q", so the menu returns instead of throwing KeysExhausted.
  void Run(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) Keys().Type(k);
    Tq27n_EffectMenu();
    // If the menu quit early, or left a key unread, keys remain and this check fails.
    EXPECT_EQ(Keys().Left(), 0u) << "every key was taken";
  }
};

TEST_F(EffectMenuTest, ScreenAndKeys) {
  // With no keys queued, the menu draws its entry screen and throws when it asks for the first
  // key, so the snapshot holds the entry screen.
  EXPECT_THROW(Tq27n_EffectMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/effect_menu.txt"));
  // Each key is paired with the routine it reaches; an empty name means no routine. Several keys
  // share one routine, which then tells them apart, as the tests below show.
  ExpectKeysReach(EffectMenuKeys(), {{"z", "EffectAllMain"},
                                     {"X", "EffectAll"},
                                     {"m", "EffectAll"},
                                     {"q", "quit"},
                                     {"Q", "quit"},
                                     {plat::KeyCode(KeyF1), "EffectSelectModule"},
                                     {plat::KeyCode(KeyF8), "EffectSelectModule"},
                                     {plat::KeyCode(KeyCtrlF4), "EffectSelectModule"},
                                     {"i", "EffectIntMixReg"},
                                     {"W", "EffectWrite32"},
                                     {"t", "EffectTestPoint"},
                                     {"P", "EffectIniG"},
                                     {"r", "EffectIniG"},
                                     {"Y", "EffectColourRef"},
                                     {"a", "EffectSet"},
                                     {"B", "EffectSet"},
                                     {"h", "EffectSet"},
                                     {"V", "EffectSet"},
                                     {"0", "EffectSelectChannel"},
                                     {"3", "EffectSelectChannel"},
                                     {plat::KeyCode(KeyUp), "EffectStepK"},
                                     {plat::KeyCode(kUpAsUCase), "EffectStepK"},
                                     {plat::KeyCode(KeyDown), "EffectStepK"},
                                     {plat::KeyCode(KeyCtrlUp), "EffectStepK"},
                                     {plat::KeyCode(KeyCtrlDown), "EffectStepK"},
                                     {plat::KeyCode(KeyLeft), "EffectStepP"},
                                     {plat::KeyCode(KeyRight), "EffectStepP"},
                                     {plat::KeyCode(KeyCtrlLeft), "EffectStepP"},
                                     {plat::KeyCode(KeyDel), "EffectStepP"},
                                     {plat::KeyCode(KeyCtrlRight), "EffectStepP"},
                                     {plat::KeyCode(KeyShiftF1), "EffectStepP"},
                                     {plat::KeyCode(KeyHome), "EffectHome"},
                                     {plat::KeyCode(kHomeAsUCase), "EffectHome"},
                                     {plat::KeyCode(KeyEnd), "EffectEnd"},
                                     {plat::KeyCode(KeyEsc), ""},
                                     {plat::KeyCode(KeyF9), ""},
                                     {"4", ""}});
  // Entry: every channel of every module loaded, the last module shown.
  sim::CodecMix::Table table;
  // The expected table holds 0x100 in every entry except entry 0 (0) and entry 63 (0x200).
  table.fill(0x100);
  table[0] = 0;
  table[63] = 0x200;
  // All 8 modules by 4 channels, 32 channels in all, must match after one entry.
  for (int m = 0; m < 8; ++m)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(Sim().Find<sim::CodecMix>()->MixTable(m, c), table) << m << c;
      EXPECT_EQ(Mix(m, c, kLevel), 0x80u) << m << c;
      EXPECT_EQ(Mix(m, c, kColour), 0x06464384u) << m << c;
      EXPECT_EQ(Mix(m, c, kCtrl), 0x10u) << m << c;
    }
  EXPECT_EQ(G.nMod, 7);
}

TEST_F(EffectMenuTest, LevelAndWipeKeysStopAtTheirRanges) {
  // The mask 0x80 has only bit 7 set, which matches module 7, the one the cases read.
  Start("codec.modules = 0x80");  // one module: the table loads of each entry take long
  struct Case {
    std::vector<std::string> keys;
    uint32_t k, p;
  } cases[] = {
      {{"Up", "Up", "Down", "Ctrl-Up", "Ctrl-Down", "Ctrl-Down"}, 0x80 + 1 - 10, 0x80},
      {{"Home"}, 0, 0x80},  // no wipe: Home and End move the level
      {{"B", "End"}, 0x100, 0x80},
      {{"End", "Up"}, 0x100, 0x80},
      {{"End", "Ctrl-Up"}, 0x100, 0x80},
      {{"Home", "Down"}, 0, 0x80},
      {{"Home", "Ctrl-Down"}, 0, 0x80},
      {{"H", "End"}, 0x80, 0x7FF},
      {{"V", "End", "Home"}, 0x80, 0},
      {{"Left", "Left", "Right"}, 0x80, 0x81},
      {{"Ctrl-Left", "Del"}, 0x80, 0x80 + 40},  // upper-cased, Delete reads as Ctrl-Left
      {{"Ctrl-Right", "Shift-F1"}, 0x80, 0x80 - 40},
      {{"H", "End", "Left"}, 0x80, 0x7FF},
      {{"H", "End", "Ctrl-Left"}, 0x80, 0x7FF},
      {{"H", "Home", "Right"}, 0x80, 0},
      {{"H", "Home", "Ctrl-Right"}, 0x80, 0},
  };
  // Each case starts from the entry values, because Run re-enters the menu.
  for (const Case& c : cases) {
    std::vector<std::string> keys = c.keys;
    keys.push_back("q");
    Run(keys);
    // This labels a failure by its first key and key count, for example "Up x 6".
    const std::string what = c.keys[0] + " x " + std::to_string(c.keys.size());
    EXPECT_EQ(Mix(7, 0, kLevel), c.k) << what;
    EXPECT_EQ(Mix(7, 0, kWipe), c.p) << what;
    // Row 12 at column 72 shows the level in 3 digits, and row 14 the wipe in 4, both matching the
    // registers.
    EXPECT_EQ(Text(12, 72, 3), StrZ(int32_t(c.k), 3)) << what;
    EXPECT_EQ(Text(14, 72, 4), StrZ(int32_t(c.p), 4)) << what;
  }
}

TEST_F(EffectMenuTest, EffectKeysAndTheColourReferenceGoToTheShownChannel) {
  Run({"H", "q"});
  // H sets bit 2 (4) on top of the entry's bit 4 (16). The header shows bit 2 as EnW and bit 4 as
  // EnRef.
  EXPECT_EQ(Mix(7, 0, kCtrl), 4u + 16u);
  EXPECT_EQ(Text(1, 29, 24), "EnW:1   EnVW:0   EnRef:1");
  Run({"V", "q"});
  // V also sets bit 3 (8), which is shown as EnVW.
  EXPECT_EQ(Mix(7, 0, kCtrl), 4u + 8u + 16u);
  Run({"A", "q"});
  // A clears the whole control word, including the bit 4 loaded at entry.
  EXPECT_EQ(Mix(7, 0, kCtrl), 0u);
  // Taken as typed: 1100 overlaps the field of U.
  Run({"Y", "1100", "Enter", "400", "Enter", "900", "Enter", "q"});
  // 1100 << 20 | 400 << 10 | 900 = 0x44C00000 + 0x64000 + 0x384 = 0x44C64384. A Y above 1023 is
  // not clipped to 10 bits.
  EXPECT_EQ(Mix(7, 0, kColour), 0x44C64384u);
  EXPECT_EQ(Text(1, 56, 24), "Y:1100   U:0400   V:0900");
  EXPECT_TRUE(Shown("Uref (10-bit):? 400"));
  Run({"Y", "5", "Enter", "Enter", "Enter", "q"});
  // Only Y changes, from 1100 to 5. U 400 and V 900 are also the values the entry loads.
  EXPECT_EQ(Mix(7, 0, kColour), (5u << 20 | 400u << 10 | 900u)) << "empty answers keep U and V";
}

TEST_F(EffectMenuTest, ZXAndMWriteEveryChannelOfEveryModuleTheOtherKeysOnlyTheShownOne) {
  struct Case {
    std::vector<std::string> keys;
    int module, channel;  // the one channel written; -1: all of them
    uint32_t k, ctrl;
  } cases[] = {
      {{"Z"}, -1, -1, 0, 16},      {{"X"}, -1, -1, 0x100, 0}, {{"M"}, -1, -1, 0x80, 0},
      {{"2", "A"}, 7, 2, 0x80, 0}, {{"F3", "Up"}, 2, 0, 0x81, 16}, {{"j"}, 7, 0, 0x80, 16},
      {{"F9"}, 7, 0, 0x80, 16},  // a key without an entry writes all the same
  };
  for (const Case& c : cases) {
    // 0x555 marks the untouched channels. Every write by these keys sets the wipe to 0 (all
    // channels) or to 0x80 (one channel).
    for (int m = 0; m < 8; ++m)
      for (int ch = 0; ch < 4; ++ch) SetMix(m, ch, kWipe, 0x555);
    std::vector<std::string> keys = c.keys;
    keys.push_back("q");
    Run(keys);
    for (int m = 0; m < 8; ++m)
      for (int ch = 0; ch < 4; ++ch) {
        const bool written = c.module < 0 || (m == c.module && ch == c.channel);
        // Z, X and M write level, control and a zero wipe to all 32 channels. "2" selects channel
        // 2 of module 7, and F3 selects module index 2 with channel 0. Keys j and F9 still write
        // the shown channel with the entry values.
        EXPECT_EQ(Mix(m, ch, kWipe), written ? (c.module < 0 ? 0u : 0x80u) : 0x555u) << c.keys[0] << m << ch;
        if (written) {
          EXPECT_EQ(Mix(m, ch, kLevel), c.k) << c.keys[0] << m << ch;
          EXPECT_EQ(Mix(m, ch, kCtrl), c.ctrl) << c.keys[0] << m << ch;
        }
      }
  }
  // The screen counts modules from 1, so "8" is index 7.
  EXPECT_EQ(Text(1, 16, 1), "8") << "the keys of every module leave the last one selected";
}

TEST_F(EffectMenuTest, PromptKeys) {
  Regs().SetReg(7, 0x18D4, 4, 0x77);
  Run({"I", "Enter", "q"});
  EXPECT_EQ(Regs().Reg(7, 0x18D4, 4), 0x77u) << "an empty answer writes nothing";
  Run({"I", "5", "Enter", "q"});
  EXPECT_EQ(Regs().Reg(7, 0x18D4, 4), 5u);
  EXPECT_EQ(Regs().Reg(6, 0x18D4, 4), 0u);
  EXPECT_TRUE(Shown("Int Mix Reg 0x18D4 (0=Siter Mod, 1=Int Mix Sgl Ch, 5=Int Mix Dual Ch)? 5"));

  Run({"W", "1234", "Enter", "aBcD", "Enter", "q"});
  // W reads both answers as hex in either case: address 0x1234 and data 0xABCD.
  EXPECT_EQ(Regs().Reg(7, 0x1234, 4), 0xABCDu);
  Run({"W", "1238", "Enter", "Enter", "q"});
  EXPECT_EQ(Regs().Reg(7, 0x1238, 4), 0u) << "an empty answer ends the command";
  EXPECT_TRUE(Shown("Data for write (hexa)? "));
  EXPECT_EQ(Trimmed(Row(21)), "") << "the screen cleared after the prompts";

  // "T" is the video menu's test-point selection, on the module shown.
  Run({"T", "14", "Enter", "2b", "Enter", "7", "Enter", "q"});
  // The first answer, 14, lands in byte register 0x1004, and the third, 7, in 0x187C; the second
  // answer is not checked.
  EXPECT_EQ(Regs().Reg(7, 0x1004, 1), 14u);
  EXPECT_EQ(Regs().Reg(7, 0x187C, 1), 7u);

  sim::CodecVideo& video = *Sim().Find<sim::CodecVideo>();
  G.gOutNewStd = 4;  // a standard the generators know
  // Errors are cleared so the final check covers only the P and R starts.
  log_->ClearErrors();
  Run({"P", "q"});
  ASSERT_EQ(video.Starts(3).size(), 1u);
  // P starts generator 3 with direction 1, and R starts it with direction 0; each start is
  // appended to Starts(3).
  EXPECT_EQ(video.Starts(3).back().direction, 1);
  Run({"R", "q"});
  ASSERT_EQ(video.Starts(3).size(), 2u);
  EXPECT_EQ(video.Starts(3).back().direction, 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(EffectMenuTest, Menu2022ScreenAndKeys) {
  EXPECT_THROW(Tq27n_Menu2022(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/menu_2022.txt"));
  ExpectKeysReach(Menu2022Keys(), {{plat::KeyCode(KeyF1), "Menu2022SelectModule"},
                                   {plat::KeyCode(KeyF8), "Menu2022SelectModule"},
                                   {plat::KeyCode(KeyCtrlF5), "Menu2022SelectModule"},
                                   {"d", "Menu2022Debug"},
                                   {"D", "Menu2022Debug"},
                                   {"z", "Menu2022Reinit"},
                                   {"q", "quit"},
                                   {"Q", "quit"},
                                   {plat::KeyCode(KeyEsc), "quit"},
                                   {plat::KeyCode(KeyF9), ""},
                                   {"x", ""}});
  // F3 selects module index 2, shown as "Module:3". D asks "Data?", and the menu then throws
  // waiting for the next key.
  Press({"F3", "Z", "D", "12", "Enter"});
  EXPECT_THROW(Tq27n_Menu2022(), plat::KeysExhausted);
  EXPECT_EQ(G.nMod, 2);
  EXPECT_EQ(Text(1, 60, 16), "<F1-F8> Module:3");
  EXPECT_TRUE(Shown("Data? 12"));
  // Module -1 is shown as "*". The queued "q" lets the menu return normally.
  VSelMod(-1);
  Press({"q"});
  Tq27n_Menu2022();
  EXPECT_EQ(Text(1, 60, 16), "<F1-F8> Module:*");
}

}  // namespace
