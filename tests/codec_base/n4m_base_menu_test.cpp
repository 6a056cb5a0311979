// The codec base board menu: its screen, which routine each key reaches, the module and
// board-select values, the power keys, the test point, the on-screen display keys, the
// detection and the information loop.
#include "codec_base/n4m_base_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/n4m_base.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_base_boards.h"
#include "sim/codec_module_pics.h"
#include "sim/codec_osd.h"
#include "sim/codec_split_fifo.h"
#include "sim/vsc_switch.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The menu loops on keys, so each helper queues keys first and then enters it from the top.
// Globals in G and the simulated hardware keep their state from one call to the next.
class N4mBaseMenuTest : public CodecBaseTest {
 protected:
  // The menu until the keys run out, with its screen as it was at the last wait.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    // When the queued keys run out, the menu throws KeysExhausted. The test leaves the menu that
    // way and sees the screen as it stood at the last wait.
    EXPECT_THROW(N4mBase_Menu(), plat::KeysExhausted);
  }
  // Unlike RunUntilWait, the keys given here must end in a quit key, so that N4mBase_Menu returns
  // normally.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    N4mBase_Menu();
  }
  sim::ModulePic& Pic(int m) { return Sim().Find<sim::CodecModulePics>()->Pic(m); }
  // What every module's PIC took since the last call, once the lines are idle.
  std::vector<Bytes> Received() {
    // Advances the simulated clock far enough for the serial transfers to each PIC to finish
    // before their buffers are read.
    Clock().Advance(20000000);
    std::vector<Bytes> out;
    // Clearing each PIC's buffer after reading it means the next call returns only the bytes sent
    // in between.
    for (int m = 0; m < 8; ++m) {
      out.push_back(Pic(m).Received());
      Pic(m).ClearReceived();
    }
    return out;
  }
};

// Keys that differ only in case, such as "G" and "g", reach the same routine name here. The
// genlock test below shows that the two still behave differently.
TEST_F(N4mBaseMenuTest, ScreenAndKeys) {
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/n4m_base_menu.txt"));
  ExpectKeysReach(N4mBaseMenuKeys(), {{"3", "N4mTcInsTest"},
                                      {"2", "Tq27n_Split12GMenu"},
                                      {"#", "InitOsdAll"},
                                      {"y", "OsdCharSet"},
                                      {"Y", "OsdCharSet"},
                                      {"*", "OsdChNbr"},
                                      {".", "Tulp_GsEditMenu"},
                                      {"!", "IoBoardInfoLoop"},
                                      {"7", "Tq27n_HpsLwMenu"},
                                      {"5", "Tq27n_ChkDdr"},
                                      {"6", "Tq27n_C4LinkMenu"},
                                      {"l", "Tq27n_LowResMenu"},
                                      {"L", "Tq27n_LowResMenu"},
                                      {"r", "TQ27n_IdEeprMenu"},
                                      {"8", "Tq27n_Menu2022"},
                                      {"S", "N4mGlk_StdMenu"},
                                      {plat::KeyCode(KeyF1), "N4mBaseSelectModule"},
                                      {plat::KeyCode(KeyF8), "N4mBaseSelectModule"},
                                      {plat::KeyCode(KeyCtrlF5), "N4mBaseSelectModule"},
                                      {plat::KeyCode(KeyF9), "VSelMod"},
                                      {plat::KeyCode(KeyCtrlF6), "VSelMod"},
                                      {"-", "VSelCod"},
                                      {" ", "RequestDetect"},
                                      {"0", "ConfirmRunMode"},
                                      {"1", "ConfirmRunMode"},
                                      {"4", "ConfirmRunMode"},
                                      {"p", "TQ27n_PicMenu"},
                                      {"?", "TQ27n_VoltMonitorShort"},
                                      {"G", "N4mGlk_Menu"},
                                      {"g", "N4mGlk_Menu"},
                                      {"e", "Tq27n_EffectMenu"},
                                      {"D", "Xcvr_TestMenu"},
                                      {"i", "Tulp_Menu"},
                                      {"T", "SelectTestPoint"},
                                      {"k", "LinkTestLoop"},
                                      {"A", "Tq27n_AudioMenu"},
                                      {"v", "Tq27n_VideoMenu"},
                                      {"F", "Tq27n_VidBufMenu"},
                                      {"c", "Tq27n_CodBufMenu"},
                                      {"O", "Tq27n_CodecMenu"},
                                      {"z", "Tq27n_CodecUncMenu"},
                                      {"U", "UpdMenu"},
                                      {"x", "Tq27n_MemAccessMenu"},
                                      {"m", "DprEdit_Tq27n"},
                                      {"H", "DprEdit_Qmm"},
                                      {"+", "DprPg32_View"},
                                      {"w", "VscSwitchUpdate"},
                                      {"q", "quit"},
                                      {"Q", "quit"},
                                      {plat::KeyCode(KeyEsc), ""},
                                      {plat::KeyCode(KeyF10), ""},
                                      {"b", ""}});
}

