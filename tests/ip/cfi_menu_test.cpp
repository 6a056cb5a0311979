// The IP configuration menu on the simulated unit: the commands of a decoded file sent to
// the present and allowed codec modules, the dump file, and the selector's keys.
#include "ip/cfi_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cfi_support.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "frames.h"
#include "ip/ip_menus.h"
#include "menu_checks.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/codec_tunnel.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The example's dump, line by line.
std::string ExampleDump() {
  // Gives n columns of zeros in the dump's form of two hex digits and a blank.
  auto zeros = [](int n) {
    std::string z;
    for (int i = 0; i < n; ++i) z += "00 ";
    return z;
  };
  std::string mm = "MM ";
  // The header numbers the columns 00 to 37, which covers the 56 bytes of #GLOBAL, the longest row
  // in the example.
  for (int j = 0; j <= 0x37; ++j) mm += std::string(1, "0123456789ABCDEF"[j >> 4]) + "0123456789ABCDEF"[j & 15] + " ";
  // A dump line is the range byte followed by columns 0 to len: 50, then opcode 30 and length 37,
  // then 13 entries before the 20 zeros of columns 12 to 31.
  const std::string global = "50 30 37 03 00 00 00 00 00 C0 A8 00 0A " + zeros(20) + "0A 00 00 02 " + zeros(20);
  return "Number of Cmd: 4\r\n\r\n" + mm + "\r\n\r\n" + global + "\r\n" +
         "31 31 1F 00 00 83 00 00 00 00 00 00 00 EF 00 05 01 27 11 " + zeros(14) + "\r\n" +
         "00 38 17 01 01 81 00 00 00 78 56 34 12 " + zeros(12) + "\r\n" + "00 38 03 02 00 \r\n";
}

class CfiMenuTest : public CfiTest {
 protected:
  // Modules 0, 1 and 3 fitted and found.
  void Modules(const std::string& extra = "") {
    // codec.modules = 0x0B fits modules 0, 1 and 3, and gModAct reports the same modules as found;
    // extra adds further simulation settings.
    InstallSim("codec.modules = 0x0B\n" + extra);
    G.gModAct = 0x0B;
  }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  // Command bytes with byte 1 sent as 0xFF: opcode, 0xFF, subcode, then the rest; n in all.
  static Bytes Wire(const std::vector<int>& head, size_t n) {
    // n zero bytes, with head copied over the first bytes; a byte index here is the row's column.
    Bytes b(n, 0);
    for (size_t i = 0; i < head.size(); ++i) b[i] = uint8_t(head[i]);
    return b;
  }
};

TEST_F(CfiMenuTest, TheExampleIsAppliedToThePresentModulesOfEachRange) {
  Modules();
  ASSERT_EQ(Decode(kCfiExample), 4);
  PrintAt(20, 1, 7, 0, "old screen");
  // Each row goes to the modules that are in its range and also present. Row r shows r at column 1
  // and, from column 15, one digit per module from 5 down to 0: "001010" is modules 1 and 3 of the
  // #VIDIN range 1 to 3.
  Cfi_Apply(G.gModAllowMask, CfiCmd(), 4);
  const char* masks[] = {"001011", "001010", "000001", "000001"};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(Text(r, 1, 14), std::to_string(r) + std::string(13, ' '));
    EXPECT_EQ(Row(r).substr(14), std::string(masks[r - 1]) + std::string(60, ' '));
  }
  EXPECT_EQ(Row(20), std::string(80, ' ')) << "the screen was cleared first";

  // Compared with the decoded row, the command as sent has 0xFF in place of the length in column
  // 1.
  Bytes global = Wire({0x30, 0xFF, 3, 0, 0, 0, 0, 0, 192, 168, 0, 10}, 56);
  global[32] = 10, global[35] = 2;
  Bytes vidin = Wire({0x31, 0xFF, 0, 0, 0x83}, 32);
  vidin[12] = 239, vidin[14] = 5, vidin[15] = 1, vidin[16] = 0x27, vidin[17] = 0x11;
  const Bytes audout = Wire({0x38, 0xFF, 1, 1, 0x81, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}, 24);
  const Bytes audoutdis = {0x38, 0xFF, 2, 0};
  for (int m : {0, 1, 3}) {
    ASSERT_NE(Regs().Ip(m).Last(48, 3), nullptr) << m;
    EXPECT_EQ(*Regs().Ip(m).Last(48, 3), global) << m;
  }
  for (int m : {1, 3}) {
    ASSERT_NE(Regs().Ip(m).Last(49, 0, 3), nullptr) << m;
    EXPECT_EQ(*Regs().Ip(m).Last(49, 0, 3), vidin) << m;
  }
  ASSERT_NE(Regs().Ip(0).Last(56, 1, 1), nullptr);
  EXPECT_EQ(*Regs().Ip(0).Last(56, 1, 1), audout);
  ASSERT_NE(Regs().Ip(0).Last(56, 2), nullptr);
  EXPECT_EQ(*Regs().Ip(0).Last(56, 2), audoutdis);
  // Module 0 took #GLOBAL, #AUDOUT and #AUDOUTDIS, and modules 1 and 3 took #GLOBAL and #VIDIN.
  const int taken[] = {3, 2, 0, 2, 0, 0, 0, 0};
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Regs().Ip(m).Taken(), taken[m]) << m;
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CfiMenuTest, RangesThatSelectNoAllowedModuleSendNothing) {
  InstallSim();  // every module fitted
  G.gModAct = 0xFF;
  // NMOD=5-0, with its start above its end, selects no module; 0-7 reaches only modules 0 to 5;
  // 6-7 lies wholly outside those six.
  ASSERT_EQ(Decode({"#N4MIPCONFIG", "#AUDINDIS NMOD=5-0", "#AUDINDIS NMOD=0-7", "#AUDINDIS NMOD=6-7"}), 3);
  const long frames = Sim().Find<sim::CodecTunnel>()->Frames();
  Cfi_Apply(G.gModAllowMask, CfiCmd(), 3);
  EXPECT_EQ(Text(1, 15, 6), "000000");
  EXPECT_EQ(Text(2, 15, 6), "111111");
  EXPECT_EQ(Text(3, 15, 6), "000000");
  // One frame goes through the tunnel for each module that receives a command.
  EXPECT_EQ(Sim().Find<sim::CodecTunnel>()->Frames(), frames + 6) << "one command, to modules 0 to 5";
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Regs().Ip(m).Taken(), m < 6 ? 1 : 0) << m;
}

