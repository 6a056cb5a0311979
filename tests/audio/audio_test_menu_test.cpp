// The audio test menu against the simulated unit: its screen and keys, the
// initialisation's traffic, the automatic test, and the screens of its own.
#include "audio/audio_test_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../codec/osd_support.h"
#include "audio_path_support.h"
#include "codec/osd.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/audio_board.h"
#include "sim/codec_base_boards.h"
#include "sim/codec_regs.h"
#include "sim/host_channels.h"
#include "sim/host_regfile.h"
#include "sim/q4m_cdl.h"

namespace {

// What the menu's tests look at: every screen shown (text and colours), the error lines,
// and the time each was shown.
class MenuScreens final : public plat::Presenter {
 public:
  void Present(const plat::Screen& s) override {
    frames.Present(s);
    errors.Present(s);
    if (watch) watch(s);
    // The menu waits for its key with the cursor behind the buffer length.
    if (!steps.empty() && keys->Queued() == 0 && s.Rows() == 25 && s.RowText(1).starts_with("Test Audio DizaV") &&
        s.CsrLin() == 10 && s.Pos() == 45) {
      // Only one group per wait, removed once typed, so each group is typed exactly once.
      for (const std::string& k : steps.front()) keys->Type(k);
      steps.erase(steps.begin());
    }
  }
  // Every screen presented is kept for Showed, ShowedAnywhere and LastWith.
  Frames frames;
  ErrorLineLog errors;
  // Called on each frame after it is recorded and before the keys are typed, so a test sees the
  // state a key group left.
  std::function<void(const plat::Screen&)> watch;
  // Keys typed at the menu's waits, a group each (the set-up's frame waits would take
  // keys typed ahead).
  plat::ScriptedKeys* keys = nullptr;
  // Key groups still to type, the next first; Run checks they are all used.
  std::vector<std::vector<std::string>> steps;
};

class AudioMenuTest : public AudioPathTest {
 protected:
  void SetUp() override {
    AudioPathTest::SetUp();
    // Every test starts on the default scenario with the desk settings.
    Use("");
  }
  // A unit of the scenario with the settings of a 50 Hz desk after its parameter file.
  void Use(const std::string& scenario) {
    Install(scenario);
    // Applied after Install so the unit just installed sees them.
    UseSettings();
    G.gEnN4M = 1;
    G.gNCodV = 8;
    G.gMod0 = 0;
    G.gMod1 = 7;
    G.gModAct = 0xFF;
    G.gNmmNbrDpr = 2;
    G.gZove_lnk_Mode = 1;
    G.gZove_Ini_Swo = "4";
    G.gZove_SwiMode = 2;
    G.gZove_TfMode = "A";
    G.gZove_FillMode = "";
    G.gZove_Cfg = 0;
    // A fresh presenter per unit: shots and key groups from the last unit do not carry over.
    shots_ = &InstallPresenter<MenuScreens>();
    screens_ = nullptr;
    frames_ = &shots_->frames;
    errors_ = &shots_->errors;
    shots_->keys = &Keys();
  }
  // Each group of keys is typed when the menu waits.
  int Run(std::vector<std::vector<std::string>> steps, int mode = 0) {
    // The groups must be in place before the menu runs, since the first wait comes during
    // ShowAudioTestMenu.
    shots_->steps = std::move(steps);
    // mode goes by reference: the automatic test expects 1 turned into 0 when its check fails.
    ShowAudioTestMenu(mode);
    EXPECT_TRUE(shots_->steps.empty()) << "keys left";
    return mode;
  }
  // Whether a screen shown held the text at the row from the column.
  bool Showed(int row, int col, const std::string& text) {
    for (const Frames::Shot& s : shots_->frames.shots)
      if (s.rows >= row && s.cols >= col && s.RowText(row).substr(size_t(col - 1), text.size()) == text) return true;
    return false;
  }
  bool ShowedAnywhere(const std::string& text) {
    for (const Frames::Shot& s : shots_->frames.shots)
      for (int r = 1; r <= s.rows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
  const Frames::Shot* LastWith(int row, const std::string& text) {
    // Newest first, so the state last shown wins.
    for (auto it = shots_->frames.shots.rbegin(); it != shots_->frames.shots.rend(); ++it)
      if (it->RowText(row).find(text) != std::string::npos) return &*it;
    return nullptr;
  }
  // Channel 0 of module m's DPRAM register.
  int DprReg(int m, int reg) { return Sim().Find<sim::HostChannels>()->DprReg(m, 0, reg); }

  MenuScreens* shots_ = nullptr;
};

TEST_F(AudioMenuTest, TheMenuAndWhereItsKeysLead) {
  // Esc is offered but does nothing; q then leaves the menu.
  Run({{"Esc"}, {"q"}});
  const Frames::Shot* menu = LastWith(1, "Test Audio DizaV");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(MatchesSnapshot(*menu, "audio/snapshots/audio_test_menu.txt"));
  // The header carries the switch set-up, the transfer mode and the fill mode.
  EXPECT_EQ(menu->RowText(1).substr(26, 25), "(OUT=4 IN=F2 TF=A Fill=6)");
  EXPECT_EQ(menu->RowText(9).substr(67, 4), "16Ch");
  EXPECT_EQ(menu->RowText(10).substr(43, 1), "1");
  EXPECT_EQ(Screen().RowText(1).find_first_not_of(' '), std::string::npos) << "q leaves a cleared screen";
  // Each key with the handler it reaches; "" marks keys the menu takes but acts on with no
  // handler.
  ExpectKeysReach(ShowAudioTestMenuKeys(), {{"2", "AudCfgToggle"},
                                            {"@", "AudCfgToggleEdit"},
                                            {"c", "J3mResetByCbi"},
                                            {KeyF8, "NiosReset"},
                                            {KeyF9, "NiosRunStop"},
                                            {KeyF1, "AdjHostPllPhase"},
                                            {KeyF2, "MdrTiming"},
                                            {KeyF3, "Init192MonoN4m"},
                                            {KeyF4, "ChkAudioRt"},
                                            {KeyF5, "LoopJ3mDprSwo"},
                                            {KeyF6, "AsrcReset"},
                                            {KeyF7, "WrJ3mFpga"},
                                            {"b", "AudBufFields"},
                                            {"Z", "CodLinkConf"},
                                            {"e", "LinkModeStep"},
                                            {"X", "CodFpgaWrite"},
                                            {"t", "AudCmd9D"},
                                            {"R", "AudioRunMode"},
                                            {"l", "AudGainScreen"},
                                            {"N", "AudAdgenScreen"},
                                            {"f", "FillHbufMenu"},
                                            {"G", "SelAudInPhase"},
                                            {"h", "SelAudOutPhase"},
                                            {"W", "AudioWaveform"},
                                            {"o", "AudOutMatrixChoice"},
                                            {"P", "AudPeakDisplay"},
                                            {"s", "AudStatusScreen"},
                                            {"D", "DebugRegister"},
                                            {"m", "EmbModeRegister"},
                                            {"U", "DumpAudioDpr"},
                                            {"u", "ShowCodecDprPage"},
                                            {"K", "ChkZoveEmbDesTiming"},
                                            {"a", "ShowJ3mRemoteUpdMenu"},
                                            {"Q", "AudioMenuQuit"},
                                            {"q", "AudioMenuQuit"},
                                            {KeyEsc, ""},
                                            {KeyF10, ""},
                                            {"3", ""}});
}

// One host command as the trace shows it: its code and the mailbox bytes 2 to 31
// written for it.
struct TracedCmd {
  int code;
  std::map<int, int> bytes;
  // Bytes not written for the command read as 0.
  int At(int i) const { return bytes.count(i) ? bytes.at(i) : 0; }
};

// The mailbox writes come before their "# CMD" line, so bytes gathered since the last command
// belong to the next one.
std::vector<TracedCmd> TracedCommands(const std::vector<std::string>& trace) {
  std::vector<TracedCmd> out;
  std::map<int, int> bytes;
  for (const std::string& line : trace) {
    unsigned code = 0, off = 0, width = 0, value = 0;
    char rw = 0;
    if (std::sscanf(line.c_str(), "# CMD %2x", &code) == 1) {
      out.push_back({int(code), bytes});
      bytes.clear();
    } else if (std::sscanf(line.c_str(), "%5x %u %c %x", &off, &width, &rw, &value) == 4 && rw == 'W' && width == 8 &&
               off >= 2 && off < 32) {
      bytes[int(off)] = int(value);
    }
  }
  return out;
}

// The audio path's steps a command belongs to ("" for others).
std::string AudioStep(const TracedCmd& c) {
  auto hex = [](int v) {
    char t[8];
    std::snprintf(t, sizeof t, "%02X", v);
    return std::string(t);
  };
  if (c.code == 0x9F) {
    int masks[2] = {0, 0};
    // Bit 0 of bytes 16 to 23 and 24 to 31 make the two masks, one bit per byte.
    for (int i = 0; i < 8; ++i) masks[0] |= (c.At(16 + i) & 1) << i, masks[1] |= (c.At(24 + i) & 1) << i;
    return "modes " + hex(c.At(2)) + " " + hex(masks[0]) + " " + hex(masks[1]);
  }
  if (c.code == 0x9B || c.code == 0x92) {
    // 0x9B puts the register's high byte at 4 and the value at 3; 0x92 has the register at 2 and 3
    // and the value at 4.
    const int reg = c.code == 0x9B ? c.At(2) | c.At(4) << 8 : c.At(2) | c.At(3) << 8;
    const int value = c.code == 0x9B ? c.At(3) : c.At(4);
    if (reg <= 4) return "reg " + std::to_string(reg) + "=" + hex(value);
    // 16 to 399, 400 to 1095 and 1096 to 1787 are the transfer, switch and gain areas: 384, 696
    // and 692 registers.
    if (reg >= 16 && reg < 400) return "transfer table";
    if (reg >= 400 && reg < 1096) return "switch table";
    if (reg >= 1096 && reg < 1788) return "gain " + std::to_string(value);
  }
  if (c.code == 0x98) return "generator";
  if (c.code == 0xA5) return "fill";
  if (c.code == 0x8D) return "mode byte";
  return "";
}

TEST_F(AudioMenuTest, TheInitialisationSetsThePathUpInOrder) {
  Use("trace = trace.txt");
  Run({{"q"}});
  std::vector<std::pair<std::string, int>> steps;
  for (const TracedCmd& c : TracedCommands(TraceLines("trace.txt"))) {
    const std::string step = AudioStep(c);
    if (step.empty()) continue;
    // Runs of the same step fold into one entry with a count, so the order check sees each phase
    // once.
    if (!steps.empty() && steps.back().first == step) ++steps.back().second;
    else steps.push_back({step, 1});
  }
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& s : steps) out.push_back(s.first);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"modes C0 FF FF", "reg 0=00", "reg 1=00", "reg 2=80", "reg 3=07",
                                               "reg 4=B4", "gain 104", "modes C1 FF FF", "transfer table", "generator",
                                               "fill", "switch table", "mode byte"}));
  // Every step name here occurs in a single run, so the map holds each run's count.
  const std::map<std::string, int> counts(steps.begin(), steps.end());
  // One write per register of each area.
  EXPECT_EQ(counts.at("gain 104"), 692);
  EXPECT_EQ(counts.at("transfer table"), 384);
  EXPECT_EQ(counts.at("switch table"), 696);
  EXPECT_TRUE(Showed(1, 1, "Init Audio Codec"));
  const Frames::Shot* init = LastWith(1, "Init Audio Codec");
  ASSERT_NE(init, nullptr);
  // The digits count up, one a line, as far as the screen was shown before the menu.
  int shown = 0;
  while (shown <= 9 && init->RowText(2 + shown).substr(0, 2) == std::to_string(shown) + " ") ++shown;
  EXPECT_GE(shown, 6);
  EXPECT_EQ(init->RowText(2 + shown).find_first_not_of(' '), std::string::npos);
  // Module 3's register 0x3F5 gets 4 only on generation-4 boards.
  EXPECT_EQ(DprReg(3, 0x3F5), 4) << "the HD embedder set-up of generation-4 boards";
  // The top two bits of DPRAM byte 1023 say 16 channels.
  EXPECT_EQ(Board().Dpram(1023) & 0xC0, 0x80) << "16 channels";
  EXPECT_TRUE(shots_->errors.shown.empty());
}

