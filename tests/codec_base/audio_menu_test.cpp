// The audio menu of the codec modules and the monitor-output menu it opens: screens and
// keys, the record delay and phase on the base boards, the embedder registers, the
// selection word on the common port.
#include "codec_base/audio_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base/gpo_menu.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base/ucase_keys.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_base_boards.h"

namespace {

class AudioMenuTest : public CodecBaseTest {
 protected:
  // The simulated base boards are looked up in the simulator on every call rather than held in the
  // fixture.
  sim::CodecBaseBoards& Bases() { return *Sim().Find<sim::CodecBaseBoards>(); }
  // The last value the menu wrote to register index on base board 1 or 2.
  int Base(int board, int index) { return Bases().Written(board, index); }
  // Runs the audio menu on the keys until it returns. The list must end with a key that leaves the
  // menu, and the menu has to take every key pressed.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Tq27n_AudioMenu();
    EXPECT_EQ(Keys().Left(), 0u) << "every key was taken";
  }
  // The same for the monitor-output menu: it must return and take every key.
  void RunGpo(std::initializer_list<std::string> keys) {
    Press(keys);
    N4mBase_CfgGpoMenu();
    EXPECT_EQ(Keys().Left(), 0u) << "every key was taken";
  }
  // The selection word: common register 0xF1 is the high byte and 0xF0 the low byte. For example,
  // 0xD8 and 0x9E give 0xD89E.
  int Word() { return Mbx().CommonReg(0xF1) << 8 | Mbx().CommonReg(0xF0); }
};

TEST_F(AudioMenuTest, ScreenAndKeys) {
  // With no keys the menu throws at its first wait, so the screen and the writes made on entry can
  // be checked.
  Press({});
  EXPECT_THROW(Tq27n_AudioMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/audio_menu.txt"));
  // Each key is paired with the routine it reaches. An empty name means the key reaches none.
  ExpectKeysReach(AudioMenuKeys(), {{"m", "N4mBase_CfgGpoMenu"},
                                    {"M", "N4mBase_CfgGpoMenu"},
                                    {"I", "AudioTogglePhase"},
                                    {"e", "AudioAskReg"},
                                    {"D", "AudioAskReg"},
                                    {"0", "AudioLoop"},
                                    {"1", "AudioLoop"},
                                    {"L", "AudioLoadBaseBoards"},
                                    {"y", "AudioAskDelay"},
                                    {"+", "AudioStepDelay"},
                                    {"-", "AudioStepDelay"},
                                    {plat::KeyCode(KeyLeft), "AudioStepDelay"},
                                    {plat::KeyCode(kLeftAsUCase), "AudioStepDelay"},
                                    {plat::KeyCode(KeyRight), "AudioStepDelay"},
                                    {"a", "AudioAdjustPll"},
                                    {"Q", "AudioQuit"},
                                    {plat::KeyCode(KeyEsc), ""},
                                    {"x", ""}});
  // Entry: the test point on the selected module's board, 0x0C on every module, the
  // delay 0x81B with the phase-in flag on both boards.
  EXPECT_EQ(Base(1, 0xFF), 6);
  EXPECT_EQ(Base(2, 0xFF), 0);
  // Entry writes 0x0C to register 0x1004 (one byte wide) of all eight modules, present or not.
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Regs().Reg(m, 0x1004, 1), 0x0Cu) << m;
  for (int board : {1, 2}) {
    // The delay 0x81B is split over two indexes. The low byte 0x1B goes to index 9. The high byte
    // 0x08, ORed with the flag 0x80, goes to index 10 as 0x88.
    EXPECT_EQ(Base(board, 9), 0x1B) << board;
    EXPECT_EQ(Base(board, 10), 0x88) << board;
  }
}