TEST_F(CfiMenuTest, NoRowsClearPauseAndSendNothing) {
  Modules();
  PrintAt(5, 1, 7, 0, "old screen");
  const long frames = Sim().Find<sim::CodecTunnel>()->Frames();
  const int64_t start = NowMs();
  // With no rows, the call clears the screen and spends 200 ms of simulated time without sending a
  // frame.
  Cfi_Apply(0x3F, CfiCmd(), 0);
  EXPECT_EQ(NowMs() - start, 200);
  EXPECT_EQ(Row(5), std::string(80, ' '));
  EXPECT_EQ(Sim().Find<sim::CodecTunnel>()->Frames(), frames);
}

TEST_F(CfiMenuTest, AModuleThatRefusesIsReportedAndTheRowsGoOn) {
  // With codec.bad_ack = 0x02, module 1 refuses its command; F9 answers the message that this
  // raises.
  Modules("codec.bad_ack = 0x02");
  ASSERT_EQ(Decode({"#N4MIPCONFIG", "#PTPCFG NMOD=1", "#PTPCFG NMOD=0 ENPTP=1"}), 2);
  Press({"F9"});
  Cfi_Apply(G.gModAllowMask, CfiCmd(), 2);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("WrCmdNMM Cmd:", 0), 0u) << Errors()[0];
  ASSERT_NE(Regs().Ip(0).Last(58, 0), nullptr);
  // Byte 4 is column 4, where ENPTP=1 of the second row lands, so that row still reached module 0.
  EXPECT_EQ((*Regs().Ip(0).Last(58, 0))[4], 1) << "the next row was sent";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(CfiMenuTest, TheDumpFile) {
  ASSERT_EQ(Decode(kCfiExample), 4);
  // The file has the row count, a blank line, the column header, a blank line, then one line per
  // row, each ended by CRLF.
  Cfi_DumpFile(plat::WinPath(settingsDir_), "CfiDump.txt", CfiCmd(), 4);
  EXPECT_EQ(ReadRaw(settingsDir_ + "/CfiDump.txt"), ExampleDump());

  // With no rows, the header is reduced to the single column 00.
  Cfi_DumpFile(plat::WinPath(settingsDir_), "CfiDump.txt", CfiCmd(), 0);
  EXPECT_EQ(ReadRaw(settingsDir_ + "/CfiDump.txt"), "Number of Cmd: 0\r\n\r\nMM 00 \r\n\r\n");

  const std::string here = plat::CurDir();
  Press({"a", "a"});
  // A missing folder is reported with the Cfi_DecFile prefix, and a folder taking the file's name
  // cannot be written; each message takes one of the two "a" keys.
  Cfi_DumpFile("C:\\NoSuchFolder", "CfiDump.txt", CfiCmd(), 4);
  fs::create_directory(settingsDir_ + "/Taken.txt");  // a folder where the file should go
  Cfi_DumpFile(plat::WinPath(settingsDir_), "Taken.txt", CfiCmd(), 4);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Cfi_DecFile - Path does not exist: C:\\NoSuchFolder",
                                                "Cfi_DumpFile - Cannot write: Taken.txt"}));
  EXPECT_EQ(plat::CurDir(), here);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(CfiMenuTest, KeysReachTheirRoutines) {
  ExpectKeysReach(CfiMenuKeys(), {{KeyF1, "CfiToSettingsFolder"},
                                  {KeyF2, "CfiToProgramFolder"},
                                  {KeyF3, "CfiToCodeSubFolder"},
                                  {KeyF4, "CfiSwitchMode"},
                                  {KeyEsc, "quit"},
                                  {KeyEnter, "CfiRunFile"},
                                  {KeyF5, ""},
                                  {KeyIns, ""},
                                  {"Q", ""}});
  // Esc leaves the menu rather than returning to it.
  EXPECT_EQ(MenuFind(CfiMenuKeys(), plat::KeyCode(KeyEsc))->next, MenuNext::kLeave);
}