TEST_F(AudioMenuTest, TheAutomaticTestReturnsOnlyWhenThePeaksPass) {
  struct Case {
    const char* scenario;
    const char* setup;
    std::string line;
    bool menu;
    int mode;
  } cases[] = {
      {"", "4", "Auto test - Init Done - Peak Checked OK", false, 1},
      {"audio.peaks = E2:00", "4", "Auto test - Init Done - Peak Checked Fail", true, 0},
      {"audio.peaks = E2:00", "6", "Auto test - Init Done - Peak Checked OK", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scenario) + " set-up " + c.setup);
    // Use resets the switch set-up to "4", so the case's own goes in after it.
    Use(c.scenario);
    G.gZove_Ini_Swo = c.setup;
    int64_t shownAt = -1;
    // Records when the result line first shows; on failure, x is typed there so the menu comes up,
    // and its q ends the run.
    shots_->watch = [&](const plat::Screen& s) {
      if (shownAt >= 0 || !s.RowText(1).starts_with(c.line)) return;
      shownAt = NowMs();
      if (c.menu) Keys().Type("x");
    };
    const int mode = c.menu ? Run({{"q"}}, 1) : Run({}, 1);
    EXPECT_EQ(mode, c.mode);
    ASSERT_GE(shownAt, 0);
    EXPECT_EQ(Showed(1, 1, "Test Audio DizaV"), c.menu);
    if (!c.menu) {
      // A pass leaves the line up at least two seconds before returning.
      EXPECT_GE(NowMs() - shownAt, 2000);
    }
    // No key may be left for whatever runs next.
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_EQ(Screen().Rows(), 25);
    EXPECT_EQ(Screen().Cols(), 80);
  }
}