TEST_F(AudioMenuTest, TheDelayKeysWriteBothBoardsAndThePhaseGoesOutWithTheNextWrite) {
  // Each row shows the delay in decimal, then the flag byte in hex. Entry shows 2075 with 80. Left
  // adds 10, giving 2085. "I" clears the flag to 00. "+" adds 1, giving 2086, which is 0x826. So
  // index 9 holds 0x26 and index 10 holds 0x08.
  Run({"Left", "I", "+", "q"});
  EXPECT_EQ(RowsStarting("Audio Menu"), (std::vector<std::string>{"Audio Menu   0207580", "Audio Menu   0208580",
                                                                  "Audio Menu   0208500", "Audio Menu   0208600"}));
  for (int board : {1, 2}) {
    EXPECT_EQ(Base(board, 9), 0x26) << board;
    EXPECT_EQ(Base(board, 10), 0x08) << board;
  }
  // Entry writes 0x88 again. "I" only changes the flag on the screen, so the flag reaches the
  // boards only with a later delay write.
  Run({"I", "q"});
  EXPECT_EQ(Base(1, 10), 0x88) << "\"I\" alone writes nothing";

  // Every case starts again from the entry delay 0x81B. "+" gives 0x81C and "-" gives 0x81A. Right
  // subtracts 10: 2065 is 0x811. An answer of 4660 is 0x1234, so the low byte is 0x34 and the high
  // byte is 0x12 | 0x80 = 0x92.
  struct Case {
    std::initializer_list<std::string> keys;
    int low, high;
  } cases[] = {
      {{"+", "q"}, 0x1C, 0x88},           {{"-", "q"}, 0x1A, 0x88},
      {{"Right", "q"}, 0x11, 0x88},       {{"Y", "4660", "Enter", "q"}, 0x34, 0x92},
      {{"Y", "Enter", "q"}, 0x1B, 0x88},  // an empty answer keeps the delay
  };
  for (const Case& c : cases) {
    Run(c.keys);
    EXPECT_EQ(Base(2, 9), c.low) << *c.keys.begin();
    EXPECT_EQ(Base(2, 10), c.high) << *c.keys.begin();
  }
  // The delay prompt stays on screen with the last answer typed.
  EXPECT_TRUE(Shown("Rec Delay? 4660"));
}

TEST_F(AudioMenuTest, EmbedderKeysWriteEveryPresentModule) {
  // The module mask 0x7F sets bits 0 to 6, so modules 0 to 6 are present and module 7 is not.
  Start("codec.modules = 0x7F");
  // A preset value on all eight modules shows which ones the menu wrote.
  for (int m = 0; m < 8; ++m) Regs().SetReg(m, 0x1810, 2, 0x7777);
  Run({"E", "Enter", "q"});
  for (int m = 0; m < 7; ++m) EXPECT_EQ(Regs().Reg(m, 0x1810, 2), 0u) << "an empty answer writes 0; " << m;
  EXPECT_EQ(Regs().Reg(7, 0x1810, 2), 0x7777u) << "the absent module keeps it";
  EXPECT_TRUE(Shown("Emb reg (hexa)? "));
  // Key "1" runs the loop over the modules, and module 3 afterwards holds 0x400 in register
  // 0x1810.
  Run({"1", "q"});
  EXPECT_EQ(Regs().Reg(3, 0x1810, 2), 0x400u);
  // Hex answers are taken in either case. "E" writes register 0x1810 and "D" writes register
  // 0x1814.
  Run({"E", "1f2", "Enter", "D", "aBc", "Enter", "q"});
  EXPECT_EQ(Regs().Reg(6, 0x1810, 2), 0x1F2u);
  EXPECT_EQ(Regs().Reg(6, 0x1814, 2), 0xABCu);
  Run({"0", "q"});
  EXPECT_EQ(Regs().Reg(0, 0x1810, 2), 0u);
  // "L" loads both base boards, and each shows 1 at index 0x0B.
  Run({"L", "q"});
  EXPECT_EQ(Base(1, 0x0B), 1);
  EXPECT_EQ(Base(2, 0x0B), 1);
}

TEST_F(AudioMenuTest, AAndQSelectTheModuleOfEntryAgain) {
  VSelMod(1);
  Run({"1", "A", "q", "q"});
  // The module selected before the menu opened is selected again on leaving, although the loop
  // changed the selection.
  EXPECT_EQ(G.nMod, 1);
  // The PLL phase steps went to module 1's board, not to that of module 7, which the
  // loop over the modules left selected.
  EXPECT_EQ(Base(1, 8), 3);
  // Board 2 got no PLL phase steps.
  EXPECT_EQ(Base(2, 8), 0);
  EXPECT_TRUE(Shown(" Adj Aud PLL Phase"));
}