// "-" (VSelCod) sets the board select shown at row 9 and stored in gNmmBrdCache. F9 then shows "
// 1" in yellow there and "*" for the module, with nMod set to -1. F3 shows "3" and sets nMod to 2,
// one less than the key number.
TEST_F(N4mBaseMenuTest, ModuleAndBoardSelectShowAsTheKeysLeaveThem) {
  RunUntilWait({"-"});
  EXPECT_EQ(Text(9, 67, 2), " 0");
  EXPECT_EQ(G.gNmmBrdCache, 0);
  EXPECT_EQ(Mbx().BoardSelect(), 0);
  RunUntilWait({"-", "F9"});
  EXPECT_EQ(Text(9, 67, 2), " 1");
  EXPECT_EQ(Fg(9, 68), 14);
  EXPECT_EQ(Text(7, 73, 1), "*");
  EXPECT_EQ(Fg(7, 73), 14);
  EXPECT_EQ(G.nMod, -1);
  RunUntilWait({"F3"});
  EXPECT_EQ(Text(7, 73, 1), "3");
  EXPECT_EQ(G.nMod, 2);
  // Upper-cased, Ctrl-F5 is F8.
  RunUntilWait({"Ctrl-F5"});
  EXPECT_EQ(Text(7, 73, 1), "8");

  // An absent module moves on to the next present one.
  Start("codec.modules = 0x0F\ncodec.base2.id = 0xFF");
  RunUntilWait({"F6"});
  EXPECT_EQ(Text(7, 73, 1), "1");
  // "#" sets up the displays and leaves the selection at -1 ("*"), whatever was selected before
  // it.
  Run({"#", "x", "q"});  // "x" for the missing font file
  EXPECT_EQ(G.nMod, -1) << "left selected as the keys left it";
}

TEST_F(N4mBaseMenuTest, PowerKeysAskFirst) {
  // Drains anything the PICs received before this test, so only the power keys' bytes are counted.
  Received();
  // Only a single "y" or "Y" confirms. "0" sends three 0x20 bytes to every module, "1" sends three
  // 0x22 bytes, and "4" sends three 0x3E bytes.
  Run({"0", "y", "Enter", "1", "Y", "Enter", "4", "yes", "Enter", "4", "Enter", "0", "N", "Enter", "q"});
  const Bytes off(3, 0x20), reset(3, 0x22);
  // "0" and "1" sent to every module; "yes", an empty answer and "N" send nothing.
  std::vector<Bytes> got = Received();
  for (int m = 0; m < 8; ++m) {
    Bytes expected = off;
    expected.insert(expected.end(), reset.begin(), reset.end());
    EXPECT_EQ(got[size_t(m)], expected) << m;
  }
  // The prompt shows N as its default, and the answer typed is echoed after it.
  EXPECT_TRUE(Shown("Sure [N]? y"));
  Run({"4", "y", "Enter", "q"});
  EXPECT_EQ(Received(), std::vector<Bytes>(8, Bytes(3, 0x3E)));
}

TEST_F(N4mBaseMenuTest, TestPointAndOnScreenDisplayKeys) {
  sim::CodecBaseBoards& bases = *Sim().Find<sim::CodecBaseBoards>();
  // With F9 selecting all modules, the test point 42 is written to register 0xFF of base boards 1
  // and 2 alike.
  Run({"F9", "T", "42", "Enter", "q"});
  EXPECT_TRUE(Shown("Sel test point N4M Bas:? 42"));
  EXPECT_EQ(bases.Written(1, 0xFF), 42);
  EXPECT_EQ(bases.Written(2, 0xFF), 42);

  sim::CodecOsd& osd = *Sim().Find<sim::CodecOsd>();
  // "Y" fills bank 0 of module index 2 with the 128 codes repeated across 1024 cells. Space is
  // stored as 0 and "_" as 0x20, all with attribute 24. For example, cell 160 gets code 160 & 0x7F
  // = 32, a space, so it holds 0. "*" then fills banks 1 to 4 with the digits "1" to "4".
  Run({"F3", "Y", "*", "q"});
  const sim::CodecOsd::Fpga& f = osd.Of(2);
  for (int i = 0; i < 1024; ++i) {
    uint8_t code = uint8_t(i & 0x7F);
    if (code == ' ') code = 0;
    else if (code == '_') code = 0x20;
    ASSERT_EQ(f.banks[0].cells[size_t(i)].code, code) << i;
    ASSERT_EQ(f.banks[0].cells[size_t(i)].attribute, 24) << i;
  }
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(osd.Codes(2, c, 0, 1024), std::string(1024, char('0' + c))) << c;
  EXPECT_EQ(osd.Codes(3, 1, 0, 4), std::string(4, '\0')) << "only the module selected";

  sim::CodecSplitFifo& fifo = *Sim().Find<sim::CodecSplitFifo>();
  // "#" still sets up every module when the font file is missing: one error is logged, each split
  // FIFO ends with 0x58, and a display layout is made.
  RunUntilWait({"#", "x"});  // "x" for the font file, not in the program folder
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("Osd_LoadFont - File not found", 0), 0u) << Errors()[0];
  EXPECT_EQ(Text(7, 73, 1), "*");
  for (int m = 0; m < 8; ++m) {
    ASSERT_FALSE(fifo.Writes(m).empty()) << m;
    EXPECT_EQ(fifo.Writes(m).back(), 0x58u) << m;
  }
  EXPECT_FALSE(osd.LastLayout(5).empty()) << "the display set up first";
}

