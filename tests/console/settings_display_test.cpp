/*
 * Checks the listing that DisGlobalVar draws of the program's settings. Row 1 carries a title and
 * the line count, and below it numbered lines appear 23 at a time in columns 3 to 78. The listing
 * is scrolled by keys queued before the call and closed with Esc. SetUp gives a few settings
 * negative, wide or text values, so the tests can see how each is formatted.
 */
#include "console/settings.h"
#include "console/settings_display.h"
#include "fixture.h"

namespace {

class DisGlobalVarTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    // Negative values are set so the listing's hex widths show: -1 is expected as 0xFFFF, while -2
    // in gRevG is expected as 0xFFFFFFFE.
    G.gEnQ3M = -1;
    G.gRevG = -2;
    // gANchZ is expected in decimal as 192, not in hex.
    G.gANchZ = 0xC0;
    G.gANchMADI = -5;
    G.gNmmFwOpMode_Name = "Mode4K";
    G.gRevVTxt = "N4M-B";
    G.gZove_Cfg = 0x1F;
  }
  // Shows the listing after the given scroll keys; line L then stands on row L - v + 1.
  void ShowAfter(std::initializer_list<std::string> keys) {
    for (const auto& k : keys) Press({k});
    Press({"Esc"});
    DisGlobalVar("All Variable");
  }
  // The argument v is how many lines were scrolled, so line L stands on row L - v + 1. For
  // example, Line(48, 46) reads row 3, columns 3 to 78.
  std::string Line(int line, int v) { return Text(line - v + 1, 3, 76); }
  // Lines are compared over all 76 columns, so trailing blanks count, and s must not be longer
  // than 76 characters.
  static std::string Pad(const std::string& s) { return s + std::string(76 - s.size(), ' '); }
};

TEST_F(DisGlobalVarTest, FirstPageGeneralSettings) {
  ShowAfter({});
  EXPECT_EQ(Text(1, 4, 12), "DisGlobalVar");
  EXPECT_EQ(Text(1, 66, 6), "V:0096");
  EXPECT_EQ(Line(1, 0), Pad("All Variable"));
  EXPECT_EQ(Line(2, 0), Pad(""));
  EXPECT_EQ(Line(3, 0), Pad(""));
  EXPECT_EQ(Line(4, 0), Pad("variable GP"));
  EXPECT_EQ(Line(6, 0), Pad("gQ3mTDCh         0x0"));
  EXPECT_EQ(Line(7, 0), Pad("gParamPth$       C:\\Q3MConfig"));
  EXPECT_EQ(Line(9, 0), Pad("gParamFin$       Q3MParam.prm"));
  EXPECT_EQ(Line(14, 0), Pad("gCodeSubDir$     "));
  EXPECT_EQ(Line(16, 0), Pad("variable for current operating video mode"));
}

TEST_F(DisGlobalVarTest, ComputedGroupUsesWiderNames) {
  ShowAfter({"PgDn", "PgDn"});  // lines 47 to 69
  EXPECT_EQ(Line(47, 46), Pad(""));
  EXPECT_EQ(Line(48, 46), Pad("Variable for N3M (computed from previous variable)"));
  // In this group the values start two columns further right than elsewhere, because
  // "gNmmFwOpMode_Name$" needs 18 characters.
  EXPECT_EQ(Line(50, 46), Pad("gCodAddInc         0x0"));
  EXPECT_EQ(Line(56, 46), Pad("gN3mAFpga          0x44000000"));
  EXPECT_EQ(Line(57, 46), Pad("gNmmFwOpMode_Name$ Mode4K"));
  EXPECT_EQ(Line(62, 46), Pad("Variable for detected config"));
  EXPECT_EQ(Line(64, 46), Pad("gRevG            0xFFFFFFFE"));
  EXPECT_EQ(Line(69, 46), Pad("gQyMd            0x0"));
}

TEST_F(DisGlobalVarTest, LastLinesDetectedAndAudio) {
  ShowAfter({"PgDn", "PgDn", "PgDn", "Down", "Down", "Down", "Down"});  // lines 74 to 96
  EXPECT_EQ(Line(74, 73), Pad("gEnQ3M           0xFFFF"));
  EXPECT_EQ(Line(82, 73), Pad("Variable RSAS"));
  EXPECT_EQ(Line(83, 73), Pad(""));
  EXPECT_EQ(Line(84, 73), Pad(""));
  EXPECT_EQ(Line(85, 73), Pad("Variable Audio"));
  EXPECT_EQ(Line(87, 73), Pad("gANchZ            192"));
  // A positive decimal is preceded by one more blank than -5, so the sign has a column of its own.
  EXPECT_EQ(Line(88, 73), Pad("gANchMADI        -5"));
  EXPECT_EQ(Line(96, 73), Pad("gZove_Cfg        0x1F"));
}

TEST_F(DisGlobalVarTest, TextAndNumberTwinsOfTheBoardId) {
  ShowAfter({"PgDn", "PgDn", "PgDn"});  // lines 70 to 92
  EXPECT_EQ(Line(71, 69), Pad("gRecc$           "));
  // The text set in G.gRevVTxt shows under the name gRevV$.
  EXPECT_EQ(Line(72, 69), Pad("gRevV$           N4M-B"));
}

TEST_F(DisGlobalVarTest, TheN3mGroup) {
  ShowAfter({"PgDn"});  // lines 24 to 46
  EXPECT_EQ(Line(26, 23), Pad("variable for N3M"));
  EXPECT_EQ(Line(28, 23), Pad("gNmmFwOpMode     0x0"));
  EXPECT_EQ(Line(46, 23), Pad("gCodSyncMd       0x0"));
}

}  // namespace
