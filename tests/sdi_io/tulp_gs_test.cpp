// The GS menus of the TULP boards on the simulated unit, on Tulp channel 0 (the PGM UART
// of the selected codec module): the plain GS board menu (its screen and keys, the module
// keys, the chips' words of each key, the ports, the SPI loop, the word file and the
// register-set load) and the GS register editor (its screen and keys, the unit keys, the
// steps, the kept lane and eye setting, the status registers, the dump, fill and
// read-back files, the boards it refuses, verify and flash of every board).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "gs_unit_support.h"
#include "menu_checks.h"
#include "pic/gs_reg_files.h"
#include "pic/sdi_detect.h"
#include "pic/zulp_com.h"
#include "platform/paths.h"
#include "sdi_io/gs_unit_menu.h"
#include "sdi_io/tulp_menus.h"
#include "settings/global_vars.h"

namespace {

// Each test starts from a unit built by TulpUnit; the helpers queue the keys plus a closing "q" so
// the menu returns, then fail the test if any queued key was never read.
class TulpGsTest : public GsUnitTest {
 protected:
  // What the verify step shows for a board of kKey's build: the same fields as kDesc under the
  // TULP layer's labels.
  static constexpr const char* kTulpDesc = "2U2S_A1   Comp=10  BootLdr=03  FWRev=01.23";

