// The one-line DFE control against the simulated host FPGA module: what it shows, the
// mode keys, holding and adapting, stepped and typed taps kept within their limits.
#include "transceiver/dfe_line.h"

#include <gtest/gtest.h>

#include <string>

#include "../access/tq27m_support.h"

namespace {

constexpr int kDfeSx = 1, kDfeLane = 2, kCh = 4;
constexpr int kDfeRow = 24, kDfeCol = 2;

class DfeLineTest : public Tq27mTest {
 protected:
  void SetUp() override {
    Tq27mTest::SetUp();
    Gx().SetAdaptTaps(kCh, {24, 0x86, 0x03, 0x45, 0x02, 0x21, 0x01, 0x00, 0x41, 0x00, 0x00});
  }
  sim::GxBlock& Gx() { return *Fpga().HostGx(); }
  uint32_t Word(int word) { return Gx().Word(kCh, word); }
  // Held taps 1 to 7 in the lane's manual registers (register form).
  void Hold7(std::initializer_list<uint32_t> taps) {
    Gx().SetWord(kCh, 0x123, 0x0A);
    Gx().SetWord(kCh, 0x15E, 1);
    int word = 0x14F;
    for (uint32_t t : taps) Gx().SetWord(kCh, word++, t);
  }
  void Run() { TQ27m_DfeMenu(kDfeSx, kDfeLane, kDfeRow, kDfeCol, 0, 0, 1); }
  // Whether a screen shown held the text at the line's place.
  bool LineText(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      if (s.RowText(kDfeRow).substr(size_t(kDfeCol - 1), text.size()) == text) return true;
    return false;
  }
};

TEST_F(DfeLineTest, PgUpOnTapSixAt25IsClampedTo31BeforeTheWrite) {
  Hold7({10, 0, 0, 0, 0, 25, 0});
  Press({"Right", "Right", "Right", "Right", "Right", "PgUp", "Q"});
  Run();
  EXPECT_EQ(Word(0x154), 31u);
  EXPECT_TRUE(LineText("DFE Man: +010 +000 +000 +00 +00 +31 +00   <0123TM>"));
  EXPECT_EQ(Row(kDfeRow), std::string(80, ' ')) << "Q clears the line";
  // The selected tap is green in the held state.
  for (const Frames::Shot& s : frames_->shots)
    if (s.RowText(kDfeRow).find("+31") != std::string::npos) {
      EXPECT_EQ(s.At(kDfeRow, kDfeCol + 4 * 6 + 8).fg, 10);
      EXPECT_EQ(s.At(kDfeRow, kDfeCol + 9).fg, 14);
    }
}

TEST_F(DfeLineTest, StepsAndTypedValuesStayWithinTheLimits) {
  Hold7({120, 0x85, 5, 0, 0, 0, 0});
  Press({"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up",  // tap 1: 127 at most
         "Right", "Enter", "-12", "Enter",                 // tap 2 typed
         "Right", "Enter", "Enter",                        // tap 3: an empty entry keeps it
         "Right", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn",  // tap 4: -63 at most
         "Left", "Left", "Del", "Q"});                      // tap 2 back to 0
  Run();
  EXPECT_EQ(Word(0x14F), 127u);
  EXPECT_TRUE(LineText("DFE Man: +127 -012 +005 -63 +00 +00 +00   <0123TM>")) << "-12 typed";
  EXPECT_EQ(Word(0x150), 0u) << "Del";
  EXPECT_EQ(Word(0x151), 5u) << "the empty entry kept tap 3";
  EXPECT_EQ(Word(0x152), 0x7Fu) << "-63";
  EXPECT_TRUE(LineText("DFE Man: +127 +000 +005 -63 +00 +00 +00   <0123TM>"));
}

TEST_F(DfeLineTest, ModeKeysHoldAndAdapt) {
  Press({"2", "M", "T", "0", "Q"});
  Run();
  EXPECT_TRUE(LineText("DFE Trg: DFE OFF  <0123TM>")) << "the lane starts off and adapting";
  EXPECT_TRUE(LineText("DFE Trg: +024 -006 +003 -05 +02 -01 +01   <0123TM>")) << "7 taps adapted";
  EXPECT_TRUE(LineText("DFE Man: +024 -006 +003 -05 +02 -01 +01   <0123TM>")) << "what was found, held";
  EXPECT_EQ(Word(0x150), 0x86u) << "the held taps are the adapted ones";
  EXPECT_EQ(Word(0x15E) & 1, 0u) << "T adapts again, 0 switches off";
  EXPECT_EQ(Word(0x123) & 0x0E, 0u);
  EXPECT_EQ(Gx().Adaptations(), 4);
}

TEST_F(DfeLineTest, ModeKeysInTheHeldStateHoldTheNewTaps) {
  Hold7({1, 2, 3, 4, 5, 6, 7});
  Press({"3", "Q"});
  Run();
  EXPECT_TRUE(LineText("DFE Man: +024 -006 +003 -05 +02 -01 +01 +00 -01 +00 +00   <0123TM>"));
  EXPECT_EQ(Word(0x14F), 24u);
  EXPECT_EQ(Word(0x157), 0u);
  EXPECT_EQ(Word(0x158), 0x41u);
  EXPECT_EQ(Word(0x15E) & 1, 1u);
}

TEST_F(DfeLineTest, AdaptingTapsChangeOnlyOnScreen) {
  Gx().SetWord(kCh, 0x123, 0x02);  // 3 taps, adapting, nothing adapted yet
  Press({"Up", "Right", "PgDn", "Q"});
  Run();
  EXPECT_TRUE(LineText("DFE Trg: +001 -010 +000   <0123TM>"));
  EXPECT_EQ(Word(0x14F), 0u);
  EXPECT_EQ(Word(0x150), 0u);
  EXPECT_EQ(Word(0x15E) & 1, 0u) << "nothing held, nothing written";
}

TEST_F(DfeLineTest, CountersRefreshOnEveryPassAndSpaceClearsThem) {
  Install("fpga.counters.host = 2000:0301");  // lane 0: 3 CRC errors a read
  Press({"x", "x", " ", "Q"});
  TQ27m_DfeMenu(kDfeSx, kDfeLane, kDfeRow, kDfeCol, 10, 20, 1);
  EXPECT_EQ(Text(10, 20, 13), "Pv PvEr CrcEr");
  bool nine = false;
  for (const Frames::Shot& s : frames_->shots) nine = nine || s.RowText(12).substr(19, 11) == "1  00   009";
  EXPECT_TRUE(nine) << "three passes before the space";
  EXPECT_EQ(Text(12, 20, 11), "1  00   003") << "one pass after it";
}

}  // namespace