TEST_F(AudioMenuTest, GpoScreenAndKeys) {
  // "!" reaches no routine, so the screen and the word are as they were on entry.
  RunGpo({"!", "q"});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/gpo_menu.txt"));
  ExpectKeysReach(GpoMenuKeys(), {{"q", "quit"},
                                  {plat::KeyCode(KeyEsc), "quit"},
                                  {"Z", "GpoSetType"},
                                  {"v", "GpoSetType"},
                                  {"X", "GpoSetType"},
                                  {"r", "GpoSetDirection"},
                                  {"P", "GpoSetDirection"},
                                  {"a", "GpoSetModule"},
                                  {"F", "GpoSetModule"},
                                  {"I", "GpoAskBit"},
                                  {"h", "GpoAskChannel"},
                                  {plat::KeyCode(KeyUp), "GpoStepChannel"},
                                  {plat::KeyCode(kDownAsUCase), "GpoStepChannel"},
                                  {plat::KeyCode(KeyLeft), "GpoStepBit"},
                                  {plat::KeyCode(KeyRight), "GpoStepBit"},
                                  {"G", ""},
                                  {"!", ""}});
  // The entry settings after a key that changes nothing.
  EXPECT_EQ(Word(), 0xD89E);
}

TEST_F(AudioMenuTest, GpoWordOfTheSettings) {
  struct Case {
    std::initializer_list<std::string> keys;
    int word;
    const char* text;  // at (1, 40)
  } cases[] = {
      {{"!"}, 0xD89E, "MonReg:  REC  ModD  Cnt =0158    Hex:D89E"},
      {{"P"}, 0x98A6, "MonReg:  PLY  ModD  Cnt =0166    Hex:98A6"},
      {{"Z"}, 0x589E, "MonReg:  REC  ModD  Cnt =0158    Hex:589E"},
      {{"V"}, 0x989E, "MonReg:  PLY  ModD  Cnt =0158    Hex:989E"},  // 2 x 0x4000 carries past bit 14
      {{"a"}, 0xC09E, "MonReg:  REC  ModA  Cnt =0158    Hex:C09E"},
      {{"F"}, 0xE89E, "MonReg:  REC  ModF  Cnt =0158    Hex:E89E"},
      {{"Up"}, 0xDC9E, "MonReg:  REC  ModD  Cnt =1182    Hex:DC9E"},
      {{"H", "31", "Enter"}, 0xDCA4, "MonReg:  REC  ModD  Cnt =1188    Hex:DCA4"},
      {{"H", "6", "Enter"}, 0xD8A6, "MonReg:  REC  ModD  Cnt =0166    Hex:D8A6"},
      {{"Right"}, 0xD87E, "MonReg:  REC  ModD  Cnt =0126    Hex:D87E"},
      // The ranges hold: bit 0 to 23, channel 0 to 31.
      {{"I", "0", "Enter", "Left"}, 0xDAFE, "MonReg:  REC  ModD  Cnt =0766    Hex:DAFE"},
      {{"Down"}, 0xD89E, "MonReg:  REC  ModD  Cnt =0158    Hex:D89E"},
      {{"I", "30", "Enter"}, 0xD81E, "MonReg:  REC  ModD  Cnt =0030    Hex:D81E"},
      {{"H", "40", "Enter", "Up"}, 0xDCA4, "MonReg:  REC  ModD  Cnt =1188    Hex:DCA4"},
  };
  for (const Case& c : cases) {
    // Each case runs the menu until its keys run out. The register word carries bit 15 on top of
    // the word shown. For example, shown 0x589E reads back as 0xD89E, while register 0xF0 equals
    // the shown low byte.
    Press(c.keys);
    EXPECT_THROW(N4mBase_CfgGpoMenu(), plat::KeysExhausted);
    const std::string what = *c.keys.begin();
    EXPECT_EQ(Word(), c.word | 0x8000) << what;
    EXPECT_EQ(Mbx().CommonReg(0xF0), c.word & 0xFF) << what;
    // The status text is 41 characters long, starting at row 1, column 40.
    EXPECT_EQ(Text(1, 40, 41), c.text) << what;
  }
  // The bit and channel fields at rows 8 and 9, column 23, as the last case left them.
  EXPECT_EQ(Text(8, 23, 5), "Bit19");
  EXPECT_EQ(Text(9, 23, 4), "Ch31") << "the last case: 40 kept at 31, Up stays there";
  // An answer of 30 for the bit is held at 23, the highest bit.
  Press({"I", "30", "Enter"});
  EXPECT_THROW(N4mBase_CfgGpoMenu(), plat::KeysExhausted);
  EXPECT_EQ(Text(8, 23, 5), "Bit23");
  EXPECT_EQ(Fg(8, 23), 14);
}

}  // namespace
