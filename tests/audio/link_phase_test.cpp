// The link timing screen over the level meters: the averaged link phases of the
// simulated audio board, the automatic input phase, and the PLL and phase keys of the
// audio board and of the codec modules.
#include "audio/link_phase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/audio_board.h"
#include "sim/codec_audio_units.h"
#include "sim_fixture.h"

namespace {

// Runs the link timing screen against the simulated audio board and codec modules, recording the
// writes each one receives.
class LinkPhaseTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The screen log goes in before any run so every screen drawn is kept and can be watched.
    log_ = &ScreenLog::Install();
    Use("");
  }
  // Installs a scenario and resets every global the screen reads; tests pass n4m 0 to get the
  // codec module writes, which the default 1 leaves out.
  void Use(const std::string& scenario, int linkMode = 1, int n4m = 1, int codecs = 8) {
    InstallSim(scenario);
    G.gCodVidCtlBase = int32_t(sim::AudioBoard::kWindow);
    G.gEnQ3M = 3;
    G.g50Hz = 1;
    G.gZove_ABuf_Nfld = 1;
    G.gANchZ = 192;
    G.gZove_lnk_Mode = linkMode;
    G.gEnN4M = n4m;
    G.gNCodV = codecs;
  }
  sim::AudioBoard& Board() { return *Sim().Find<sim::AudioBoard>(); }
  sim::CodecAudioUnits& Units() { return *Sim().Find<sim::CodecAudioUnits>(); }
  // The values written to an audio register of the link, in order.
  std::vector<int> Written(int reg) {
    std::vector<int> out;
    for (const auto& w : Board().PllWrites())
      if (w.reg == reg) out.push_back(w.value);
    return out;
  }
  std::vector<int> CodWritten(int m, uint32_t reg) {
    std::vector<int> out;
    for (const auto& w : Units().Writes(m))
      if (w.reg == reg) out.push_back(w.value);
    return out;
  }
  // Runs the screen with keys typed ahead (one taken a pass), and Q once the first
  // average shows when asked.
  void Run(std::initializer_list<std::string> keys, bool untilAverage) {
    Press(keys);
    bool quit = false;
    if (untilAverage) {
      // Watches every logged screen and pushes one Q when a 37-row screen shows the average in row
      // 1, columns 97 and 98 (index 96 of the row text); quit keeps it to a single Q.
      log_->watch = [this, &quit](const plat::Screen& s) {
        if (quit || s.Rows() != 37 || s.RowText(1).substr(96, 2) == "  ") return;
        Keys().Push("Q");
        quit = true;
      };
    }
    int check = 0, play = 24;
    AdjJ3mN3mPllPhase(check, play);
    // Cleared here because the watch holds a reference to quit, which ends with this call.
    log_->watch = nullptr;
  }

  ScreenLog* log_ = nullptr;
};

TEST_F(LinkPhaseTest, TheFirstPassShowsTheLinkPhasesAndUnknownControls) {
  Use("audio.link_phases = 5/6/7/8/9/17");
  Run({"Q"}, false);
  EXPECT_EQ(Screen().PixelWidth(), 800) << "it returns on the meter screen";
  // The scenario's phases appear in decimal: 17 shows as 23.
  EXPECT_EQ(Text(1, 1, 24), " J3M: 05 06 07 08 09 23 ");
  EXPECT_EQ(Text(1, 26, 20), "<Lf><Rg>< > Pll:????");
  EXPECT_EQ(Text(1, 48, 12), "<K><L> Pho:?");
  EXPECT_EQ(Text(1, 62, 16), "<O><P><A> Phi:??");
  EXPECT_EQ(Text(1, 97, 2), "  ") << "no average before 20 passes";
  EXPECT_EQ(Text(2, 26, 20), "<Up><Dn><R> Pll:????");
  EXPECT_EQ(Text(2, 48, 12), "<+><-> Pho:?");
  EXPECT_EQ(Text(2, 62, 16), std::string(14, ' ') + "??");
  EXPECT_EQ(Text(4, 1, 12), "   DES1    D") << "the meters below";
  // The first pass writes 0 to register 45 once.
  EXPECT_EQ(Written(45), std::vector<int>{0});
}

TEST_F(LinkPhaseTest, PassesFollowOneAnotherWithoutAPause) {
  const int64_t start = NowMs();
  // Q arrives 1 ms after the start, so at least 20 passes must fit in that time.
  PressAt(start + 1, "Q");
  int check = 0, play = 24;
  AdjJ3mN3mPllPhase(check, play);
  EXPECT_GE(Board().LinkPasses(), 20) << "in 1 ms: passes paced only by their accesses and the meters";
}

