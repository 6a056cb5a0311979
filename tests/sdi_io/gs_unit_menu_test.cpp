// The GS unit menu on the simulated unit: its screen and keys, the detection with the
// firmware verdict, the chips' firmware text and the supplies, the unit roles and lanes,
// the step, the register line and its keys, the chips' reset sequence, the board's
// channels, LduC and the re-detections, the board types and components it refuses, the
// eyes, and verify and flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/keycodes.h"
#include "gs_unit_support.h"
#include "menu_checks.h"
#include "png_compare.h"
#include "sdi_io/gs_unit_menu.h"
#include "settings/global_vars.h"

namespace {

using GsUnitMenuTest = GsUnitTest;

// " 001E CTRL" (10 characters) and 40 dots make 50, then " : " makes 53. The four hex digits each
// case appends fill the 57 columns read at row 12. " 732A EQ_GAIN" with 37 dots pads to the same
// 50.
const std::string kCtrlLine = " 001E CTRL" + std::string(40, '.') + " : ";

// The application commands a PIC accepted from index from on.
std::vector<int> CommandsFrom(const sim::SdiPic& pic, size_t from) {
  // Returns the codes in the order the PIC accepted them. When from is at or past the end, the
  // result is empty.
  std::vector<int> codes;
  for (size_t i = from; i < pic.Accepted().size(); ++i) codes.push_back(pic.Accepted()[i].code);
  return codes;
}

// True only when bytes occur in heard as one contiguous run, in order.
bool Holds(const std::vector<uint8_t>& heard, const std::vector<uint8_t>& bytes) {
  return std::search(heard.begin(), heard.end(), bytes.begin(), bytes.end()) != heard.end();
}

// After a snapshot of the screen with unit 1 chosen, each key is checked against the handler it
// must reach. Several letters reach the same handler in both cases. The keys paired with "none"
// must reach no handler.
TEST_F(GsUnitMenuTest, ScreenSnapshotAndKeys) {
  NumberChips();
  Run({"F1"});
  EXPECT_TRUE(MatchesSnapshot(Last(), "sdi_io/snapshots/gs_unit_menu.txt"));
  EXPECT_FALSE(Screen().Graphics()) << "the text console again";
  ExpectKeysReach(ZulpGsUnitMenuKeys(), {{"i", "Bidir"},           {"O", "Bidir"},
                                         {"L", "Lduc"},            {"e", "GsEye"},
                                         {"E", "GsEye"},           {"r", "Res7F"},
                                         {"z", "Redetect"},        {"Z", "Redetect"},
                                         {"v", "Verify"},          {"V", "Verify"},
                                         {"f", "Flash"},           {"F", "Flash"},
                                         {KeyCtrlDown, "PmaSelect"}, {KeyCtrlUp, "PmaSelect"},
                                         {"+", "PmaStep"},         {"-", "PmaStep"},
                                         {"a", "LaneEye"},         {"*", "LaneEyeBox"},
                                         {"y", "AutoEye"},         {"X", "AskLane"},
                                         {"/", "StatusRequest"},   {"?", "StatusRequest"},
                                         {" ", "ClearLinkErrors"}, {"0", "StepDigit"},
                                         {"9", "StepDigit"},       {"s", "AskStep"},
                                         {KeyF1, "SelectUnit"},    {KeyF4, "SelectUnit"},
                                         {KeyUp, "SelectRegister"}, {KeyPgDn, "SelectRegister"},
                                         {KeyHome, "SelectRegister"}, {KeyEnd, "SelectRegister"},
                                         {KeyLeft, "RegisterDown"}, {KeyRight, "RegisterUp"},
                                         {KeyEnter, "RegisterEnter"}, {"q", "Quit"},
                                         {"Q", "Quit"},            {KeyEsc, "Quit"},
                                         {KeyF5, "none"},          {"B", "none"}});
}

// Zeroes the caller's unit, lanes and error kind and clears the label, so the menu starts as it
// does from the main menu. A numbered chain shows the firmware text in colour 10. An unnumbered
// one reads all FFFF in colour 12 until R sends the reset sequence, after which the chips answer
// again.
TEST_F(GsUnitMenuTest, FromTheMainMenuUnnumberedChipsReadNothingUntilTheResetSequence) {
  unit_ = laneA_ = laneB_ = errKind_ = 0;
  label_.clear();
  // A sound board's PIC numbers its chain when it starts: the firmware text is there at once.
  Run({}, 0x0000);
  EXPECT_EQ(At(1, 21, 42), kGsText);
  EXPECT_EQ(FgAt(1, 21), 10);

  // Makes the simulated chain start unnumbered; the reads then address a chip number that no chip
  // has, which is the protocol fault expected next.
  Unit("sdi.gs.units = unnumbered\n");
  ExpectProtocolFaults({"which no chip has"});
  Run({}, 0x0000);
  EXPECT_EQ(At(1, 21, 42), "FFFF-FFFF  FFFF-FFFF  FFFF-FFFF  FFFF-FFFF");
  EXPECT_EQ(FgAt(1, 21), 12);
  Words(0x0000);

  Run({"R"}, 0x0000);
  // The reset sequence must go out as exactly these words in this order.
  EXPECT_EQ(Writes(0x0000), (std::vector<Bytes>{{0x60, 0x00, 0x00, 0x7F, 0xAD, 0x00},
                                                {0x20, 0x00, 0x00, 0x00, 0x40, 0x00},
                                                {0x20, 0x00, 0x00, 0x00, 0x00, 0x01},
                                                {0x20, 0x00, 0x00, 0x00, 0x00, 0x02},
                                                {0x20, 0x00, 0x00, 0x00, 0x00, 0x03},
                                                {0x20, 0x00, 0x00, 0x00, 0x00, 0x04},
                                                {0x21, 0x00, 0x73, 0x1E, 0x00, 0x0B},
                                                {0x22, 0x00, 0x73, 0x1E, 0x00, 0x0B},
                                                {0x20, 0x80, 0x73, 0x2A, 0x02, 0x07},
                                                {0x21, 0x80, 0x73, 0x2A, 0x02, 0x07},
                                                {0x20, 0x80, 0x73, 0x2B, 0x17, 0x80},
                                                {0x21, 0x80, 0x73, 0x2B, 0x17, 0x80}}));
  EXPECT_EQ(At(1, 21, 42), kGsText) << "detected again after the sequence";
  EXPECT_EQ(FgAt(1, 21), 10);
  // The register reads confirm that the words reached the chips in the chain, not only the link.
  EXPECT_EQ(Chain().Reg(2, 0x731E), 0x000B);
  EXPECT_EQ(Chain().Reg(3, 0x732B), 0x1780);
  // The reset key leaves the caller's unit at 0.
  EXPECT_EQ(unit_, 0) << "no unit chosen";
}

// The verdict colour and the firmware text colour are decided separately. With no list, or a list
// without this board's key, the verdict is red. A listed newer firmware means "Upd required!"
// while the matching text stays green. A listed text other than the chips' gives "All Ok" with the
// text red.
TEST_F(GsUnitMenuTest, TheVerdictAndTheFirmwareTextFollowTheFirmwareList) {
  NumberChips();
  const struct {
    std::vector<std::string> list;
    const char* verdict;
    int colour, textColour;
  } cases[] = {
      {{}, " - Cfg Not Known!", 12, 12},
      {{"T05R01C10L03_0122  " + std::string(kGsText)}, " - FW Not Known!", 12, 12},
      {{std::string(kKey) + "  " + kGsText, "T05R01C10L03_0125"}, " - Upd required!", 12, 10},
      {{std::string(kKey) + "  0102-0304"}, " - All Ok", 10, 12},
      {{std::string(kKey) + "  " + kGsText}, " - All Ok", 10, 10},
  };
  for (const auto& c : cases) {
    WriteList(c.list);
    Run({});
    const std::string row3 = kDesc + std::string(c.verdict);
    // The verdict row starts at column 2; its first and its last character must both carry the
    // verdict colour.
    EXPECT_EQ(At(3, 2, int(row3.size())), row3);
    EXPECT_EQ(FgAt(3, 2), c.colour) << c.verdict;
    EXPECT_EQ(FgAt(3, 2 + int(row3.size()) - 1), c.colour);
    EXPECT_EQ(At(1, 21, 42), kGsText);
    EXPECT_EQ(FgAt(1, 21), c.textColour) << c.verdict;
  }
}

TEST_F(GsUnitMenuTest, SuppliesShowForTheBoardsThatHaveThemInsideOrOutsideTheirBands) {
  const struct {
    const char* scenario;
    const char* v18;
    int fg18;
    const char* v33;  // "" none shown
    int fg33;
  } cases[] = {
      // A sound board's rails, as every default board reads them.
      {"", "1.80", 10, "", 0},
      {"sdi.types = 0:02\nsdi.revision = 3\n", "1.80", 10, "3.30", 10},
      {"sdi.types = 0:02\nsdi.revision = 3\nsdi.analog = 384:339\n", "1.80", 10, "3.30", 10},
      {"sdi.types = 0:02\nsdi.revision = 3\nsdi.analog = 200:339\n", "1.02", 12, "3.30", 10},
      {"sdi.types = 0:02\nsdi.revision = 4\nsdi.analog = 357:30F\n", "1.71", 10, "3.13", 10},
      {"sdi.types = 0:07\nsdi.analog = 3B1:3B3\n", "1.89", 10, "3.79", 12},
      {"sdi.analog = 384:3FF\n", "1.80", 10, "", 0},  // type 5: the 1.8 V rail only
  };
  for (const auto& c : cases) {
    Unit(c.scenario);
    NumberChips();
    Run({});
    EXPECT_EQ(At(3, 70, 4), c.v18) << c.scenario;
    EXPECT_EQ(FgAt(3, 70), c.fg18) << c.scenario;
    EXPECT_EQ(At(3, 75, 4), *c.v33 ? c.v33 : "    ") << c.scenario;
    if (*c.v33) {
      EXPECT_EQ(FgAt(3, 75), c.fg33) << c.scenario;
    }
  }
  // The last case leaves 0x384 = 900 counts, and 900 / 1024 × 2.048 = 1.8, still held after the
  // menu has returned.
  EXPECT_FLOAT_EQ(GsSupply18(), 0x384 / 1024.0f * 2.048f) << "kept after the menu";
  // A board whose readings are not shown is not asked.
  Unit("sdi.types = 0:02\nsdi.revision = 2\n");
  NumberChips();
  Run({});
  EXPECT_EQ(At(3, 70, 9), "         ");
  // The readings' request, code 13 here, must be absent from every command the PIC accepted.
  for (const auto& a : PicOf(kSx).Accepted()) EXPECT_NE(a.code, 13);
}

// Board type 0:28 reorders the roles on F1 to F4. EQ1 and CD1 stay on lane 20 and the second pair
// on lane 18 whichever key chooses them. The step cases show an increment of 1 << digit. "9" gives
// 0x0200, "S" 15 gives 0x8000, "0" gives 0x0001, and "S" followed by 16, a non-number or an empty
// answer keeps 0x0200.
TEST_F(GsUnitMenuTest, TheUnitKeysChooseRoleLaneAndTheStepKeysTheIncrement) {
  const struct {
    const char* scenario;
    const char* key;
    const char* unit;
    const char* lane;
  } cases[] = {
      {"", "F1", "1 - EQ1 (GS12141)", "20"},      {"", "F2", "2 - CD1 (GS12181)", "20"},
      {"", "F3", "3 - EQ2 (GS12141)", "18"},      {"", "F4", "4 - CD2 (GS12181)", "18"},
      {"sdi.types = 0:28\n", "F1", "1 - CD1 (GS12181)", "20"},
      {"sdi.types = 0:28\n", "F2", "2 - CD2 (GS12181)", "18"},
      {"sdi.types = 0:28\n", "F3", "3 - EQ2 (GS12141)", "18"},
      {"sdi.types = 0:28\n", "F4", "4 - EQ1 (GS12141)", "20"},
  };
  for (const auto& c : cases) {
    Unit(c.scenario);
    NumberChips();
    Run({c.key});
    EXPECT_EQ(At(5, 35, 17), c.unit) << c.scenario << c.key;
    EXPECT_EQ(FgAt(5, 35), 14);
    EXPECT_EQ(At(9, 26, 2), c.lane) << c.scenario << c.key;
    // The caller's unit_ must equal the leading digit of the shown unit.
    EXPECT_EQ(unit_, c.unit[0] - '0') << "the caller sees the unit";
  }
  // X asks for a lane; the typed 7 is shown zero-padded to two digits.
  Run({"F4", "X", "7", "Enter"});
  EXPECT_EQ(At(9, 26, 2), "07");
  // After the lane question the prompt row must show its usual key line again.
  EXPECT_EQ(At(24, 1, 30), " <Up><Dn><Pu><Pd><Home><End> S") << "the prompt row cleared";

  const struct {
    std::initializer_list<std::string> keys;
    const char* increment;
  } steps[] = {{{"9"}, "0200"},
               {{"9", "S", "16", "Enter"}, "0200"},
               {{"9", "S", "x", "Enter"}, "0200"},
               {{"9", "S", "Enter"}, "0200"},
               {{"S", "15", "Enter"}, "8000"},
               {{"0"}, "0001"}};
  for (const auto& s : steps) {
    Run(s.keys);
    EXPECT_EQ(At(6, 35, 4), s.increment) << *s.keys.begin();
  }
}

// Right adds the increment and writes the result to the current unit's register. Left subtracts
// it, and any step that would leave 0x0000–0xFFFF writes nothing. From 0x0001 with step 0x10
// nothing is written. From 0x8000, adding 0x8000 would give 0x10000, so nothing is written. Enter
// takes a typed hex value, and an empty answer writes nothing.
TEST_F(GsUnitMenuTest, TheRegisterLineAndItsKeys) {
  NumberChips();
  Run({"F1"});
  EXPECT_EQ(At(12, 1, 57), kCtrlLine + "0000");
  EXPECT_EQ(FgAt(12, 1), 10);
  // Takes the words heard on entry so that each case checks only the writes of its own keys.
  Words();
  const struct {
    std::initializer_list<std::string> keys;
    std::vector<Bytes> writes;
    std::string line;
  } cases[] = {
      {{"Left"}, {}, kCtrlLine + "0000"},
      {{"Right"}, {{0x20, 0x80, 0x00, 0x1E, 0x00, 0x01}}, kCtrlLine + "0001"},
      {{"4", "Left"}, {}, kCtrlLine + "0001"},  // 1 is below the increment 0x10
      {{"Left"}, {{0x20, 0x80, 0x00, 0x1E, 0x00, 0x00}}, kCtrlLine + "0000"},
      {{"S", "15", "Enter", "Right"}, {{0x20, 0x80, 0x00, 0x1E, 0x80, 0x00}}, kCtrlLine + "8000"},
      {{"S", "15", "Enter", "Right"}, {}, kCtrlLine + "8000"},  // 0x10000 is never written
      {{"Enter", "1a5", "Enter"}, {{0x20, 0x80, 0x00, 0x1E, 0x01, 0xA5}}, kCtrlLine + "01A5"},
      {{"Enter", "Enter"}, {}, kCtrlLine + "01A5"},  // no answer, no write
      {{"Down"}, {}, " 732A EQ_GAIN" + std::string(37, '.') + " : 0000"},
      {{"End", "Enter"}, {}, " 7381 _VERSION" + std::string(36, '.') + " : 0102"},
      {{"PgDn", "Up", "Up", "Up"}, {}, kCtrlLine + "01A5"},
      {{"PgDn", "Home"}, {}, kCtrlLine + "01A5"},
  };
  for (const auto& c : cases) {
    Run(c.keys);
    EXPECT_EQ(Writes(), c.writes) << *c.keys.begin();
    EXPECT_EQ(At(12, 1, 57), c.line) << *c.keys.begin();
  }
  // The CTRL value reached chip 1 only: unit 2's copy stays 0.
  EXPECT_EQ(Chain().Reg(1, 0x1E), 0x01A5);
  EXPECT_EQ(Chain().Reg(2, 0x1E), 0) << "the current unit only";
}

// With the register file gone, the keys pressed give one "not found" message. Row 12 holds only
// blanks and "<->" at its right end, no word is written, and the firmware text is still read.
TEST_F(GsUnitMenuTest, WithoutTheRegisterFileThereIsNoRegisterLineAndTheRegisterKeysDoNothing) {
  NumberChips();
  std::filesystem::remove(progDir_ + "/GS121xx.dat");
  Run({"Space", "F1", "Right", "Enter", "Down", "Left"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"GS121xx.dat - File not found!"});
  EXPECT_EQ(At(12, 1, 78), std::string(75, ' ') + "<->");
  EXPECT_EQ(Writes(), std::vector<Bytes>{});
  EXPECT_EQ(At(1, 21, 42), kGsText) << "the rest goes on";
}

TEST_F(GsUnitMenuTest, BidirectionalKeysSetTheChannelsBetweenTheDebugModes) {
  NumberChips();
  sim::SdiPic& pic = PicOf(kSx);
  const struct {
    const char* key;
    std::vector<uint8_t> data;
  } cases[] = {{"O", {4, 0, 0x83, 3, 0x83, 3, 0x83, 3, 0x83, 3}}, {"I", {4, 0, 3, 3, 3, 3, 3, 3, 3, 3}}};
  for (const auto& c : cases) {
    Run({});
    const size_t from = pic.Accepted().size();
    pic.ClearReceived();
    Run({c.key});
    // After the entry's detection (board information, debug mode): out of the debug
    // mode, the board information, the channels, the debug mode again.
    EXPECT_EQ(CommandsFrom(pic, from), (std::vector<int>{2, 13, 3, 2, 16, 3})) << c.key;
    EXPECT_EQ(pic.Accepted().back().code, 3);
    EXPECT_EQ(pic.Accepted()[pic.Accepted().size() - 2].data, c.data) << c.key;
    EXPECT_EQ(pic.Mode(), sim::SdiPic::State::Debug);
  }
  // A GS board of type 2 takes no channel configuration.
  Unit("sdi.types = 0:02\n");
  NumberChips();
  Run({});
  const size_t from = PicOf(kSx).Accepted().size();
  Run({"o"});
  EXPECT_EQ(CommandsFrom(PicOf(kSx), from), (std::vector<int>{2, 3, 2, 3}));
}

// L sends ESC 0x11 and then runs the detection that follows it with ESC CR, and z runs the same
// command sequence. Only Z sends ESC 0x0B, after which the chips lose their numbers and the
// firmware text reads FFFF.
TEST_F(GsUnitMenuTest, LducAndTheRedetectionsDetectAgainAndZResetsTheChips) {
  ExpectProtocolFaults({"which no chip has"});  // the chips after their reset
  NumberChips();
  sim::SdiPic& pic = PicOf(kSx);
  Run({});
  pic.ClearReceived();
  size_t from = pic.Accepted().size();
  Run({"L"});
  EXPECT_TRUE(Holds(pic.Received(0), {0x1B, 0x11, 0x1B, 0x0D})) << "LduC, then detection's ESC CR";
  EXPECT_EQ(CommandsFrom(pic, from), (std::vector<int>{2, 13, 3, 2, 13, 3}));
  from = pic.Accepted().size();
  Run({"z"});
  EXPECT_EQ(CommandsFrom(pic, from), (std::vector<int>{2, 13, 3, 2, 13, 3}));
  EXPECT_EQ(Chain().Unit(3), 3) << "z resets nothing";
  pic.ClearReceived();
  Run({"Z"});
  EXPECT_TRUE(Holds(pic.Received(0), {0x1B, 0x0B}));
  EXPECT_EQ(Chain().Unit(3), 0) << "Z resets the chips";
  EXPECT_EQ(At(1, 21, 9), "FFFF-FFFF");
}

TEST_F(GsUnitMenuTest, BoardTypesAndComponentsItDoesNotManage) {
  Unit("sdi.types = 0:04\n");
  // false runs the menu without pressing its quit keys; the one Space answers the refusal, after
  // which the menu returns by itself.
  Run({"Space"}, kSx, false);  // the message's key; the menu then returns by itself
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].rfind("Board Type not Managed: ", 0), 0u) << Shown()[0];
  EXPECT_NE(Shown()[0].find("FW=01.23"), std::string::npos) << "the board's description";
  EXPECT_FALSE(Screen().Graphics()) << "the text console again";

  // Component code 2: the register set of the last detection stays.
  Unit("");
  NumberChips();
  Run({});
  // The third info byte is the component code: 0x40 is refused, and the register line keeps CTRL
  // from the previous detection.
  PicOf(kSx).SetInfo({5, 1, 0x40, 3, 0, 0, 0x01, 0x23});
  Run({"Space", "F1"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"Board Comp value not managed: 0x40"});
  EXPECT_EQ(At(12, 1, 10), " 001E CTRL");

  // Component code 1: "GS122xx.dat" and the registers of the "_" page.
  WriteRegSet("GS122xx.dat", {"<REG name=\"LOCK\" addr=\"7386\" data=\"0\" />"});
  // Component 0x20 switches to GS122xx.dat, whose LOCK register then shows on row 12.
  PicOf(kSx).SetInfo({5, 1, 0x20, 3, 0, 0, 0x01, 0x23});
  Words();
  Run({"F1", "/"});
  EXPECT_EQ(At(12, 1, 10), " 7386 LOCK");
  EXPECT_EQ(At(1, 21, 9), "0102-0304");
  EXPECT_EQ(At(2, 21, 31), "Status 86/87/88: 0000-0000-0000");
  std::vector<int> read;
  // Bytes 2 and 3 of each word form a 16-bit address, for example 0x73, 0x81 → 0x7381. The counts
  // pin which addresses this component's reads use.
  for (const Bytes& w : Words()) read.push_back(w[2] << 8 | w[3]);
  EXPECT_EQ(std::count(read.begin(), read.end(), 0x81), 4);
  EXPECT_EQ(std::count(read.begin(), read.end(), 0x7381), 0);
  EXPECT_EQ(std::count(read.begin(), read.end(), 0x87), 1);

  // Type 0 (no GS chips): no firmware text and no register line, the keys still work.
  Unit("sdi.types = 0:00\n");
  Run({"9"});
  EXPECT_EQ(At(1, 21, 42), std::string(42, ' '));
  EXPECT_EQ(At(12, 1, 5), "     ");
  EXPECT_EQ(At(6, 35, 4), "0200");
}