TEST_F(AudioMenuTest, KeysWriteWhatTheyOffer) {
  auto& regs = *Sim().Find<sim::CodecRegs>();
  // E from link mode 2 wraps to 0.
  G.gZove_lnk_Mode = 2;
  // Link mode 2 stepped with e comes back as 0; the header then shows 08Ch.
  Run({{"e"}, {"q"}});
  EXPECT_EQ(G.gZove_lnk_Mode, 0);
  EXPECT_EQ(LastWith(1, "Test Audio DizaV")->RowText(9).substr(67, 4), "08Ch");

  // X with Esc writes nothing and still shows for a second.
  regs.SetReg(0, 0x40, 4, 0x1234);
  int64_t escAt = -1;
  shots_->watch = [&](const plat::Screen& s) {
    if (escAt < 0 && s.RowText(21).starts_with("Write 32-bit N4m FPGA")) escAt = NowMs();
  };
  Run({{"X", "Esc"}, {"q"}});
  shots_->watch = nullptr;
  EXPECT_GE(NowMs() - escAt, 1000);
  EXPECT_EQ(regs.Reg(0, 0x40, 4), 0x1234u);

  // X with Enter on generation-3 boards: both channels of every module of the range.
  // Their entry sets the codec display up, from the fonts beside the program.
  WriteFont(progDir_, kOsdFontSd, kOsdFontBytes);
  WriteFont(progDir_, kOsdFontHd, kOsdFontBytes);
  // Generation-3 range of modules 0 to 1, so x asks for the N3m module.
  G.gEnN4M = 0;
  G.gMod0 = 0;
  G.gMod1 = 1;
  // Enter takes all modules and both channels; H40 and H5A are the address and value typed.
  Run({{"x", "Enter", "H40", "Enter", "H5A", "Enter"}, {"q"}});
  for (int m = 0; m <= 1; ++m) {
    EXPECT_EQ(regs.Reg(m, 0x40, 2), 0x5Au) << m;
    // The second channel's register sits 0x200 past the first.
    EXPECT_EQ(regs.Reg(m, 0x240, 2), 0x5Au) << m;
  }
  EXPECT_TRUE(Showed(21, 1, "Write N3m FPGA - nMod (0-7, Enter=All Module & Ch, ESC=abort)? 0-1"));
  for (const char* line : {"nMod=0  Add=0040 Write=005A", "nMod=0  Add=0240 Write=005A", "nMod=1  Add=0040 Write=005A",
                           "nMod=1  Add=0240 Write=005A"})
    EXPECT_TRUE(ShowedAnywhere(line)) << line;
  // The largest address typed: the second channel's address wraps in 32 bits.
  Run({{"x", "Enter", "H7FFFFF00", "Enter", "H5B", "Enter"}, {"q"}});
  for (const char* line : {"nMod=1  Add=7FFFFF00 Write=005B", "nMod=1  Add=80000100 Write=005B"})
    EXPECT_TRUE(ShowedAnywhere(line)) << line;

  // Z with an empty first answer writes nothing.
  Run({{"z", "Enter"}, {"q"}});
  // Only the entry's own set-up values are left in module 0's registers.
  EXPECT_EQ(DprReg(0, 0x3F5), 0x5C) << "the entry set-up's only";
  EXPECT_EQ(DprReg(0, 0x3F7), 0xF2);
  G.gEnN4M = 1;

  // F1 opens the host PLL phase screen on control register 6; its Q returns here.
  G.gFpgaCtlReg = int32_t(0xFF238000u);
  Run({{"F1", "+", "q"}, {"q"}});
  EXPECT_TRUE(ShowedAnywhere(" Adj Q3MC4 PLL Phase <C> <+> <-> <R>   Idx:06   CX:2  PhVal:  1"));
  using W = sim::Cdl::DataWrite;
  // The three data writes to CDL register 6 that opening the screen, the + key and q make.
  EXPECT_EQ(Sim().Find<sim::HostRegFile>()->TheCdl().DataWrites(), (std::vector<W>{{6, 0x80}, {6, 0}, {6, 0x32}}));

  // B toggles the buffer length; every entry forces it back by the standard.
  Run({{"b"}, {"q"}});
  // b at 1 field gives 5.
  EXPECT_EQ(G.gZove_ABuf_Nfld, 5);
  Run({{"q"}});
  // Entering the menu again sets 1 back, as the 50 Hz standard wants.
  EXPECT_EQ(G.gZove_ABuf_Nfld, 1);

  // F6: register 23 = 16, then 0; C: three writes to the board reset byte.
  Use("trace = trace.txt");
  const size_t controls = Board().ControlWrites().size();
  Run({{"F6"}, {"c"}, {"q"}});
  std::vector<int> reset;
  for (size_t i = controls; i < Board().ControlWrites().size(); ++i)
    if (Board().ControlWrites()[i].offset == 254) reset.push_back(Board().ControlWrites()[i].value);
  // Offset 254 is the board reset byte that c writes.
  EXPECT_EQ(reset, (std::vector<int>{3, 0, 3}));
  std::vector<std::string> asrc;
  for (const TracedCmd& c : TracedCommands(TraceLines("trace.txt")))
    if (c.code == 0x92 && c.At(2) == 23 && c.At(3) == 0) asrc.push_back(std::to_string(c.At(4)));
  EXPECT_EQ(asrc, (std::vector<std::string>{"16", "0"}));
}

