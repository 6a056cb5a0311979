// The preset output switch tables and the embedder link mode, as the simulated audio
// board and codec modules hold them.
#include "audio/out_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_path_support.h"
#include "sim/codec_regs.h"
#include "sim/host_channels.h"

namespace {

class OutSwitchTest : public AudioPathTest {
 protected:
  // Every output's source as the board holds it.
  std::vector<int> Table() {
    std::vector<int> t;
    for (int o = 0; o < 348; ++o) t.push_back(Reg16(400 + 2 * o));
    return t;
  }
  // All 696 table registers get 0xA5, so an entry a preset fails to write reads back 0xA5A5.
  void Scramble() {
    for (int r = 400; r < 1096; ++r) Sim().Find<sim::HostAudio>()->Register(r) = 0xA5;
  }
};

// The source of an output as the presets' formulas give it, area by area.
int PresetSource(const std::string& code, int o) {
  // 216 is where FmtAudSrcName's Hnnn labels begin; most areas count their sources from it.
  const int b = 216;
  // The areas match the matrix screen's numbering row: 0-191, 192-203, 204-219 and 220-347.
  if (o < 192) {
    const int i = o, k = i / 16, j = i % 16;
    if (code == "4") return b + i;
    if (code == "5") return b + i % 96;
    if (code == "6") return b + 48 + i % 48;
    // Outputs 0-7 take 192+j and the rest of each group of 16 take 200+j: output 20 (k 1, j 4)
    // gets 204.
    if (code == "7") return k == 0 && j < 8 ? 192 + j : 200 + j;
    if (code == "8") {
      // Group 0 starts at offset 64 and each later group adds 8, wrapping 96 to 32 and 64 to 0:
      // group 3 has 88, so output 48 gets 304 and output 56 gets 216 + (8 + 88) % 96 = 216; group
      // 4 wraps to 32, giving output 64 source 248.
      int s = 64;
      for (int n = 0; n < k; ++n) {
        s += 8;
        if (s == 96) s = 32;
        if (s == 64) s = 0;
      }
      return b + (j + s) % 96;
    }
    // Preset 9: output 151 gives (23 + 48 + 24) % 96 = 95, source 311, and output 152 gives 96 %
    // 96 = 0, source 216.
    return b + ((i % 32) + 12 * (i / 32) + 24) % 96;
  }
  if (o < 204) return code == "7" ? 200 + (o - 192) : b + (o - 192);
  if (o < 220) {
    const int i = o - 204;
    // Preset 7 counts from 192 here, and presets 6 and 9 shift this area by 8 sources.
    return code == "7" ? 192 + i : code == "6" || code == "9" ? b + 8 + i : b + i;
  }
  const int i = o - 220;
  if (code == "7" || code == "8") return 192 + i % 16;
  // Presets 5 and 9 repeat 64 sources: output 347 (i 127) gets 216 + 63 = 279.
  return code == "5" || code == "9" ? b + i % 64 : b + i;
}

TEST_F(OutSwitchTest, PresetsLoadTheirTablesWhole) {
  for (const char* code : {"4", "5", "6", "7", "8", "9"}) {
    SCOPED_TRACE(code);
    Scramble();
    const long before = Cpu().Runs(0x9B);
    std::string c = code;
    ZoveIniSwoJ3M(c);
    // A known code comes back as passed.
    EXPECT_EQ(c, code);
    // 696 writes is one per byte of all 348 entries.
    EXPECT_EQ(Cpu().Runs(0x9B) - before, 696);
    std::vector<int> want;
    for (int o = 0; o < 348; ++o) want.push_back(PresetSource(code, o));
    EXPECT_EQ(Table(), want);
  }
  // The checks the presets were written from.
  std::string c = "5";
  ZoveIniSwoJ3M(c);
  EXPECT_EQ(std::vector<int>({Reg16(400), Reg16(400 + 2 * 96), Reg16(400 + 2 * 284), Reg16(400 + 2 * 347)}),
            std::vector<int>({216, 216, 216, 279}));
  c = "8";
  ZoveIniSwoJ3M(c);
  EXPECT_EQ(std::vector<int>({Reg16(400 + 2 * 48), Reg16(400 + 2 * 56), Reg16(400 + 2 * 64)}),
            std::vector<int>({304, 216, 248}));
  c = "9";
  ZoveIniSwoJ3M(c);
  EXPECT_EQ(std::vector<int>({Reg16(400 + 2 * 151), Reg16(400 + 2 * 152)}), std::vector<int>({311, 216}));
}

TEST_F(OutSwitchTest, AnUnknownCodeBecomesAQuestionMarkAndSilencesEveryOutput) {
  // Codes match exactly: a leading space, an unlisted digit or an empty code all count as unknown.
  for (const char* code : {"A", "X", "1", " 4", ""}) {
    SCOPED_TRACE(code);
    Scramble();
    std::string c = code;
    ZoveIniSwoJ3M(c);
    EXPECT_EQ(c, "?");
    // The whole table ends zero, not only entries a preset would touch.
    EXPECT_EQ(Table(), std::vector<int>(348, 0));
  }
}

class EmbModeTest : public OutSwitchTest {
 protected:
  // Six active modules (mask 0x3F, gNCodV 6) with gQyMd 1 and gEnN4M 0; the table cases change
  // these.
  void SetUp() override {
    OutSwitchTest::SetUp();
    Install("codec.modules = 0x3F");
    UseSettings();
    G.gMod0 = 0;
    G.gMod1 = 5;
    G.gModAct = 0x3F;
    G.gNCodV = 6;
    G.gEnN4M = 0;
    G.gQyMd = 1;
    G.gNmmNbrDpr = 2;
  }
  // Byte register 0x101C of codec module m.
  int Codec101C(int m) { return int(Sim().Find<sim::CodecRegs>()->Reg(m, 0x101C, 1)); }
  // Register 1 of DPRAM 0 or 1 of module m.
  int DprReg1(int m, int dpram = 0) { return Sim().Find<sim::HostChannels>()->DprReg(m, dpram, 1); }
};

TEST_F(EmbModeTest, ThirtyTwoChannelsOnGeneration3Boards) {
  ZoveEmbMode(2);
  for (int m = 0; m < 6; ++m) {
    EXPECT_EQ(Codec101C(m), 1) << m;
    EXPECT_EQ(DprReg1(m), 0x80) << m;
    EXPECT_EQ(DprReg1(m, 1), 0x80) << m;
  }
  // The mode byte sits at DPRAM address 1023.
  EXPECT_EQ(Board().Dpram(1023), 0x44);
  EXPECT_TRUE(errors_->shown.empty());
}

TEST_F(EmbModeTest, ABadModeIsReportedAndTheRestStillWritten) {
  // The error report waits for a key, so one is queued and must be read.
  Press({"x"});
  ZoveEmbMode(5);
  EXPECT_EQ(errors_->shown, std::vector<std::string>({"ZoveEmbMode - Bad Zove_lnk_Mode"}));
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(DprReg1(0), 0x80);
  EXPECT_EQ(Codec101C(5), 1);
  EXPECT_EQ(Board().Dpram(1023), 4) << "the module code without mode bits";
}

TEST_F(EmbModeTest, TheModeByteFollowsTheModeFlagsAndModuleCount) {
  struct Case {
    // A reg101C of -1 marks a register expected untouched; modes 0 and 1 on equal settings differ
    // by 0x80 in the mode byte (0x10 and 0x90), and every case with gEnN4M 1 leaves module 3's
    // 0x101C alone.
    int mode, qyMd, modules, n4m, active;
    int modeByte, reg101C, dprReg1;
  } cases[] = {
      {0, 0, 6, 0, 0x3F, 0x10, 0, 0x0C}, {1, 0, 6, 0, 0x3F, 0x90, 0, 0x0C},  {2, 1, 8, 0, 0x3F, 0x45, 1, 0x80},
      {1, 1, 6, 1, 0x3F, 0x85, -1, 0x0C}, {0, 1, 4, 1, 0x8F, 0x05, -1, 0x0C}, {0, 1, 4, 1, 0x0F, 0x03, -1, 0x0C},
      {0, 1, 4, 0, 0x8F, 0x03, 0, 0x0C},  {1, 1, 2, 0, 0x3F, 0x80, 0, 0x0C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.qyMd << " " << c.modules << " " << c.n4m);
    // Presetting 0x77 makes a skipped register visible.
    for (int m = 0; m < 6; ++m) Sim().Find<sim::CodecRegs>()->SetReg(m, 0x101C, 1, 0x77);
    G.gQyMd = c.qyMd;
    G.gNCodV = c.modules;
    G.gEnN4M = c.n4m;
    G.gModAct = c.active;
    ZoveEmbMode(c.mode);
    EXPECT_EQ(Board().Dpram(1023), c.modeByte);
    EXPECT_EQ(Codec101C(3), c.reg101C < 0 ? 0x77 : c.reg101C) << "generation-4 boards are left alone";
    EXPECT_EQ(DprReg1(3), c.dprReg1);
  }
}

}  // namespace
