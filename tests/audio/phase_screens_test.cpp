// The audio source labels, the output and input phase screens and the viewer of the
// audio FPGA's control window, on the simulated unit.
#include "audio/phase_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_path_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "platform/keys.h"
#include "settings/global_vars.h"
#include "sim/audio_board.h"
#include "sim/host_cpu.h"

namespace {

// Sources 0-191 give E, then s/32 + 1, then s % 32 in two digits (33 gives E201); 192-199 give
// A00-A07, 200-215 D00-D15, 216-407 H000-H191, 512-611 M00-M99, 612-639 MEE, and 408-511,
// negatives and 640 up xxxx.
TEST(FmtAudSrcName, EachRangeHasItsLetterAndDigits) {
  const std::pair<int, const char*> cases[] = {
      {0, "E100"},   {33, "E201"},  {191, "E631"}, {192, "A00"},   {199, "A07"},  {200, "D00"},
      {215, "D15"},  {216, "H000"}, {407, "H191"}, {408, "xxxx"},  {511, "xxxx"}, {512, "M00"},
      {575, "M63"},  {611, "M99"},  {612, "MEE"},  {639, "MEE"},   {640, "xxxx"}, {-1, "xxxx"},
  };
  for (const auto& [source, label] : cases) {
    int s = source;
    EXPECT_EQ(FmtAudSrcName(s), label) << source;
    // The source is passed by reference but must come back unchanged.
    EXPECT_EQ(s, source);
  }
}

class PhaseScreensTest : public AudioPathTest {
 protected:
  // Keys one second apart from now, then Q: the generator's load after a key of the
  // output phase screen takes a key typed meanwhile for itself.
  void KeysApart(std::initializer_list<std::string> keys) {
    // Keys are timed from now, a second apart, so each arrives after the previous key's generator
    // load.
    int64_t at = NowMs();
    for (const std::string& k : keys) {
      at += 1000;
      // Named keys go as one press; any other string is typed character by character at the same
      // instant.
      if (!plat::KeyByName(k).empty()) PressAt(at, k);
      else for (char c : k) PressAt(at, std::string(1, c));  // a typed answer
    }
    PressAt(at + 1000, "q");
  }
  long Runs(uint8_t code) { return Cpu().Runs(code); }
};

TEST_F(PhaseScreensTest, OutputPhaseKeysWriteTheMaskedPhaseAndReloadTheGenerator) {
  // Up and Down step 16, + and - step 1, wrapping mod 256: 5 Down gives 245, 250 Up Up gives 282 -
  // 256 = 26; a typed 300 keeps its low byte, 44; "x" still counts as one screen key, and in the
  // typed case only "i" does, as the prompt reads the digits.
  struct Case {
    int from;
    std::initializer_list<std::string> keys;
    int pho;
    long screenKeys;  // keys the screen itself reads
  } cases[] = {
      {5, {"Down"}, 245, 1}, {255, {"+"}, 0, 1}, {250, {"Up", "Up"}, 26, 2},
      {0, {"-"}, 255, 1},    {7, {"x"}, 7, 1},   {9, {"i", "300", "Enter"}, 44, 1},
  };
  for (const Case& c : cases) {
    // 0xEE is no case's answer, so a missing write of register 4 shows.
    Board().Register(4) = 0xEE;
    KeysApart(c.keys);
    const long writes = Runs(0x9B), loads = Runs(0x98);
    // pho carries the starting phase in and the final phase out.
    int r = 24, p = 24, g = 48, w = 0, cr = 0, pho = c.from;
    SelAudOutPhase(r, p, g, w, cr, pho);
    EXPECT_EQ(pho, c.pho) << c.from;
    EXPECT_EQ(Reg(4), c.pho) << c.from;
    EXPECT_EQ(Runs(0x9B) - writes, c.screenKeys) << "one write of register 4 a key";
    EXPECT_EQ(Runs(0x98) - loads, 2 * c.screenKeys) << "a load with the reset bit pulsed, each key";
    const std::string shown = "OUTPH: " + std::to_string(c.pho) + " ";
    // The phase is shown in decimal on row 4, followed by a space.
    EXPECT_EQ(Text(4, 1, int(shown.size())), shown);
  }
}

TEST_F(PhaseScreensTest, OutputPhaseQuitWritesNothing) {
  Press({"q"});
  // Q alone runs no command of any code.
  const long commands = Cpu().CommandsRun();
  int r = 24, p = 24, g = 48, w = 0, cr = 0, pho = 180;
  SelAudOutPhase(r, p, g, w, cr, pho);
  EXPECT_EQ(pho, 180);
  EXPECT_EQ(Cpu().CommandsRun(), commands);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "audio/snapshots/out_phase_screen.txt"));
  // Up and Down step by 16, while "=" and PgUp only rewrite the phase.
  ExpectKeysReach(SelAudOutPhaseKeys(), {{"Q", "quit"},
                                         {"+", "OutPhaseUp"},
                                         {"-", "OutPhaseDown"},
                                         {KeyUp, "OutPhaseUp16"},
                                         {KeyDown, "OutPhaseDown16"},
                                         {"i", "OutPhaseTyped"},
                                         {"I", "OutPhaseTyped"},
                                         {"=", "OutPhaseRewrite"},
                                         {KeyPgUp, "OutPhaseRewrite"}});
}