TEST_F(N4mBaseMenuTest, SpaceDetectsBeforeTheNextDrawAndTheInformationLoopReadsUntilAKey) {
  Regs().IoBrdInfo(0) = {1, 2, 3, 4, 5, 6, 7, 0xAB};
  // "Space" runs the detection before the menu is drawn again. The detection sets gModAct back
  // from 0 to 0xFF, and the "Press any key" after its table is answered with "x".
  G.gModAct = 0;  // as if a module had gone: the detection finds them again
  KeyWhenShown("Press any key to continue", {"x"});
  RunUntilWait({" "});
  EXPECT_EQ(G.gModAct, 0xFF);
  EXPECT_TRUE(Shown("  <Sp> Detect HW"));
  EXPECT_EQ(Text(2, 1, 16), "  <Sp> Detect HW") << "the menu drawn again after the table";

  // When the board's bytes appear, "x" ends the information loop and "q" leaves the menu. The
  // eight bytes set for module 0 are shown in hex on one row.
  KeyWhenShown("01 02 03", {"x", "q"});
  Run({"F1", "!"});
  EXPECT_TRUE(Shown("Detect N4M Io Board"));
  EXPECT_EQ(RowsStarting("01 02"), std::vector<std::string>{"01 02 03 04 05 06 07 AB"});
}

TEST_F(N4mBaseMenuTest, TheCaseOfGDecidesWhetherTheGenlockMenuSetsUpModulesZeroAndOne) {
  // Register 0x1003 of modules 0 and 1 starts at 5. "g" enters the genlock menu without changing
  // it, while "G" clears it on both. In each run, "Q" leaves the genlock menu and "q" the base
  // menu.
  for (int m : {0, 1}) Regs().SetReg(m, 0x1003, 1, 5);
  Run({"g", "Q", "q"});
  EXPECT_EQ(Regs().Reg(0, 0x1003, 1), 5u);
  Run({"G", "Q", "q"});
  EXPECT_EQ(Regs().Reg(0, 0x1003, 1), 0u);
  EXPECT_EQ(Regs().Reg(1, 0x1003, 1), 0u);
}

TEST_F(N4mBaseMenuTest, TheLowResolutionAndTulpMenusOpenAndLeaveWithoutAnError) {
  // "l" opens the low-resolution picture menu and "q" leaves it; "i" opens the TULP menu.
  Run({"l", "q", "i", "q", "q"});
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Shown(" <B> HPS Pict Add: 1C000000")) << "the low-resolution picture menu";
  EXPECT_TRUE(Shown("Menu TULP")) << "the TULP menu";
}

TEST_F(N4mBaseMenuTest, DotOpensTheGsRegisterEditorOnTheSelectedModulesBoard) {
  // The editor reads the firmware list under PIC and the register file from the program folder, so
  // both are written before "." is typed. Module index 1 is selected with F2.
  ExpectProtocolFaults({"which no chip has"});  // chips not numbered since their power-up
  // The firmware list and the reference register set in the program folder.
  std::filesystem::create_directories(progDir_ + "/PIC");
  std::ofstream(progDir_ + "/PIC/" + G.gPicListFin) << "T05R01C10L03_0123\r\n";
  std::ofstream(progDir_ + "/GS121xx.dat") << "<REG name=\"CTRL\" addr=\"1E\" data=\"0\" />\r\n";
  Run({"F2", ".", "q", "q"});
  EXPECT_TRUE(Shown(" N4M_4F2U/2U2S Fw:")) << "the editor's screen";
  EXPECT_FALSE(Screen().Graphics());
}

TEST_F(N4mBaseMenuTest, TheSwitchKeyOpensTheTerminalOfBaseBoardOneThenItsUpdate) {
  auto& switches = *Sim().Find<sim::VscSwitches>();
  // The "x" typed in the terminal goes only to switch 2, with no reset. Esc ends the terminal, "q"
  // leaves the menu, and no key is left over.
  Run({"w", "x", "Esc", "q"});
  EXPECT_EQ(switches.Switch(2).Received(), "x");
  EXPECT_EQ(switches.Switch(2).Resets(), 0) << "the update goes without a reset";
  EXPECT_TRUE(switches.Switch(1).Received().empty());
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