  void SetUp() override {
    GsUnitTest::SetUp();
    // The base SetUp has already built a unit; building it again here also opens the codec UARTs
    // and sets the channel and the selection.
    TulpUnit("");
  }
  // A unit from the scenario, its codec boards taken by the PC and module 0 selected, as
  // the codec base board menu leaves them.
  void TulpUnit(const std::string& scenario) {
    // Unit installs a fresh presenter and error log, so anything kept from an earlier unit in the
    // same test is gone.
    Unit(scenario);
    // Each module's UART is opened with the module number in the selector's high byte, so 0x0000
    // through 0x0700.
    for (int m = 0; m < 8; ++m) Zulp_ComIni(m << 8, kSdiAppBaud);
    G.gTulpCh = 0;
    VSelCod(1);
    VSelMod(0);
    // With every screen kept, Seen finds rows drawn long before the last key; without this, only
    // screens shown while at most one key is left are kept.
    keepAll_ = true;
  }
  // The board menu as the TULP menu opens it: after a detection of the board, which
  // brings its PIC back from the debug mode the last opening left it in.
  void OpenMenu() {
    Clock().Advance(1000000);  // the operator's second between the openings
    std::string result, desc, key;
    int type = 0, revision = 0, comp = 0;
    // Only the detection's effect on the board's PIC matters here; the results it reports are
    // dropped.
    Tulp_DetectBrd(result, desc, key, type, revision, comp);
    Tulp_MenuGs();
  }
  void Menu(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    OpenMenu();
    EXPECT_EQ(Keys().Left(), 0u) << "keys left over";
  }
  // Unlike Menu, there is no detection and no clock step: the editor opens directly on unit_,
  // which it writes back when it returns.
  void Edit(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    Tulp_GsEditMenu(unit_);
    EXPECT_EQ(Keys().Left(), 0u) << "keys left over";
  }
  // The editor with keys that start a run which a key ends (a dump, a fill): the "q"
  // comes a while later.
  void EditRun(std::initializer_list<std::string> keys) {
    Press(keys);
    // The "q" can be read only 1.5 s after now, so a run that stops on a key has time to go on
    // before it arrives.
    Keys().PushAt(NowMs() + 1500, "q");
    Tulp_GsEditMenu(unit_);
    EXPECT_EQ(Keys().Left(), 0u) << "keys left over";
  }
  // Module 0's board (the selector of the GS support's words).
  sim::SdiPic& Pic0() { return PicOf(kSx); }
  std::vector<std::string> FileLines(const std::string& name) {
    std::vector<std::string> lines;
    // A file that cannot be read fails the test and yields no lines.
    EXPECT_TRUE(plat::ReadLines(progDir_ + "/" + name, lines)) << name;
    return lines;
  }
};

// ---- The GS board menu ----

TEST_F(TulpGsTest, BoardMenuScreenAndKeys) {
  Unit("sdi.types = 0:02\n");
  for (int m = 0; m < 8; ++m) Zulp_ComIni(m << 8, kSdiAppBaud);
  G.gTulpCh = 0;
  VSelCod(1);
  VSelMod(kVSelAll);
  // With no keys queued, the menu throws at its first key read, so the screen checked is the menu
  // exactly as first drawn.
  Press({});
  EXPECT_THROW(Tulp_MenuGs(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/tulp_menu_gs.txt"));
  EXPECT_EQ(G.nMod, 0) << "module 0 when none was selected";
  EXPECT_EQ(Pic0().Mode(), sim::SdiPic::State::Debug);
  EXPECT_EQ(G.gGsSpiTrace, 2);
  // An empty handler name means the key reaches nothing.
  ExpectKeysReach(TulpMenuGsKeys(), {{KeyF1, "TgsSelectModule"},
                                     {KeyF8, "TgsSelectModule"},
                                     {KeyCtrlF5, "TgsSelectModule"},
                                     {"u", "TgsResetReg7F"},
                                     {"P", "TgsStopCpu"},
                                     {" ", "reinit"},
                                     {"L", "TgsLoadWordFile"},
                                     {"d", "TgsReadLoop"},
                                     {"I", "TgsInitUnits"},
                                     {"z", "TgsResetAll"},
                                     {"R", "TgsResetOne"},
                                     {"s", "tulp_menu::ShowPortStatus"},
                                     {"Y", "TgsSpiLoop"},
                                     {"1", "TgsReadRegister"},
                                     {"2", "TgsReadRegister"},
                                     {"g", "TgsLoadRegisterSet"},
                                     {"E", "TgsEditRegisters"},
                                     {"q", "quit"},
                                     {KeyEsc, "quit"},
                                     {"X", ""},
                                     {KeyF9, ""}});
}

TEST_F(TulpGsTest, BoardMenuKeysSendTheirWords) {
  // Faults whose text holds this phrase are expected here, not failures.
  ExpectProtocolFaults({"which no chip has"});  // the chips after "Z" and "U"
  NumberChips();
  Menu({});
  // Drains what the first opening sent, so each case's list holds only what its own opening and
  // keys write.
  Words();
  const struct {
    std::initializer_list<std::string> keys;
    std::vector<Bytes> writes;
  } cases[] = {
      {{"P"}, {{0x60, 0x00, 0x00, 0x02, 0x00, 0x05}, {0x60, 0x00, 0x00, 0x02, 0x00, 0x01}}},
      {{"R", "3", "Enter", "1234", "Enter"}, {{0x21, 0x80, 0x00, 0x7F, 0x12, 0x34}}},
      {{"I"},
       {{0x20, 0x00, 0x00, 0x00, 0x40, 0x00},
        {0x20, 0x00, 0x00, 0x00, 0x00, 0x01},
        {0x20, 0x00, 0x00, 0x00, 0x00, 0x02},
        {0x20, 0x00, 0x00, 0x00, 0x00, 0x03},
        {0x20, 0x00, 0x00, 0x00, 0x00, 0x04},
        {0x21, 0x00, 0x73, 0x1E, 0x00, 0x0B},
        {0x22, 0x00, 0x73, 0x1E, 0x00, 0x0B},
        {0x20, 0x80, 0x73, 0x2A, 0x02, 0x07},
        {0x21, 0x80, 0x73, 0x2A, 0x02, 0x07},
        {0x20, 0x80, 0x73, 0x2B, 0x17, 0x80},
        {0x21, 0x80, 0x73, 0x2B, 0x17, 0x80}}},
      {{"U"}, {{0x60, 0x00, 0x00, 0x7F, 0xAD, 0x00}}},
  };
  for (const auto& c : cases) {
    Menu(c.keys);
    EXPECT_EQ(Writes(), c.writes) << *c.keys.begin();
    if (*c.keys.begin() == "I") {
      // The chain applied the written value, so the write reached the chip numbered 2.
      EXPECT_EQ(Chain().Reg(2, 0x731E), 0x000B);
    }
  }
  EXPECT_EQ(Chain().Unit(1), 0) << "U reset every chip";

  Pic0().ClearReceived();
  Menu({"Z"});
  EXPECT_TRUE(Seen("Rset all GS"));
  const Bytes heard = HeardBy(kSx), reset{0x1B, 0x0B};
  // Words only picks out 1B 0E 06 frames, so the two-byte reset is searched for in the raw bytes
  // instead.
  EXPECT_NE(std::search(heard.begin(), heard.end(), reset.begin(), reset.end()), heard.end());
}

TEST_F(TulpGsTest, BoardMenuReadsPortsRegistersAndTheSpiLoop) {
  ExpectProtocolFaults({"which no chip has"});  // unit 0 once the chips are numbered
  TulpUnit("sdi.types = 0:02\n");
  NumberChips();
  Chain().SetReg(3, 0x7310, 0xBEEF);
  // "2" reads the address on every unit and "1" on unit 0; each "x" dismisses the screen of the
  // key before it.
  Menu({"S", "x", "Y", "x", "2", "7310", "Enter", "x", "1", "7310", "Enter", "x"});
  EXPECT_TRUE(Seen("PIC Port status:"));
  EXPECT_TRUE(Seen("38 00 00"));
  std::string loop;
  // Sixty-four loop bytes at three characters each make 192 characters; the first 80 and the tail
  // from 160 must both appear.
  for (int i = 0; i < 64; ++i) loop += HexByte(i) + " ";
  EXPECT_TRUE(Seen(loop.substr(0, 80)));
  EXPECT_TRUE(Seen(loop.substr(160)));
  EXPECT_TRUE(Seen("0000 0000 BEEF 0000"));
  EXPECT_TRUE(Seen("FFFF")) << "unit 0 no longer answers once numbered";
}

TEST_F(TulpGsTest, BoardMenuReadLoopRunsUntilAKey) {
  NumberChips();
  Menu({});
  Words();
  Press({"D"});
  // The opening spends a second before the menu reads keys, so a key at 1.3 s leaves the loop a
  // few reads.
  Keys().PushAt(NowMs() + 1300, "x");  // after the second the opening waits
  Keys().PushAt(NowMs() + 1301, "q");
  OpenMenu();
  const std::vector<Bytes> words = Words();
  ASSERT_GE(words.size(), 3u);
  // Every word the loop sends is the same read of one register.
  for (const Bytes& w : words) EXPECT_EQ(w, (Bytes{0xA0, 0x80, 0x73, 0x04, 0x00, 0x00}));
  bool counted = false;
  for (const std::string& r : shown_->rows)
    for (int n : {int(words.size()) - 1, int(words.size())}) counted |= r.substr(69, StrS(n).size() + 1) == StrS(n) + " ";
  EXPECT_TRUE(counted) << "the count of reads at (1, 70)";
}

TEST_F(TulpGsTest, ModuleKeysTakeOnlyGsBoards) {
  TulpUnit("sdi.types = 3:03\n");
  Menu({"F4", "x"});
  // F4 selects module index 3, shown as 4; its board is refused and the selection and PIC 0's mode
  // stay as they were.
  EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid module selected  4"});
  EXPECT_EQ(G.nMod, 0);
  EXPECT_EQ(Pic0().Mode(), sim::SdiPic::State::Debug);
  ClearShown();
  Menu({"F2"});
  EXPECT_EQ(G.nMod, 1);
  // Taking module 1 puts its own PIC into debug mode.
  EXPECT_EQ(Boards().Pic(1).Mode(), sim::SdiPic::State::Debug);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(Seen("<F1-F8> Module:2"));
}

TEST_F(TulpGsTest, BoardMenuWordFileAndRegisterSetLoad) {
  ExpectProtocolFaults({"which no chip has"});  // unit 0 once the chips are numbered
  NumberChips();
  // "L" finds its file in the working folder.
  plat::ChDir(progDir_);
  WriteRegSet("GS121XX_Config_2_E_0_27.txt", {"WordCFG,731E,000B", "Other line"});
  Menu({});
  Words();
  Menu({"L"});
  // Only the "WordCFG" line gives a word; the value after its address is written as is, and the
  // other line sends nothing.
  EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x60, 0x00, 0x73, 0x1E, 0x00, 0x0B}}));
  bool named = false;
  for (const std::string& r : shown_->rows) named |= r.substr(59, 7) == "WordCFG";
  EXPECT_TRUE(named);

  std::filesystem::create_directories(progDir_ + "/sets");
  WriteRegSet("sets/load.dat", {"#Load", "<REG name=\"X\" addr=\"1E\" data=\"5\" />",
                                "<REG name=\"Y\" addr=\"7310\" data=\"5\" />"});
  // The register-set load reads from the working folder, here the subfolder.
  plat::ChDir(progDir_ + "/sets");
  Menu({"G", "F2", "Enter", "Esc"});
  EXPECT_TRUE(Seen("Init Register with data from file - Unit Add=2  <F1-F4>"));
  // F2 picked unit 2, yet of the two REG lines only the one at 1E is written.
  EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x21, 0x00, 0x00, 0x1E, 0x00, 0x05}}));
  Menu({"G", "Enter", "Esc"});
  // Without a unit key the load goes to unit 0, since each opening starts from it again.
  EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x20, 0x00, 0x00, 0x1E, 0x00, 0x05}})) << "unit 0 at each opening";
}