TEST_F(LinkPhaseTest, TwentyPassesGiveTheFoldedAverageAndAutoSetsTheInputPhase) {
  struct Case {
    int linkMode;
    const char* phases;
    bool autoOn;
    const char* average;
    int reg43;  // -1: not written
    const char* phi;
  } cases[] = {
      {2, "B/0/1/B/0/1", true, "00", 0x23, "15"},
      {1, "14/14/14/14/14/14", true, "20", 0x50, "30"},
      {1, "17/0/1/17/0/1", false, "00", -1, "??"},
      {2, "3/3/3/3/3/3", true, "03", 0x30, "18"},
      {2, "0/B/B/B/B/B", true, "11", 0x22, "14"},
      {1, "1/1/1/1/1/1 3/3/3/3/3/3", true, "02", 0x20, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phases);
    Use(std::string("audio.link_phases = ") + c.phases, c.linkMode);
    if (c.autoOn) Run({"a"}, true);
    else Run({}, true);
    EXPECT_EQ(Board().LinkPasses(), kLinkAveragePasses);
    EXPECT_EQ(Text(1, 97, 2), c.average);
    EXPECT_EQ(Written(43), c.reg43 < 0 ? std::vector<int>{} : std::vector<int>{c.reg43});
    EXPECT_EQ(Text(1, 76, 2), c.phi);
    EXPECT_EQ(Text(2, 62, 14), c.autoOn ? "       A      " : std::string(14, ' '));
  }
  // The last case set Phi 12 by writing 0x20, and row 2 shows that register value.
  EXPECT_EQ(Text(2, 76, 2), "20") << "Phi in its register form";
}

TEST_F(LinkPhaseTest, AudioBoardKeysCountOnlyAfterAResetAndKeepTheirRanges) {
  // Fifteen keys, one taken per pass; Left and Right write nothing to register 42 until Space has
  // gone.
  Run({"Left", "Right", "Space", "Left", "Left", "Right", "K", "L", "L", "O", "P", "P", "A", "O", "Q"}, false);
  EXPECT_EQ(Written(42), (std::vector<int>{0x80, 0, 0x35, 0x35, 0x25})) << "Left and Right do nothing before blank";
  EXPECT_EQ(Written(44), (std::vector<int>{0, 1, 2})) << "K at Pho -1 gives 0";
  EXPECT_EQ(Written(43), (std::vector<int>{0, 1, 2, 1}));
  EXPECT_EQ(Text(1, 26, 20), "<Lf><Rg>< > Pll:+001");
  EXPECT_EQ(Text(1, 48, 12), "<K><L> Pho:2");
  EXPECT_EQ(Text(1, 62, 16), "<O><P><A> Phi:01");
  EXPECT_EQ(Text(2, 62, 16), std::string(14, ' ') + "01") << "O turned auto off again";

  Use("");
  Run({"K", "L", "L", "L", "L", "L", "L", "L", "L", "L", "Q"}, false);
  // Pho stops at 7: the ninth and tenth writes repeat 7.
  EXPECT_EQ(Written(44), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 7, 7}));
  Use("");
  std::initializer_list<std::string> ups = {"O", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P",
                                            "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P",
                                            "P", "P", "P", "P", "P", "P", "P", "P", "Q"};
  Run(ups, false);
  // O then 37 presses of P give 38 writes; Phi goes in its register form (6 is 0x10) and stops at
  // 35.
  const std::vector<int> phi = Written(43);
  ASSERT_EQ(phi.size(), 38u);
  EXPECT_EQ(phi[6], 0x10) << "Phi 6";
  EXPECT_EQ(phi[35], 0x55) << "Phi 35";
  EXPECT_EQ(phi[37], 0x55) << "not above 35";
}

TEST_F(LinkPhaseTest, CodecModuleKeysWriteOnlyOnGenerationThree) {
  Use("", 1, 0, 6);
  // Nine keys, so nine passes, each writing the setting register of every module.
  Run({"Up", "R", "Up", "Up", "Down", "-", "+", "+", "Q"}, false);
  for (int m = 0; m < 6; ++m) {
    EXPECT_EQ(CodWritten(m, 0x1463), (std::vector<int>{1, 0, 4, 4, 0})) << m;
    EXPECT_EQ(CodWritten(m, 0x1465), (std::vector<int>{0, 1, 2})) << m;
    const std::vector<int> settings = CodWritten(m, 0x1466);
    ASSERT_EQ(settings.size(), 9u) << "one a pass";
    EXPECT_EQ(settings[0], 64);
    EXPECT_EQ(settings[1], 0);
  }
  EXPECT_TRUE(Units().Writes(6).empty()) << "only the gNCodV modules";
  EXPECT_EQ(Text(2, 1, 24), " N3M: 8  8  8  8  8  8  ") << "the measured phases (reset 7, up twice, down once)";
  EXPECT_EQ(Text(2, 26, 20), "<Up><Dn><R> Pll:+001");
  EXPECT_EQ(Text(2, 48, 13), "<+><-> Pho:02");

  // Link mode 2 sets bit 5 of the setting.
  Use("", 2, 0, 6);
  Run({"Q"}, false);
  // Mode 2 gives 96, which is 64 with bit 5 set.
  EXPECT_EQ(CodWritten(3, 0x1466), std::vector<int>{96});

  // Generation 4: zeros, and the keys change only the numbers.
  Use("", 1, 1, 8);
  Run({"Up", "R", "Up", "Up", "Down", "-", "+", "+", "Q"}, false);
  // With n4m 1 nothing reaches any module, while the numbers on screen still move.
  for (int m = 0; m < 8; ++m) EXPECT_TRUE(Units().Writes(m).empty()) << m;
  EXPECT_EQ(Text(2, 1, 25), " N3M: 0  0  0  0  0  0  0");
  EXPECT_EQ(Text(2, 26, 20), "<Up><Dn><R> Pll:+001");
  EXPECT_EQ(Text(2, 48, 13), "<+><-> Pho:02");
}

}  // namespace