TEST_F(CfiMenuTest, ScreenSnapshot) {
  WriteRaw(settingsDir_ + "/Studio.cfi", "#N4MIPCONFIG\r\n");
  WriteRaw(settingsDir_ + "/Q3MParam.prm", "");
  ASSERT_TRUE(plat::ChDir("C:\\Q3MConfig"));
  // The menu waits for a key that never comes; the throw ends the wait.
  EXPECT_THROW(ShowCfiMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "ip/snapshots/cfi_menu.txt"));
}

TEST_F(CfiMenuTest, FolderKeysModeAndDump) {
  Modules();
  Frames& frames = Frames::Install();
  errors_ = nullptr;
  // F3 lists this sub-folder of the program folder.
  G.gCodeSubDir = "Codec";
  fs::create_directory(progDir_ + "/Codec");
  WriteRaw(progDir_ + "/Codec/Rbf.cfi", "#N4MIPCONFIG\r\n#AUDGOUT NMOD=3\r\n");
  WriteRaw(settingsDir_ + "/Local.cfi", "#N4MIPCONFIG\r\n#ANCGOUT\r\n#ANCGOUT\r\n");
  // F5 and Enter on an empty file list open the selector again.
  ASSERT_TRUE(plat::ChDir("C:\\"));
  Press({"F5", "Enter", "F4", "F3"});  // mode 1 over the code sub-folder
  Press({"F4", "F1", "F4", "Enter"});  // mode 0, the settings folder, mode 1, its file
  ShowCfiMenu();
  EXPECT_EQ(Keys().Left(), 0u);
  auto shown = [&frames](const std::string& text, int row = 2) {
    for (const Frames::Shot& s : frames.shots)
      if (s.RowText(row).find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shown(" Apply IP Config from File                                         <F4> Mode "));
  EXPECT_TRUE(shown(" Generate CfiDump File                                             <F4> Mode "));
  EXPECT_TRUE(shown("<F1>LocalPath  <F2>ExePath  <F3>RBFPath", 24));
  EXPECT_TRUE(shown("Rbf.cfi", 7)) << "F3: the program folder's code sub-folder";
  EXPECT_TRUE(shown("Local.cfi", 7)) << "F1: the settings folder";
  // Enter in the dump mode wrote the settings folder's file into the program folder and
  // sent nothing.
  EXPECT_EQ(ReadRaw(progDir_ + "/CfiDump.txt"),
            "Number of Cmd: 2\r\n\r\nMM 00 01 02 03 04 05 06 07 \r\n\r\n00 3B 07 00 00 00 00 00 00 \r\n"
            "00 3B 07 00 00 00 00 00 00 \r\n");
  // The dump mode wrote the file and sent nothing, so no module took a command.
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Regs().Ip(m).Taken(), 0) << m;
}

TEST_F(CfiMenuTest, EnterAppliesInTheModeOfEveryEntryAndEscLeaves) {
  Modules();
  WriteCfi("Plan.cfi", {"#N4MIPCONFIG", "#AUDGOUT NMOD=3 PKTTIME=125"});
  // F4 switches to the dump mode, and Esc leaves without writing any dump.
  Press({"F4", "Esc"});
  ShowCfiMenu();
  EXPECT_FALSE(fs::exists(progDir_ + "/CfiDump.txt"));
  // A new entry starts in the apply mode again.
  Press({"Enter"});
  ShowCfiMenu();
  ASSERT_NE(Regs().Ip(3).Last(56, 0), nullptr);
  // Column 5 holds PKTTIME=125, and only module 3, the one in NMOD=3, took the command.
  EXPECT_EQ(*Regs().Ip(3).Last(56, 0), (Bytes{0x38, 0xFF, 0, 0, 0, 125, 0, 0}));
  EXPECT_FALSE(fs::exists(progDir_ + "/CfiDump.txt"));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(CfiMenuTest, AFileWithFaultsAppliesTheRowsItDecoded) {
  Modules();
  WriteCfi("Half.cfi", {"#N4MIPCONFIG", "#AUDGOUT NMOD=0 PAYLD=300", "#PTPCFG NMOD=0 ENPTP=1"});
  // The "a" key answers the message about PAYLD, which is out of range for its field.
  Press({"Enter", "a"});
  ShowCfiMenu();
  EXPECT_EQ(Errors(), std::vector<std::string>{"Cfi error: Lin=2 PAYLD Bad Value (300)"});
  // Module 0 still took both rows, so the bad value did not stop the row it was in.
  EXPECT_EQ(Regs().Ip(0).Taken(), 2);
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