TEST_F(AudioMenuTest, RegisterKeysWriteTheirRegisters) {
  auto& regs = *Sim().Find<sim::CodecRegs>();
  auto& bases = *Sim().Find<sim::CodecBaseBoards>();
  auto& audio = *Sim().Find<sim::HostAudio>();
  // Only writes after this point count for F8 and F9.
  const size_t controlsBefore = Board().ControlWrites().size();
  auto controls = [&](int offset) {
    std::vector<int> out;
    for (size_t i = controlsBefore; i < Board().ControlWrites().size(); ++i)
      if (Board().ControlWrites()[i].offset == offset) out.push_back(Board().ControlWrites()[i].value);
    return out;
  };
  // Register 11 of base boards 1 and 2, then the clock word's registers 9 and 10 of each.
  auto reg11 = [&] {
    // Base boards 1 and 2, register 11, then each board's 9 and 10, holding the clock word's low
    // and high bytes.
    return std::vector<int>{bases.Written(1, 11), bases.Written(2, 11), bases.Written(1, 9),
                            bases.Written(1, 10), bases.Written(2, 9),  bases.Written(2, 10)};
  };
  struct Case {
    std::vector<std::string> keys;
    std::function<std::vector<int>()> seen;
    std::vector<int> expected;
  } cases[] = {
      // 0x10F to 0x1810 of modules 0 to 3, 1 to 0x1818 of modules 2 and 3, module-DPRAM
      // register 0 = 8 on every module.
      {{"F3"},
       [&] {
         std::vector<int> v;
         for (int m = 0; m < 4; ++m) v.push_back(int(regs.Reg(m, 0x1810, 4)));
         for (int m = 0; m < 4; ++m) v.push_back(int(regs.Reg(m, 0x1818, 4)));
         for (int m = 0; m < 8; ++m) v.push_back(DprReg(m, 0));
         return v;
       },
       {0x10F, 0x10F, 0x10F, 0x10F, 0, 0, 1, 1, 8, 8, 8, 8, 8, 8, 8, 8}},
      // The value at window byte 127 of page 0x1D.
      {{"M", "5A", "Enter"}, [&] { return std::vector<int>{Board().Dpram(0x1D * 128 + 127)}; }, {0x5A}},
      {{"D", "77", "Enter"}, [&] { return std::vector<int>{Reg(20)}; }, {77}},
      {{"F7", "1F0", "Enter", "C3", "Enter"}, [&] { return std::vector<int>{Reg(0x1F0)}; }, {0xC3}},
      {{"R", "1", "Enter", "5", "Enter", "3", "Enter"},
       [&] { return std::vector<int>{audio.Modes().mode, audio.Modes().firstMask, audio.Modes().secondMask}; },
       {0xC1, 5, 3}},
      {{"R", "2", "Enter"},  // the masks as last typed
       [&] { return std::vector<int>{audio.Modes().mode, audio.Modes().firstMask, audio.Modes().secondMask}; },
       {0xC2, 5, 3}},
      // gZove_Cfg 1 with eight modules: 0x04 and 0x06; the clock word 0x881B.
      {{"2"}, reg11, {0x04, 0x06, 0x1B, 0x88, 0x1B, 0x88}},
      // Back to 0 (0x04 and 0x00), the first value changed to 0x3A, the second kept.
      {{"@", "3A", "Enter", "Enter", "Enter"}, reg11, {0x3A, 0x00, 0x1B, 0x88, 0x1B, 0x88}},
      {{"F8"}, [&] { return controls(252); }, {3, 0, 3}},
      {{"F9"}, [&] { return controls(255); }, {3, 0, 3}},
  };
  // What each key left, looked at when the menu waits again.
  std::vector<std::vector<int>> seen;
  int waits = 0;
  shots_->watch = [&](const plat::Screen& s) {
    if (Keys().Queued() != 0 || s.Rows() != 25 || !s.RowText(1).starts_with("Test Audio DizaV") ||
        s.CsrLin() != 10 || s.Pos() != 45)
      return;
    // The first wait comes before any keys; each later one records the case just typed, before the
    // next group goes in.
    if (waits++ > 0 && seen.size() < std::size(cases)) seen.push_back(cases[seen.size()].seen());
  };
  std::vector<std::vector<std::string>> steps;
  for (const Case& c : cases) steps.push_back(c.keys);
  steps.push_back({"q"});
  Run(steps);
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(seen[i], cases[i].expected) << cases[i].keys[0];
  // 2 then @ leave gZove_Cfg where it started.
  EXPECT_EQ(G.gZove_Cfg, 0);
}

