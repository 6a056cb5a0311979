// The embedder and de-embedder timing check of the codec modules, against their
// simulated audio units.
#include "audio/emb_timing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/codec_audio_units.h"
#include "sim/codec_regs.h"
#include "sim_fixture.h"

namespace {

// Fixture on the simulator that records every screen shown and starts from a scenario in which all
// modules report the good window 5 to 9, as the scan rows "05-09" show.
class EmbTimingTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    log_ = &ScreenLog::Install();
    Use("codec.zove.window = *:5:9");
  }
  // Installs the simulation afresh and resets the globals the check reads, so a test that calls it
  // again starts over with empty write logs; the tests show gMod0 and gMod1 bounding the modules
  // scanned, here 0 to 7.
  void Use(const std::string& scenario) {
    InstallSim(scenario);
    G.gEnQ3M = 3;
    G.gEnN4M = 1;
    G.gMod0 = 0;
    G.gMod1 = 7;
    G.gZove_lnk_Mode = 1;
  }
  sim::CodecAudioUnits& Units() { return *Sim().Find<sim::CodecAudioUnits>(); }
  int Reg(int m, uint32_t reg) { return int(Sim().Find<sim::CodecRegs>()->Reg(m, reg, 1)); }
  // The values a module's register was written, in order.
  std::vector<int> Writes(int m, uint32_t reg) {
    std::vector<int> out;
    // Keeps the module's writes to one register in the order they happened, repeats included, so a
    // value written twice appears twice.
    for (const auto& w : Units().Writes(m))
      if (w.reg == reg) out.push_back(w.value);
    return out;
  }
  // The check's screen as the pass before the key showed it.
  std::vector<std::string> Scan() { return log_->With("Check ZOVE emb/des signal timing:"); }
  // Columns are 1-based, like the screen's; a column past the row's end makes substr throw
  // std::out_of_range.
  static std::string Cut(const std::string& row, int col, int len) { return row.substr(size_t(col - 1), size_t(len)); }

  ScreenLog* log_ = nullptr;
};

TEST_F(EmbTimingTest, EveryModuleShowsItsGoodWindowAndACalibrationWritesItsCentre) {
  // A asks for the calibration; x answers its "Press any key to continue" so the check returns.
  Press({"A", "x"});
  ChkZoveEmbDesTiming();
  const std::vector<std::string> scan = Scan();
  ASSERT_FALSE(scan.empty());
  EXPECT_EQ(Trimmed(scan[3]), "            0123456789ABCDEF    0123456789ABCDEF   Min-Max  Typ");
  EXPECT_EQ(Trimmed(scan[13]), " Pllin:  0     <Lf> < > <Rg>");
  EXPECT_EQ(Cut(scan[19], 53, 2), "16");
  for (int m = 0; m < 8; ++m) {
    // Scan rows 5 to 12 hold modules 0 to 7, each labelled one higher ("1:" for module 0).
    const std::string& row = scan[size_t(5 + m)];
    EXPECT_EQ(Cut(row, 1, 3), " " + std::to_string(m + 1) + ":") << m;
    EXPECT_EQ(Cut(row, 5, 6), "7  0-7") << "the range starts from 0 on the first pass";
    EXPECT_EQ(Cut(row, 13, 16), "       *        ");
    EXPECT_EQ(Cut(row, 33, 16), "CCCCC88888CCCCCC");
    EXPECT_EQ(Cut(row, 52, 5), "05-09");
    EXPECT_EQ(Cut(row, 61, 2), "07");
  }
  // A: every module's centre to both phase registers, listed.
  EXPECT_EQ(Trimmed(Row(1)), "Init audio Output Phase (0x1465 & 0x1466):");
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Trimmed(Row(4 + m)), " nMod: " + std::to_string(m) + "  ->  Pho = 07");
    EXPECT_EQ(Reg(m, 0x1465), 7);
    EXPECT_EQ(Reg(m, 0x1466), 7);
    EXPECT_EQ(Writes(m, 0x1463), (std::vector<int>{1, 0})) << "the PLL reset at entry, kept at leaving";
  }
  EXPECT_EQ(Trimmed(Row(13)), "Press any key to continue");
}

