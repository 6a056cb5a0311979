// "Test Menu Video": its screen, which routine each key reaches, the register keys, the
// monitoring outputs of every module, the delay lines, the test points and the debug
// readings.
#include "codec_base/video_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base/tq27n_menus.h"
#include "codec_base/video_tools.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"

namespace {

// Fixture for the Video menu. Run expects a quit key among the keys. RunUntilWait lets the menu
// throw KeysExhausted while it waits for one.
class VideoMenuTest : public CodecBaseTest {
 protected:
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Tq27n_VideoMenu();
  }
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(Tq27n_VideoMenu(), plat::KeysExhausted);
  }
  // Reads one register, width bytes wide, on each of modules 0 to 7.
  std::vector<uint32_t> EveryModule(uint32_t reg, int width) {
    std::vector<uint32_t> v;
    for (int m = 0; m < 8; ++m) v.push_back(Regs().Reg(m, reg, width));
    return v;
  }
};

TEST_F(VideoMenuTest, ScreenAndKeys) {
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/video_menu.txt"));
  // F8, F9 and "x" reach no routine. Six function keys share VmMonitoring.
  ExpectKeysReach(VideoMenuKeys(), {{"w", "VidAskWr32"},
                                    {"G", "VmRead32"},
                                    {"1", "VmDebugReadings"},
                                    {"i", "N4m_TulpReiniAll"},
                                    {"T", "Tq27n_SelTestPoint"},
                                    {"d", "VmDelays"},
                                    {"S", "N4mGlk_StdMenu"},
                                    {"?", "DisVidGlkStat"},
                                    {"p", "VmInitVideo"},
                                    {"R", "VmInitVideo"},
                                    {plat::KeyCode(KeyF7), "VmMonitoring"},
                                    {plat::KeyCode(KeyCtrlF4), "VmMonitoring"},
                                    {plat::KeyCode(KeyF6), "VmMonitoring"},
                                    {plat::KeyCode(KeyF5), "VmMonitoring"},
                                    {plat::KeyCode(KeyF1), "VmMonitoring"},
                                    {plat::KeyCode(KeyF4), "VmMonitoring"},
                                    {plat::KeyCode(KeyF8), ""},
                                    {plat::KeyCode(KeyF9), ""},
                                    {"*", "VmStatusMonitor"},
                                    {"f", "VmLineOffset"},
                                    {"q", "quit"},
                                    {"Q", "quit"},
                                    {plat::KeyCode(KeyEsc), "quit"},
                                    {"x", ""}});
}

TEST_F(VideoMenuTest, ReadShowsInTheTitleAndWriteGoesToTheSelectedModule) {
  // "G" reads 32 bits at 0x1014 of the selected module and shows the value in the title.
  RunUntilWait({"G", "1014", "Enter"});
  EXPECT_EQ(Trimmed(Row(1)), "Test Menu Video          Rd32:80020202");
  // An empty answer ends the command: the value stays.
  RunUntilWait({"G", "1014", "Enter", "G", "Enter"});
  EXPECT_EQ(Trimmed(Row(1)), "Test Menu Video          Rd32:80020202");

  // The write reaches only module 0, the module selected here. The second "W" gets an address but
  // an empty data answer, so nothing is written.
  Run({"W", "1234", "Enter", "CAFE0001", "Enter", "W", "1238", "Enter", "Enter", "q"});
  EXPECT_TRUE(Shown("Write add (hexa)? 1234"));
  EXPECT_EQ(Regs().Reg(0, 0x1234, 4), 0xCAFE0001u);
  EXPECT_EQ(Regs().Reg(1, 0x1234, 4), 0u);
  EXPECT_EQ(Regs().Reg(0, 0x1238, 4), 0u) << "no data: nothing written";
}

// F7 F6 F5 F1 F2 F3 F4 write their codes to every present module; F8 and F9 nothing.
TEST_F(VideoMenuTest, MonitoringKeysWriteEveryPresentModule) {
  const struct {
    const char* key;
    uint32_t code;
  } cases[] = {{"F7", 0x9A}, {"F6", 0x99}, {"F5", 0x00}, {"F1", 0x91}, {"F2", 0xA2}, {"F3", 0xB3}, {"F4", 0xC4},
               {"Ctrl-F4", 0x9A}, {"F8", 0x55}, {"F9", 0x55}};
  for (const auto& c : cases) {
    // Presetting 0x55 on all eight modules shows which ones the key wrote. F8 and F9 leave 0x55.
    for (int m = 0; m < 8; ++m) Regs().SetReg(m, 0x1006, 1, 0x55);
    Run({c.key, "q"});
    EXPECT_EQ(EveryModule(0x1006, 1), std::vector<uint32_t>(8, c.code)) << c.key;
  }
  // With this configuration only modules 0 to 3 are written, and modules 4 to 7 keep 0x55.
  Start("codec.modules = 0x0F\ncodec.base2.id = 0xFF");
  for (int m = 0; m < 8; ++m) Regs().SetReg(m, 0x1006, 1, 0x55);
  Run({"F1", "q"});
  EXPECT_EQ(EveryModule(0x1006, 1), (std::vector<uint32_t>{0x91, 0x91, 0x91, 0x91, 0x55, 0x55, 0x55, 0x55}));
}