TEST_F(AudioMenuTest, StatusScreenStepsAndWritesTheOutputPhase) {
  struct Case {
    int pho;
    const char* key;
    int written;
  } cases[] = {{100, "Home", 110}, {235, "PgUp", 240}, {5, "PgDn", 0}, {50, "Up", 51}, {77, "x", 77}};
  // Shared by reference across the cases; only pho is reset for each.
  int record = 24, play = 24, groups = 48, rwComBuf = 0, done = 0, contRes = 0, page = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Cleared so the value written by the key shows.
    Board().Register(4) = 0;
    int pho = c.pho;
    Press({c.key, "Esc"});
    AudStatusScreen(record, play, groups, rwComBuf, done, contRes, pho, page);
    EXPECT_EQ(pho, c.written);
    // Each case ends with Esc, so the write seen is the one after the case's key.
    EXPECT_EQ(Reg(4), c.written) << "written after every key but Esc";
  }
  // The unit's elastic buffers stand at 4 x register 4: in colour 14 within 3 of 4 x PHO.
  const std::pair<int, int> colours[] = {{100, 14}, {101, 12}, {99, 12}};
  for (const auto& [pho, colour] : colours) {
    Board().Register(4) = 100;
    int screenPho = pho;
    Press({"Esc"});
    AudStatusScreen(record, play, groups, rwComBuf, done, contRes, screenPho, page);
    // 4 x 100 = 400, shown as 0190 in hex.
    EXPECT_EQ(Text(4, 28, 8), "000:0190");
    // 4 x 100 = 400 matches 4 x PHO only for PHO 100; 99 and 101 give 396 and 404.
    EXPECT_EQ(Fg(4, 32), colour) << pho;
    EXPECT_EQ(Reg(4), 100) << "Esc writes nothing";
  }
}