TEST_F(PhaseScreensTest, InputPhaseWritesItsCopyOnEveryPassAndShowsTheStatusBytes) {
  // The lock setting gives the status bytes shown as "Rd: 5A-C3".
  Install("audio.lock = 00.5A.C3.00");
  UseSettings();
  // The input phase is low byte in register 2 and high in 3: Up adds 16 (1920 to 1936, 0x790),
  // PgUp 256 (100 + 256 - 1 - 16 = 339), and nothing goes below 0 (PgDn from 100, typed -3); a
  // typed 70000 is shown whole but written as 0x70 and 0x11, from 0x11170.
  struct Case {
    int from;
    std::initializer_list<std::string> keys;
    int lo, hi;
    const char* shown;
  } cases[] = {
      {1920, {"Up"}, 0x90, 0x07, "INPH: 1936 "},
      {100, {"PgDn"}, 0, 0, "INPH: 0 "},
      {100, {"PgUp", "-", "Down"}, 0x53, 0x01, "INPH: 339 "},
      {1602, {"+"}, 0x43, 0x06, "INPH: 1603 "},
      {5, {"I", "70000", "Enter"}, 0x70, 0x11, "INPH: 70000 "},
      {5, {"I", "-3", "Enter"}, 0, 0, "INPH: 0 "},
  };
  for (const Case& c : cases) {
    // Both registers start at 0xEE so each case's writes show.
    Board().Register(2) = 0xEE;
    Board().Register(3) = 0xEE;
    // Keys are queued ahead of the call.
    for (const std::string& k : c.keys) Press({k});
    // In the first case Q comes 1 ms after the keys typed ahead: the passes between are
    // those of the status command alone, without a pause. Elsewhere it is typed ahead.
    const bool timed = &c == &cases[0];
    if (timed) PressAt(NowMs() + 1, "Q");
    else Press({"Q"});
    const long status = Cpu().Runs(0x9A), writes = Cpu().Runs(0x9B);
    int start = c.from;
    SelAudInPhase(start);
    EXPECT_EQ(start, c.from) << "the screen works on its own copy";
    EXPECT_EQ(Reg(2), c.lo) << c.from;
    EXPECT_EQ(Reg(3), c.hi) << c.from;
    EXPECT_EQ(Text(4, 1, int(std::string(c.shown).size())), c.shown);
    EXPECT_EQ(Text(5, 1, 10), "Rd: 5A-C3 ");
    const long passes = Cpu().Runs(0x9A) - status;
    if (timed) {
      EXPECT_GE(passes, 50) << "it keeps polling while no key comes, without a pause between passes";
    }
    // The last pass reads Q and writes nothing; every earlier pass writes both phase registers.
    EXPECT_EQ(Cpu().Runs(0x9B) - writes, 2 * (passes - 1)) << "both registers on every pass but the last (Q)";
  }
  EXPECT_EQ(Row(1).substr(0, 25), "Select Audio Input phase:");
  EXPECT_EQ(Row(7).substr(0, 24), "<Q> <I> <Dw><-> <+><Up> ");
}

// The viewer reads the control half of the window too, which the simulated board counts
// as faults: its own bench, without the audio benches' check of them.
class DprPageTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The control base points at the simulated board's window, where the viewer reads.
    G.gCodVidCtlBase = int32_t(sim::AudioBoard::kWindow);
    G.gEnQ3M = 3;
    // Neighbouring bytes differ: byte 384 holds (2688 + 3) & 0xFF = 0x83.
    for (int i = 0; i < 4096; ++i) Board().Dpram(i) = uint8_t(i * 7 + (i >> 7));
  }
  sim::AudioBoard& Board() { return *Sim().Find<sim::AudioBoard>(); }
  // The page shown once the keys and Q are read.
  int PageAfter(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"Q"});
    ShowCodecDprPage();
    // The page number is the two hex digits after "Page: 0x" on row 1, from column 22.
    return std::stoi(Text(1, 22, 2), nullptr, 16);
  }
  static std::string Hex(int v, int digits) {
    char b[8];
    // %0*X takes its width from digits: Hex(3, 2) is "03".
    std::snprintf(b, sizeof b, "%0*X", digits, v);
    return b;
  }
  // The DPRAM writes the board saw.
  std::vector<sim::AudioBoard::Access> DpramWrites() {
    std::vector<sim::AudioBoard::Access> out;
    for (const auto& a : Board().Log())
      if (a.write && a.address >= 0) out.push_back(a);
    return out;
  }
};