// ---- The GS register editor ----

TEST_F(TulpGsTest, EditorScreenAndKeys) {
  NumberChips();
  Edit({"F1"});
  EXPECT_TRUE(MatchesSnapshot(Last(), "sdi_io/snapshots/tulp_gs_edit_menu.txt"));
  EXPECT_EQ(At(1, 69, 8), " N4M-1 A");
  EXPECT_EQ(FgAt(1, 70), 7);
  EXPECT_EQ(At(9, 23, 4), "3/20");
  // Last() holds the editor's screen before the "q"; the console itself has left graphics mode.
  EXPECT_FALSE(Screen().Graphics());
  ExpectKeysReach(TulpGsEditMenuKeys(), {{"1", "TgDump"},           {"2", "TgFill"},
                                         {"l", "Lduc"},             {"E", "GsEye"},
                                         {"e", "GsEye"},            {"R", "Res7F"},
                                         {"z", "Redetect"},         {"v", "Verify"},
                                         {"V", "Verify"},           {"f", "Flash"},
                                         {"F", "Flash"},            {KeyCtrlUp, "PmaSelect"},
                                         {"+", "PmaStep"},          {"o", "LaneEye"},
                                         {"O", "LaneEye"},          {"*", "LaneEyeBox"},
                                         {"Y", "AutoEye"},          {"x", "TgAskLaneAndSetting"},
                                         {"?", "StatusRequest"},    {" ", "ClearLinkErrors"},
                                         {"0", "TgStepKey"},        {"3", "TgStepKey"},
                                         {"9", "TgStepKey"},        {"a", "TgStepKey"},
                                         {"D", "TgStepKey"},        {KeyF1, "TgSelectUnit"},
                                         {KeyF4, "TgSelectUnit"},   {"s", "TgReadBack"},
                                         {KeyUp, "SelectRegister"}, {KeyLeft, "RegisterDown"},
                                         {KeyEnter, "RegisterEnter"}, {"Q", "Quit"},
                                         {KeyEsc, "Quit"},          {"I", "none"},
                                         {KeyF5, "none"}});
}