TEST_F(AudioMenuTest, StatusScreenAsDrawn) {
  // Lock bytes and two receiver status entries (0 and 3F) for the snapshot.
  Use("audio.lock = 5A.A5.3C.C3\naudio.rx_status = 0:11 3F:EE");
  Board().Register(4) = 123;  // the elastic buffers stand at 4 x 123
  int record = 24, play = 24, groups = 48, rwComBuf = 0, done = 0, contRes = 0, pho = 123, page = 0;
  Press({"Esc"});
  AudStatusScreen(record, play, groups, rwComBuf, done, contRes, pho, page);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "audio/snapshots/aud_status_screen.txt"));
}

TEST_F(AudioMenuTest, GainScreenClampsAndRewritesTheGainTable) {
  struct Case {
    std::vector<std::string> keys;
    std::string label, level;
  } cases[] = {
      {{"End"}, "  IN:343 ", "104"},
      {{"o", "End"}, " OUT:347 ", "104"},
      {{"Left", "Left"}, "  IN:ALL ", "104"},
      {{"PgUp", "PgUp", "PgUp", "PgUp", "PgUp"}, "  IN:ALL ", "135"},
      {{"L", "-5", "Enter", "-"}, "  IN:ALL ", "  0"},
      {{"N", "300", "Enter"}, "  IN:300 ", "104"},
  };
  int play = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + c.level);
    // Cleared for each case, so levels from the last one do not add up.
    for (int i = 0; i < 692; ++i) G.AudGainTbl(i) = 104;
    for (const std::string& k : c.keys) Press({k});
    Press({"Q"});
    AudGainScreen(play);
    const Frames::Shot* shot = LastWith(1, "ADJ GAIN");
    ASSERT_NE(shot, nullptr);
    // End jumps to input 343, the last; o switches to outputs, whose last is 347; two Lefts from
    // input 0 reach ALL.
    EXPECT_EQ(shot->RowText(1).substr(40, 9), c.label);
    EXPECT_EQ(shot->RowText(1).substr(74, 3), c.level);
    EXPECT_EQ(Screen().Cols(), 80) << "back to text";
  }
  // A level step of all inputs reaches every input's register, and no output's.
  Press({"+", "Q"});
  AudGainScreen(play);
  EXPECT_EQ(Reg(1096), 105);
  // Inputs are 1096 to 1439; 1440 is output 0.
  EXPECT_EQ(Reg(1096 + 343), 105);
  EXPECT_EQ(Reg(1096 + 344), 104);
  EXPECT_EQ(Reg(1096 + 691), 104);
}