TEST_F(EmbTimingTest, WindowsWithOneOrNoGoodSettingAndAPartOfTheModules) {
  Use("codec.zove.window = *:5:9 2:0:0 3:F:0");
  G.gMod0 = 2;
  G.gMod1 = 3;
  Press({"A", "x"});
  ChkZoveEmbDesTiming();
  const std::vector<std::string> scan = Scan();
  ASSERT_FALSE(scan.empty());
  // Row 5 + 2 is module 2, whose window 0:0 gives the single good setting 0.
  EXPECT_EQ(Cut(scan[7], 52, 11), "00-00    00") << "a single good setting 0";
  // Module 3 has no good setting; its minimum shows as -1 and its centre as 00.
  EXPECT_EQ(Cut(scan[8], 52, 11), "-1-00    00") << "no good setting";
  EXPECT_EQ(Cut(scan[5], 33, 16), "                ") << "module 0 lies outside the range";
  EXPECT_EQ(Trimmed(Row(4)), " nMod: 2  ->  Pho = 00");
  EXPECT_EQ(Trimmed(Row(5)), " nMod: 3  ->  Pho = 00");
  EXPECT_EQ(Reg(3, 0x1465), 0);
  // Modules outside gMod0..gMod1 get no register write at all, neither from the scan nor from
  // leaving.
  for (int m : {0, 1, 4, 7}) EXPECT_TRUE(Units().Writes(m).empty()) << m;
}

TEST_F(EmbTimingTest, TheScanFollowsTheChannelModeAndLeavingWritesTheDefaultPhase) {
  struct Case {
    const char* leave;
    std::vector<int> pllAfter;  // 0x1463 writes after the entry's reset
  } cases[] = {{"P", {}}, {"Esc", {1, 0}}, {"q", {1, 0}}};
  for (const Case& c : cases) {
    Use("");
    G.gZove_lnk_Mode = 2;
    Press({"1"});
    PressAt(NowMs() + 100, c.leave);
    ChkZoveEmbDesTiming();
    const std::vector<int> settings = Writes(0, 0x1466);
    // At least 16 settings before key 1, 16 after it and the default phase last.
    ASSERT_GE(settings.size(), 33u) << c.leave;
    for (int j = 0; j < 16; ++j) {
      // In link mode 2 the scan steps 0x1466 through 48 to 63; key 1 moves it to 16 to 31.
      EXPECT_EQ(settings[size_t(j)], 48 + j) << "32-channel mode in link mode 2";
      EXPECT_EQ(settings[size_t(16 + j)], 16 + j) << "16 after the key 1";
    }
    EXPECT_EQ(settings.back(), 4) << c.leave;
    EXPECT_EQ(Writes(0, 0x1465), std::vector<int>{4});
    std::vector<int> pll = {1, 0};
    pll.insert(pll.end(), c.pllAfter.begin(), c.pllAfter.end());
    EXPECT_EQ(Writes(7, 0x1463), pll) << c.leave;
    // The reset after the phase writes.
    EXPECT_EQ(Units().Writes(7).back().reg, c.pllAfter.empty() ? 0x1466u : 0x1463u) << c.leave;
    EXPECT_EQ(Trimmed(Row(1)), " nMod: 0  ->  Pho = 04");
    EXPECT_EQ(Trimmed(Row(8)), " nMod: 7  ->  Pho = 04");
  }
}

TEST_F(EmbTimingTest, PllKeysStepEveryModuleAndResetTheDetectorRange) {
  Use("codec.zove.detector = 7");
  Press({"Left"});
  int64_t at = NowMs();
  // Each key 200 ms after the last, as at accumulates.
  for (const char* k : {"R", "Right", "Space", "*"}) PressAt(at += 200, k);
  // After "*" the typed 33 and Enter give the test value that ends up in 0x1464 of every module.
  for (char c : std::string("33")) PressAt(at, std::string(1, c));
  PressAt(at, "Enter");
  PressAt(at += 200, "P");
  // Row 14's counter and module 0's detector and range, as they change; module 0's
  // detector drifts to C once the first step has shown.
  std::vector<std::string> rows;
  // Records row 14's counter and module 0's detector and range on every screen, skipping unchanged
  // ones; once detector 8 with range 8-8 shows, module 0's detector is set to 12, so the next row
  // must show C and the range grown to 8-C.
  log_->watch = [this, &rows](const plat::Screen& s) {
    const std::string r = s.RowText(14).substr(8, 3) + "|" + s.RowText(6).substr(4, 6);
    if (!rows.empty() && rows.back() == r) return;
    rows.push_back(r);
    if (r == " 1 |8  8-8") Units().SetDetector(0, 12);
  };
  ChkZoveEmbDesTiming();
  log_->watch = nullptr;
  EXPECT_EQ(rows, (std::vector<std::string>{" 0 |7  0-7", " 1 |8  8-8", " 1 |C  8-C", " 1 |C  C-C", " 0 |B  B-B",
                                            " 0 |7  7-7"}));
  // Every module sees the same PLL sequence, so these keys act on all modules and not only on
  // module 0.
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Writes(m, 0x1463), (std::vector<int>{1, 0, 4, 0, 1, 0})) << m;
  EXPECT_EQ(Units().Detector(3), 7) << "Left and Right cancel out, blank resets";
  EXPECT_EQ(Reg(5, 0x1464), 33) << "the test value on every module";
}

}  // namespace