TEST_F(TulpGsTest, UnitKeysKeepTheLaneAndStepKeysSetTheStep) {
  NumberChips();
  // F2 selects unit 2 and the editor hands that unit back through unit_.
  Edit({"F2"});
  EXPECT_EQ(At(5, 35, 17), "2 - CD1 (GS12181)");
  EXPECT_EQ(At(9, 23, 4), "3/20");
  EXPECT_EQ(unit_, 2);
  const struct {
    const char* key;
    const char* increment;
  } steps[] = {{"9", "0200"}, {"B", "0800"}, {"d", "2000"}, {"0", "0001"}};
  for (const auto& s : steps) {
    Edit({s.key});
    EXPECT_EQ(At(6, 35, 4), s.increment) << s.key;
    EXPECT_EQ(unit_, 1) << "each opening starts on unit 1";
  }
  // The lane and the eye setting are kept from one opening to the next.
  Edit({"X", "7", "Enter", "2", "Enter"});
  // The first answer, 7, shows after the slash padded to two digits; the second, 2, before it.
  EXPECT_EQ(At(9, 23, 4), "2/07");
  Edit({});
  EXPECT_EQ(At(9, 23, 4), "2/07");
}

TEST_F(TulpGsTest, StatusRegistersComeFromThe73PageWithoutTitle) {
  NumberChips();
  Chain().SetReg(1, 0x7386, 0x1111);
  // This component code makes the editor read the status register set written next instead of
  // GS121xx.dat.
  Pic0().SetInfo({5, 1, 0x20, 3, 0, 0, 0x01, 0x23});  // component code 1
  WriteRegSet("GS122xx.dat", {"<REG name=\"LOCK\" addr=\"7386\" data=\"0\" />"});
  Edit({"/"});
  // Unit 1's value leads the row and the other two units read 0; the row below stays blank because
  // the set has no title line.
  EXPECT_EQ(At(1, 40, 14), "1111-0000-0000");
  EXPECT_EQ(At(2, 21, 10), std::string(10, ' '));
}