TEST_F(AudioMenuTest, OutputMatrixChoiceKeepsTheKeyOfAChoiceOffered) {
  int play = 24;
  Press({"5"});
  AudOutMatrixChoice(play);
  EXPECT_EQ(G.gZove_Ini_Swo, "5");
  // Choice 5 writes 216 into each of host channels 0 to 95, both in the first 96 switch entries
  // and in the next 96.
  EXPECT_EQ(Reg16(400), 216);
  EXPECT_EQ(Reg16(400 + 2 * 96), 216) << "host channels 0 to 95 twice";

  // m asks for a channel and sets switch entry 10 to 192, one of the ANA_IN channels.
  Press({"m", "10", "Enter", "Q"});
  AudOutMatrixChoice(play);
  EXPECT_EQ(G.gZove_Ini_Swo, "M");
  EXPECT_EQ(Reg16(400 + 2 * 10), 192);

  Board().Register(400) = 0x55;
  // z is not offered: the last choice and register 400 stay as they were.
  Press({"z"});
  AudOutMatrixChoice(play);
  EXPECT_EQ(G.gZove_Ini_Swo, "M");
  EXPECT_EQ(Reg(400), 0x55);
}

TEST_F(AudioMenuTest, ThePeakDisplayReturnsToTheMenu) {
  // Space between the two Q's switches the check display, so both YES and NO are seen.
  Run({{"p", " ", "Q"}, {"q"}});
  const Frames::Shot* peaks = LastWith(1, "Display Peak J3M mode  (OUT=4 IN=F2 TF=A Fill=6)");
  ASSERT_NE(peaks, nullptr);
  EXPECT_EQ(peaks->RowText(1).substr(76, 10), "< > Check:");
  EXPECT_TRUE(Showed(1, 87, "YES"));
  EXPECT_TRUE(Showed(1, 87, "NO "));
  // The menu came back after the display.
  bool menuAfter = false;
  for (const Frames::Shot& s : shots_->frames.shots) {
    // Shots live in one vector, so pointer order is frame order.
    if (&s <= peaks) continue;
    menuAfter = menuAfter || s.RowText(1).starts_with("Test Audio DizaV");
  }
  EXPECT_TRUE(menuAfter);
}