// Each selector gives exactly one message, with its value shown as a 32-bit hex number (-1 →
// FFFFFFFF), and sx_ keeps the typed value.
TEST_F(GsUnitMenuTest, ATypedSelectorThatReachesNoUartIsRefusedOnce) {
  // As the main menu's prompt gives them: "F", "-1" and an entry longer than a selector.
  for (int Sx : {0x0F, -1, 0x12345678}) {
    ClearShown();
    Run({"Space"}, Sx, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_GS_UnitMenu - Invalid value for Sx: 0x" + Hex(uint32_t(Sx))})
        << std::hex << Sx;
    EXPECT_EQ(sx_, Sx);
    EXPECT_FALSE(Screen().Graphics());
  }
}

// With no echo every read fails its match and waits for a key. The nine keys are all taken by
// those stops, so "9" never reaches the menu and the step stays 0001.
TEST_F(GsUnitMenuTest, WordsThatAreNotEchoedStopUntilAKey) {
  Unit("sdi.gs.echo = none\n");
  NumberChips();
  keepAll_ = true;
  // Eight version reads and the register line's read, each shown until a key.
  Run({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  EXPECT_TRUE(Seen("DW/DR Match not OK"));
  EXPECT_EQ(At(6, 35, 4), "0001") << "the keys went to the stops, not to the menu";
}

// Count 255 at every value over four phases draws a closed band in unit 1's eye (phases 20–23) and
// unit 2's (100–103). The pictures are compared with golden PNGs.
TEST_F(GsUnitMenuTest, TheEyesAndTheEyeBoxAreDrawnAtTheirPlaces) {
  NumberChips();
  // A closed band in the GS eye of unit 1 and of unit 2, at other phases.
  for (int v = 0; v < 256; ++v) {
    for (int p = 20; p < 24; ++p) Chain().SetCount(1, p, v, 255);
    for (int p = 100; p < 104; ++p) Chain().SetCount(2, p, v, 255);
  }
  shown_->pictures = true;
  Run({"F1", "E", "A"});
  ASSERT_TRUE(shown_->picture);
  EXPECT_TRUE(MatchesPng(*shown_->picture, "sdi_io/golden/gs_unit_eyes.png"));
  Run({"F2", "E", "*"});
  ASSERT_TRUE(shown_->picture);
  EXPECT_TRUE(MatchesPng(*shown_->picture, "sdi_io/golden/gs_unit_eye_box.png"));
}

// scans counts each ESC 0x10 pair heard and clears the received bytes, so each call counts only
// since the one before. E scans once; e scans until a key, here x after 1.5 s, and q then quits.
TEST_F(GsUnitMenuTest, TheRawEyeKeyScansUntilAKeyAndTheCapitalOnce) {
  NumberChips();
  auto scans = [&] {
    const Bytes& heard = PicOf(kSx).Received(0);
    long n = 0;
    for (size_t i = 0; i + 1 < heard.size(); ++i) n += heard[i] == 0x1B && heard[i + 1] == 0x10;
    PicOf(kSx).ClearReceived();
    return n;
  };
  Run({"F1"});
  scans();
  Run({"F1", "E"});
  EXPECT_EQ(scans(), 1);
  Press({"F1", "e"});
  Keys().PushAt(NowMs() + 1500, "x");
  Keys().PushAt(NowMs() + 1501, "q");
  Zulp_GS_UnitMenu(sx_, unit_, laneA_, laneB_, label_, errKind_);
  EXPECT_GE(scans(), 2);
  // Left() at 0 shows that both x and q were read, so x did not stay queued for the menu.
  EXPECT_EQ(Keys().Left(), 0u) << "the key that ended the scans was taken";
}

TEST_F(GsUnitMenuTest, VerifyAndFlashOfThisBoardAndOfEveryBoard) {
  NumberChips();
  // The board stays in its bootloader after a verify: the detection after it finds it
  // there, and the chips' reads then go unanswered (each shown until a key).
  keepAll_ = true;
  // The 40 Escs answer every stop the reads leave waiting and then quit. Escs not read are drained
  // so the next run starts with no keys.
  const auto runUntilQuit = [&](std::initializer_list<std::string> keys) {
    Press(keys);
    for (int i = 0; i < 40; ++i) Press({"Esc"});
    Zulp_GS_UnitMenu(sx_, unit_, laneA_, laneB_, label_, errKind_);
    while (Keys().Left() > 0) Keys().Read();  // the Escs not needed
  };
  runUntilQuit({"v"});
  ASSERT_GE(Shown().size(), 2u);
  EXPECT_EQ(Shown()[0], "Zulp_Flash - File not found: T05R01C10L03_0123.hex");
  EXPECT_EQ(Shown()[1], "PIC Flash Verify Error: 1000");
  EXPECT_EQ(PicOf(kSx).Mode(), sim::SdiPic::State::Bootloader);

  Unit("");
  NumberChips();
  // gModAct 0x05 selects modules A and C, so module B is neither shown nor touched. Pic(2), C's
  // board, ends in its bootloader while Pic(1) stays in its application.
  G.gModAct = 0x05;
  runUntilQuit({"V"});
  EXPECT_TRUE(Seen("Module-A: " + std::string(kDesc)));
  EXPECT_TRUE(Seen("Module-C: " + std::string(kDesc)));
  EXPECT_FALSE(Seen("Module-B: "));
  ASSERT_GE(Shown().size(), 4u);
  EXPECT_EQ(Shown()[1], "Module-A - PIC Flash Verify Error: 1000");
  EXPECT_EQ(Shown()[3], "Module-C - PIC Flash Verify Error: 1000");
  // Verifying every board must leave the caller's selector as it was given.
  EXPECT_EQ(sx_, kSx) << "the caller's selector again";
  EXPECT_EQ(Boards().Pic(2).Mode(), sim::SdiPic::State::Bootloader);
  EXPECT_EQ(Boards().Pic(1).Mode(), sim::SdiPic::State::Application);

  Unit("");
  NumberChips();
  runUntilQuit({"f"});
  ASSERT_GE(Shown().size(), 2u);
  EXPECT_EQ(Shown()[1], "PIC Flash Prog & Verify Error: 1000");
  Unit("");
  NumberChips();
  // gModAct 0x02 with sx_ 0x1002 flashes module B's board only, and sx_ is 0x1002 again
  // afterwards.
  G.gModAct = 0x02;
  sx_ = 0x1002;
  runUntilQuit({"F"});
  EXPECT_TRUE(Seen("Reflash all TULP boards"));
  EXPECT_TRUE(Seen("Module-B - PIC Flash Prog & Verify"));
  ASSERT_GE(Shown().size(), 2u);
  EXPECT_EQ(Shown()[1], "ModuleB - PIC Flash Prog & Verify Error: 1000");
  EXPECT_EQ(sx_, 0x1002);
  EXPECT_EQ(Boards().Pic(1).Mode(), sim::SdiPic::State::Bootloader) << "module B's board, on its MON UART";
}

}  // namespace