TEST_F(TulpGsTest, DumpAndFill) {
  NumberChips();
  Chain().SetReg(1, 0x7301, 0x1234);
  EditRun({"1", "7300", "Enter", "3", "Enter"});
  // One line per register, address and value in four hex digits, starting at the typed address.
  EXPECT_EQ(FileLines("GS_Dump.txt"), (std::vector<std::string>{"7300 0000", "7301 1234", "7302 0000"}));
  EXPECT_EQ(At(1, 2, 17), "N4M_4F2U/2U2S Fw:") << "the menu drawn again";
  Edit({"1", "7300", "Enter", "0", "Enter"});
  // A count of 0 still creates the file, empty.
  EXPECT_EQ(FileLines("GS_Dump.txt"), std::vector<std::string>{});
  std::filesystem::remove(progDir_ + "/GS_Dump.txt");
  Words();
  Edit({"1", "Enter"});
  // Enter with no address asks nothing more and writes no file.
  EXPECT_FALSE(std::filesystem::exists(progDir_ + "/GS_Dump.txt"));

  EditRun({"2", "7300", "Enter", "2", "Enter", "ABCD", "Enter"});
  EXPECT_EQ(Chain().Reg(1, 0x7300), 0xABCD);
  EXPECT_EQ(Chain().Reg(1, 0x7301), 0xABCD);
  EXPECT_EQ(Chain().Reg(1, 0x7302), 0);
  // The fill wrote the count of registers from the start address, on unit 1 alone.
  EXPECT_EQ(Chain().Reg(2, 0x7300), 0) << "the current unit only";

  // A dump file that cannot be written: the message, and nothing read.
  std::filesystem::create_directories(progDir_ + "/GS_Dump.txt");
  Words();
  Edit({"1", "7300", "Enter", "3", "Enter", "x"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"Tulp_GsEditMenu - Write failed: GS_Dump.txt"});
  // The address sits in the word's third and fourth bytes; no word may touch it once the write has
  // failed.
  for (const Bytes& w : Words()) EXPECT_NE(w[2] << 8 | w[3], 0x7300);
}

TEST_F(TulpGsTest, AKeyEndsALongDumpWithTheLinesSoFar) {
  NumberChips();
  // A count this large cannot finish before the key at 400 ms ends the dump.
  Press({"1", "0", "Enter", "FFFFFFFF", "Enter"});
  Keys().PushAt(NowMs() + 400, "x");
  Keys().PushAt(NowMs() + 401, "q");
  Tulp_GsEditMenu(unit_);
  const std::vector<std::string> lines = FileLines("GS_Dump.txt");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_LT(lines.size(), 1000u);
  // The dump starts at address 0, so the second line is address 0001.
  EXPECT_EQ(lines[1], "0001 0000");
}

TEST_F(TulpGsTest, ReadBackWritesTheSetReadFromTheUnit) {
  NumberChips();
  Chain().SetReg(1, 0x1E, 0x00AB);
  Edit({"S"});
  EXPECT_TRUE(Seen("Read Register from Unit 1 - EQ1 (GS12141)"));
  EXPECT_EQ(FileLines("ReadBack.dat"),
            (std::vector<std::string>{"#Read from Unit 1 - EQ1 (GS12141)", "    <REG name=\"CTRL\" addr=\"1E\" data=\"AB\" />",
                                      "    <REG name=\"EQ_GAIN\" addr=\"732A\" data=\"0\" />",
                                      "    <REG name=\"_VERSION\" addr=\"7381\" data=\"102\" />", " ", " "}));
  Tulp_GS_LdRegVal(progDir_ + "/ReadBack.dat", 5);
  // Loading the file back into slot 5 yields exactly the three registers, so the padding lines add
  // none.
  ASSERT_EQ(G.gRegCnt(5), 3);
  EXPECT_EQ(std::string(G.gRegName(5, 2)), "_VERSION");
  EXPECT_EQ(G.gRegAdd(5, 2), 0x7381);
  EXPECT_EQ(G.gRegData(5, 0), 0xAB);
}

TEST_F(TulpGsTest, WithEveryModuleSelectedTheEditorStillRuns) {
  // With every module selected, each board hears the chain's words, chips without numbers
  // included.
  ExpectProtocolFaults({"which no chip has"});  // every module's board hears the words
  NumberChips();
  VSelMod(kVSelAll);
  Edit({"+", "O"});
  EXPECT_EQ(At(1, 2, 17), "N4M_4F2U/2U2S Fw:");
}