// 32 lines, the last of them above the pause (the first ones scroll away).
TEST_F(VideoMenuTest, DelayLinesOfEveryPresentChannel) {
  // Module 7's byte register 0x3858 is set to 5, so that the menu writing 0 to it is visible.
  Regs().SetReg(7, 0x3858, 1, 5);
  Press({"D"});
  EXPECT_THROW(Tq27n_VideoMenu(), plat::KeysExhausted);
  int pause = 1;
  while (pause < 25 && Trimmed(Row(pause)) != "Press any key to continue") ++pause;
  ASSERT_LT(pause, 25);
  for (int i = 31, row = pause - 2; row >= 1; --i, --row) {
    const int m = i / 4, c = i % 4;
    EXPECT_EQ(Trimmed(Row(row)), "nMod=" + std::to_string(m) + " Ch=" + std::to_string(c) +
                                     "  Delay:000" + std::to_string(256 + 16 * m + c) + "  Buf:21");
  }
  EXPECT_EQ(Regs().Reg(7, 0x3858, 1), 0u) << "written 0 before the delay is read";
}

TEST_F(VideoMenuTest, TestPointSelection) {
  // "14" lands as 14 and "2b" as 0x2B. The block answer goes to three byte registers and to
  // 0x223C, and the VITF answer 7 to 0x187C.
  Run({"T", "14", "Enter", "2b", "Enter", "7", "Enter", "q"});
  EXPECT_EQ(Regs().Reg(0, 0x1004, 1), 14u);
  for (uint32_t reg : {0x1830u, 0x117Cu, 0x1003u}) EXPECT_EQ(Regs().Reg(0, reg, 1), 0x2Bu) << reg;
  EXPECT_EQ(Regs().Reg(0, 0x223C, 4), 0x2Bu);
  EXPECT_EQ(Regs().Reg(0, 0x187C, 1), 7u);
  // An empty block answer ends the selection before the blocks and the VITF point.
  Run({"T", "3", "Enter", "Enter", "q"});
  EXPECT_EQ(Regs().Reg(0, 0x1004, 1), 3u);
  // 0x1830 and 0x187C keep the values from the selection before.
  EXPECT_EQ(Regs().Reg(0, 0x1830, 1), 0x2Bu);
  EXPECT_EQ(Regs().Reg(0, 0x187C, 1), 7u);
  // An empty VITF answer writes 0.
  Run({"T", "3", "Enter", "1", "Enter", "Enter", "q"});
  EXPECT_EQ(Regs().Reg(0, 0x187C, 1), 0u);
}

TEST_F(VideoMenuTest, DebugReadingsShowTheFieldsOfTheDebugWord) {
  // The debug word's fields are bit 31, bits 10 to 2 and bits 1 to 0: 1, 0x1FF = 511 and 2, which
  // show as "1.511.2".
  Regs().SetReg(0, 0x1148, 4, 0x80000000u | 0x1FFu << 2 | 2);
  int lines = 0;
  log_->watch = [&](const plat::Screen& s) {
    // Counts the matching rows of the first screen showing the text, then leaves the readings with
    // Esc and the menu with q. Later screens are ignored.
    if (lines > 0) return;
    for (int r = 1; r <= s.Rows(); ++r) lines += s.RowText(r).find("1.511.2") != std::string::npos;
    if (lines == 0) return;
    Keys().Type("Esc");
    Keys().Type("q");
  };
  Run({"1"});
  EXPECT_GE(lines, 20) << "a page of readings";
}

TEST_F(VideoMenuTest, StarOpensTheStatusMonitorWithAllModules) {
  Run({"*", "Esc", "q"});
  EXPECT_TRUE(Shown(" < >ResEr <Z>IniGX <X>SwPll <W>Wr32 <R>Res <A>LstRes <S>Tulp <M>Mode "));
  EXPECT_TRUE(Shown(" Mod  Pvid PviEr CRCEr AGr ViPh          Mod  Pvid PviEr CRCEr AGr ViPh"));
}

}  // namespace