TEST_F(DprPageTest, APageShowsItsBytesWithAddressesAndTheControlRowsInColourSix) {
  // A page is 128 bytes: page 3 starts at 384, eight data rows of 16.
  EXPECT_EQ(PageAfter({"+", "+", "+"}), 3);
  EXPECT_EQ(Row(1).substr(0, 72), "CODEC DPRAM, Page: 0x03/03              <+> <-> <Home> <End> <M> <Q> <L>");
  EXPECT_EQ(Row(3).substr(0, 53), "     00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ");
  for (int r = 0; r < 8; ++r) {
    std::string line = Hex(r, 1) + "0   ";
    for (int i = 0; i < 16; ++i) line += Hex(Board().Dpram(384 + 16 * r + i), 2) + " ";
    // The row's DPRAM address follows after a blank, in three hex digits: 180 for the first row.
    line += " " + Hex(384 + 16 * r, 3);
    EXPECT_EQ(Row(5 + r).substr(0, line.size() + 1), line + " ") << r;
    EXPECT_EQ(Fg(5 + r, 1), 7);
  }
  for (int r = 8; r < 16; ++r) {
    EXPECT_EQ(Text(5 + r, 1, 5), Hex(r, 1) + "0   ");
    // The second eight rows of a page are drawn in colour 6 on 0.
    EXPECT_TRUE(Coloured(5 + r, 1, 53, 6, 0)) << r;
    EXPECT_EQ(Text(5 + r, 54, 4), "    ") << "no DPRAM address on the control rows";
  }
  EXPECT_EQ(Screen().Fg(), 7);
}

TEST_F(DprPageTest, PageKeysStayWithinTheThirtyTwoPages) {
  // Page keys clamp to 0-31: "-" at 0 stays 0, End then "+" stays 31.
  EXPECT_EQ(PageAfter({"-"}), 0);
  EXPECT_EQ(PageAfter({"End", "+"}), 31);
  EXPECT_EQ(PageAfter({"End", "-", "-"}), 29);
  EXPECT_EQ(PageAfter({"End", "Home"}), 0);
  EXPECT_EQ(PageAfter({"+", "x", "Up"}), 1) << "other keys only redraw";
  // The page shows again from column 25, after the slash.
  EXPECT_EQ(Text(1, 25, 2), "01");
}

TEST_F(DprPageTest, MWritesOneTypedByteAtATypedOffsetOfThePage) {
  Board().KeepLog(true);
  // On page 2, M asks for an offset, then a byte, both in hex: 0x7F and 0xA5.
  Press({"+", "+", "m", "7F", "Enter", "A5", "Enter"});
  EXPECT_EQ(PageAfter({}), 2);
  const std::vector<sim::AudioBoard::Access> writes = DpramWrites();
  ASSERT_EQ(writes.size(), 1u);
  // Offset 0x7F of page 2 is address 2 x 128 + 127 = 383.
  EXPECT_EQ(writes[0].address, 2 * 128 + 0x7F);
  EXPECT_EQ(writes[0].value, 0xA5);
  // Offset 0x7F is the last byte of row 7, drawn on screen row 12 from column 51.
  EXPECT_EQ(Text(12, 51, 2), "A5") << "the redraw shows it";

  // An empty answer to either question writes nothing.
  Board().ClearLog();
  // An empty offset.
  PageAfter({"M", "Enter"});
  EXPECT_TRUE(DpramWrites().empty());
  // Offset 10, then an empty value.
  PageAfter({"M", "10", "Enter", "Enter"});
  EXPECT_TRUE(DpramWrites().empty());
}

TEST_F(DprPageTest, LiveModeRefreshesUntilLAgain) {
  // L at 100 ms starts live mode and l at 300 ms stops it: 200 ms at one refresh per 20 ms is
  // about ten draws.
  PressAt(100, "L");
  PressAt(300, "l");
  PressAt(5000, "Q");
  const long reads = Sim().Find<sim::HostCpu>()->Runs(0x8D);
  ShowCodecDprPage();
  // Each draw runs 0x8D 16 times.
  const long draws = (Sim().Find<sim::HostCpu>()->Runs(0x8D) - reads) / 16;
  EXPECT_GE(draws, 10) << "a refresh every 20 ms while live";
  EXPECT_LE(draws, 14) << "none while waiting for a key";
}

}  // namespace