TEST_F(TulpGsTest, BoardsTheEditorDoesNotManage) {
  TulpUnit("sdi.types = 0:07\n");
  Press({"x"});
  Tulp_GsEditMenu(unit_);
  ASSERT_EQ(Shown().size(), 1u);
  // Only the message's start is fixed; the board type follows it.
  EXPECT_EQ(Shown()[0].rfind("Board Type not Managed: ", 0), 0u) << Shown()[0];
  EXPECT_FALSE(Screen().Graphics());
}

TEST_F(TulpGsTest, SuppliesOfTheBoardsThatHaveThem) {
  const struct {
    const char* scenario;
    // The field is nine characters wide: the first supply, a space, then the second, blank where a
    // board shows none.
    const char* shown;  // at (3, 70)
  } cases[] = {
      {"sdi.types = 0:02\nsdi.revision = 3\nsdi.analog = 384:339\n", "1.80 3.30"},
      {"sdi.analog = 384:339\n", "1.80     "},
      {"sdi.types = 0:02\nsdi.revision = 3\n", "1.80 3.30"},  // a sound board's rails, by default
      {"sdi.analog = 200:339\n", "1.02     "},
      {"sdi.types = 0:02\nsdi.revision = 2\n", "         "},
  };
  for (const auto& c : cases) {
    // Each case builds its own unit, so no setting carries over between them.
    TulpUnit(c.scenario);
    NumberChips();
    Edit({});
    EXPECT_EQ(At(3, 70, 9), c.shown) << c.scenario;
  }
}

TEST_F(TulpGsTest, VerifyAndFlashOfEveryBoardTakeEachBoardsOwnFile) {
  TulpUnit("sdi.types = 1:02\n");
  NumberChips();
  WriteList({std::string(kKey) + "  " + kGsText, "T02R01C10L03_0123"});
  const auto runUntilQuit = [&](std::initializer_list<std::string> keys) {
    Press(keys);
    // Sixty Escapes answer every prompt of the verify or flash and then leave the editor; whatever
    // is left is drained.
    for (int i = 0; i < 60; ++i) Press({"Esc"});
    Tulp_GsEditMenu(unit_);
    while (Keys().Left() > 0) Keys().Read();
  };
  // Module 1's board gets numbered chips too, since both modules are fitted below.
  NumberChips(0x0102);
  G.gModAct = 0x03;
  VSelMod(1);
  // Verify goes over each module in gModAct, here A and B, each against the hex file of its own
  // board's key.
  runUntilQuit({"V"});
  EXPECT_TRUE(Seen("Module-A: " + std::string(kTulpDesc)));
  EXPECT_TRUE(Seen("Module-B: 4F2U_A1   Comp=10  BootLdr=03  FWRev=01.23"));
  EXPECT_TRUE(Seen("Press any key to continue"));
  ASSERT_GE(Shown().size(), 4u);
  EXPECT_EQ(Shown()[0], "Tulp_Flash - File not found: T05R01C10L03_0123.hex");
  // Without its hex file each board's verify ends with the same error code.
  EXPECT_EQ(Shown()[1], "Module-A - PIC Flash Verify Error: 1000");
  EXPECT_EQ(Shown()[2], "Tulp_Flash - File not found: T02R01C10L03_0123.hex");
  EXPECT_EQ(Shown()[3], "Module-B - PIC Flash Verify Error: 1000");
  EXPECT_EQ(G.nMod, 1) << "the caller's module again";

  TulpUnit("sdi.types = 1:02\n");
  NumberChips();
  NumberChips(0x0202);
  // The mask fits modules B and C only, so the flash never touches module A.
  G.gModAct = 0x06;
  VSelMod(2);
  ClearShown();
  runUntilQuit({"F"});
  EXPECT_TRUE(Seen("Reflash all TULP boards"));
  EXPECT_TRUE(Seen("Module-B - PIC Flash Prog & Verify"));
  EXPECT_FALSE(Seen("Module-A - PIC Flash Prog & Verify"));
  ASSERT_GE(Shown().size(), 4u);
  // Module B is the board of type 02, so its file is the T02 build; module C takes kKey's file.
  EXPECT_EQ(Shown()[0], "Tulp_Flash - File not found: T02R01C10L03_0123.hex");
  EXPECT_EQ(Shown()[1], "ModuleB - PIC Flash Prog & Verify Error: 1000");
  EXPECT_EQ(Shown()[2], "Tulp_Flash - File not found: T05R01C10L03_0123.hex");
  EXPECT_EQ(Shown()[3], "ModuleC - PIC Flash Prog & Verify Error: 1000");
  // The selection is put back to the module that was selected before the flash.
  EXPECT_EQ(G.nMod, 2);
}

}  // namespace