TEST_F(AudioMenuTest, AdgenKeysChangeTheModesAndTheInputRange) {
  // Keys long after each screen, as its frame waits take a key typed ahead.
  int64_t at = NowMs();
  // Ten seconds between keys, so a frame wait cannot take the next one early.
  for (const char* key : {"F5", "1", "0", "0", "Enter", "1", "1", "0", "Enter", "2", "p", "Q"}) PressAt(at += 10000, key);
  int record = 24, play = 24, groups = 48, rwComBuf = 0, done = 0, contRes = 0, first = 104, last = 119, page = 0;
  AudAdgenScreen(record, play, groups, rwComBuf, done, contRes, first, last, page);
  // F5 takes the user range 100 to 110 from the entries.
  EXPECT_EQ(std::vector<int>({first, last, page, G.gZove_SwiMode}), std::vector<int>({100, 110, 1, 5}));
  EXPECT_EQ(G.gZove_TfMode, "P");
  // Transfer mode P gives its split from the table: record 0, play 48, groups 48, no flags.
  EXPECT_EQ(std::vector<int>({record, play, groups, rwComBuf, contRes, done}), std::vector<int>({0, 48, 48, 0, 0, 1}));
  EXPECT_TRUE(ShowedAnywhere(" <F5>  User: 100 110"));
  EXPECT_EQ(G.gZove_FillMode, "6") << "mode P plays the sine pattern";
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
