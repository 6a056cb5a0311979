// The codec input and display selection word, and the configuration menus of both codec
// board generations, against the simulated unit.
#include "codec/codec_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../access/codec_support.h"
#include "codec/osd.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "osd_support.h"
#include "settings/global_vars.h"
#include "sim/codec_osd.h"
#include "sim/fpga_module.h"
#include "sim/fpga_module_regs.h"
#include "sim/host_channels.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Flags = std::array<int, 9>;

// The character codes of a display label: a blank 0, an underscore 0x20.
std::string LabelCodes(std::string text) {
  // Lets expected labels be written as readable text: a blank becomes code 0, an underscore
  // becomes 0x20, and other characters are kept.
  for (char& c : text) c = c == ' ' ? '\0' : c == '_' ? '\x20' : c;
  return text;
}

class CodecConfigTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    // Both fonts are written so a display set-up finds one whichever standard is active.
    WriteFont(progDir_, kOsdFontSd, kOsdFontBytes);
    WriteFont(progDir_, kOsdFontHd, kOsdFontBytes);
    G.gEnN4M = 0;
    G.gEnQ3M = 3;
    // The defaults are generation 3 with modules 0 to 3, so module masks in the tests read 0x0F.
    G.gMod0 = 0, G.gMod1 = 3;
    G.gRecc = "3210";
    G.gNmmNbrDpr = 1;  // as the operating mode 0 gives it
    Hook();
  }
  // The unit's tunnel frames with the time they came, and the 0x72 commands (bytes 0 to
  // 47); the modules still answer both.
  void Hook() {
    // Both hooks record the request and then hand it to the simulated tunnel, so the modules still
    // answer as without the hook.
    sim::CodecTunnel* tunnel = Sim().Find<sim::CodecTunnel>();
    Host().On(0x74, [this, tunnel](sim::Unit& u) {
      TunnelSent s;
      s.head.assign(u.Memory(), u.Memory() + 8);
      s.frame.assign(u.Memory() + 8, u.Memory() + 8 + s.Out());
      sent_.push_back(s);
      // `sentAt_` is pushed together with `sent_`, so index i of each refers to the same frame.
      sentAt_.push_back(NowMs());
      return tunnel->Run(u);
    });
    Host().On(0x72, [this, tunnel](sim::Unit& u) {
      multi_.emplace_back(u.Memory(), u.Memory() + 48);
      return tunnel->RunMulti(u);
    });
  }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  sim::CodecOsd& Osd() { return *Sim().Find<sim::CodecOsd>(); }
  // Display set-ups so far: each loads the font whole.
  long OsdSetUps() { return Osd().Of(0).fontTaken / kOsdFontBytes; }
  // The first register of each module-DPRAM queue sent from the first on.
  std::vector<int> QueueRegs(size_t first = 0) {
    std::vector<int> regs;
    const auto& qs = Channels().Queues();
    for (size_t i = first; i < qs.size(); ++i)
      if (qs[i].entries.size() >= 2) regs.push_back((qs[i].entries[0] | qs[i].entries[1] << 8) & 0x7FF);
    return regs;
  }
  // The 0x72 frames' first bytes (from byte 8).
  Bytes MultiFrame(size_t i, size_t n) const { return Bytes(multi_.at(i).begin() + 8, multi_.at(i).begin() + 8 + long(n)); }
  // The 8-bit register writes of the tunnel to one module: (address, value, time).
  std::vector<std::tuple<uint32_t, uint32_t, int64_t>> RegWrites(int module) const {
    std::vector<std::tuple<uint32_t, uint32_t, int64_t>> out;
    for (size_t i = 0; i < sent_.size(); ++i) {
      const TunnelSent& s = sent_[i];
      // Only frames with first byte 10 to the given module count. The address is little-endian in
      // bytes 4 and 5, and the value is byte 6.
      if (s.Module() != module || s.frame[0] != 10) continue;
      out.push_back({uint32_t(s.frame[4] | s.frame[5] << 8), s.frame[6], sentAt_[i]});
    }
    return out;
  }
  void RunN3m(std::initializer_list<std::string> keys) {
    // Keys are queued first, and the menu consumes them until a quit key.
    Press(keys);
    N3m_ConfigMenu();
  }
  void RunN4m(std::initializer_list<std::string> keys) {
    Press(keys);
    N4m_ConfigMenu();
  }

  std::vector<int64_t> sentAt_;
  std::vector<Bytes> multi_;
};

TEST_F(CodecConfigTest, SelectionFlagsPackInTheirOddBitOrder) {
  struct Case {
    Flags flags;
    int word;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 1, 0, 0}, 0x008}, {{0, 0, 0, 1, 0, 0, 0, 0, 0}, 0x010},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0x1FF}, {{0, 0, 0, 0, 0, 0, 1, 0, 1}, 0x108},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0}, 0x001}, {{0, 0, 1, 0, 0, 1, 0, 1, 0}, 0x0C4},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x000},
  };
  for (const Case& c : cases) {
    const Flags& f = c.flags;
    // Traced from the cases: flag 0 maps to bit 0, flag 3 to bit 4 (0x010), flag 6 to bit 3
    // (0x008) and flag 8 to bit 8. Unpacking must return the same flags.
    EXPECT_EQ(PackCodJxSel(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]), c.word);
    Flags back{};
    UnpackCodJxSel(c.word, back[0], back[1], back[2], back[3], back[4], back[5], back[6], back[7], back[8]);
    EXPECT_EQ(back, f) << std::hex << c.word;
  }
  // Flag values 2 and 3 keep only bit 0, so only flag 8 sets its bit, 0x100.
  EXPECT_EQ(PackCodJxSel(2, 0, 0, 0, 0, 0, 0, 0, 3), 0x100) << "bit 0 of each flag only";
}

TEST_F(CodecConfigTest, InitCodOsdWritesTheWordToEveryModuleThenSetsUpTheDisplay) {
  G.gNmmFwOpMode = 0;
  int f[9] = {0, 1, 0, 0, 0, 0, 1, 0, 1};
  InitCodOsd(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
  // Flags 1, 6 and 8 give 0x002 + 0x008 + 0x100 = 0x10A.
  EXPECT_EQ(G.gCodJxSel, 0x10A);
  for (int m = 0; m < 8; ++m) {
    // The word goes to registers 2 and 3 on DPRAM 0 of all 8 modules, 0x0A and then 0x01.
    EXPECT_EQ(Channels().DprReg(m, 0, 2), 0x0A) << m;
    EXPECT_EQ(Channels().DprReg(m, 0, 3), 0x01) << m;
  }
  EXPECT_EQ(QueueRegs(), (std::vector<int>{2, 3})) << "low byte first";
  EXPECT_EQ(OsdSetUps(), 1);
  // In mode 0 the label is checked on module 2. The next set-up in mode 1 checks module 1 with its
  // own label.
  EXPECT_EQ(Osd().Codes(2, 3, 264, 24), LabelCodes("_ZovC_   _N4M_     _CH3_"));

  G.gNmmFwOpMode = 1;
  InitCodOsd(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
  EXPECT_EQ(OsdSetUps(), 2);
  EXPECT_EQ(Osd().Codes(1, 2, 264, 24), LabelCodes("_ZovB_   _N4M_     _CH2_"));
}

TEST_F(CodecConfigTest, N3mMenuScreenAndKeys) {
  G.gCodJxSel = 0x108;
  G.gNmmFwOpMode = 0;
  G.gChIni_VidMode = 5;
  G.gChIni_AudMode = 0x11;
  G.gStdExt = 0x9C;
  G.gCodecFtFlags = 1;
  G.gLowResMask = 0x183;
  G.gXDCamEnable = 0;
  G.gSelMvpOut = 0;
  // With no keys queued, the menu draws once and throws when it asks for a key, leaving the screen
  // to compare.
  EXPECT_THROW(N3m_ConfigMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec/snapshots/n3m_config_menu.txt"));
  EXPECT_EQ(Text(4, 60, 6), "[0x05]");
  EXPECT_EQ(Text(5, 60, 6), "[0x11]");
  EXPECT_EQ(Text(11, 19, 11), "Dual Link  ");
  EXPECT_EQ(Text(12, 19, 11), "Single Link");
  EXPECT_EQ(Text(13, 19, 11), "Dual Link  ");
  EXPECT_EQ(Text(3, 19, 3), "Ch1");
  EXPECT_EQ(Text(18, 25, 1), "Y");
  EXPECT_EQ(Text(18, 58, 3), "No ");
  EXPECT_EQ(Text(19, 58, 8), "Disabled");
  // Only the low byte of 0x183 is shown.
  EXPECT_EQ(Text(20, 60, 2), "83");

  G.gNmmFwOpMode = 1;
  G.gXDCamEnable = 1;
  G.gSelMvpOut = 1;
  G.gCodJxSel = 0x075;
  EXPECT_THROW(N3m_ConfigMenu(), plat::KeysExhausted);
  // The brackets around the video mode seen in mode 0 are absent in mode 1.
  EXPECT_EQ(Text(4, 60, 6), " 0x05 ");
  EXPECT_EQ(Text(3, 63, 2), "01");
  for (int r : {3, 5}) EXPECT_EQ(Text(r, 19, 3), "Ch2") << r;
  EXPECT_EQ(Text(4, 19, 3), "Ch1");
  for (int r : {7, 8, 9}) EXPECT_EQ(Text(r, 19, 3), "Off") << r;
  EXPECT_EQ(Text(18, 58, 3), "Yes");
  EXPECT_EQ(Text(19, 58, 8), "Enabled ");

  using K = plat::KeyCode;
  // Each key maps to the handler it must reach. An empty name means the key reaches none, and
  // upper and lower case letters reach the same handler.
  ExpectKeysReach(N3mConfigMenuKeys(), {{"l", "SelTestPointMenu"},
                                        {"X", "N3mInitOsdMode"},
                                        {"y", "N3mInitOsdMode"},
                                        {"Z", "N3mInitOsdMode"},
                                        {"2", "N3mToggleFlag"},
                                        {"4", "N3mToggleFlag"},
                                        {"7", "N3mToggleFlag"},
                                        {"9", "N3mToggleFlag"},
                                        {"d", "N3mToggleFlag"},
                                        {"E", "N3mToggleFlag"},
                                        {"f", "N3mToggleFlag"},
                                        {"c", "N3mCvbsOnJ1"},
                                        {"S", "N3mSdiOnJ1"},
                                        {"i", "N3mFullReinit"},
                                        {"P", "N3mVidModeReload"},
                                        {"a", "N3mEditAudMode"},
                                        {"U", "N3mFwOpMode"},
                                        {"j", "N3mEditVidMode"},
                                        {"T", "N3mEditStdExt"},
                                        {"g", "N3mEditFeatFlags"},
                                        {"q", "quit"},
                                        {"Q", "quit"},
                                        {K(KeyEsc), "quit"},
                                        {K(KeyF1), "N3mSingleChannel"},
                                        {K(KeyF2), "N3mDualChPreset"},
                                        {K(KeyF5), "N3mDualChPreset"},
                                        {K(KeyF6), ""},
                                        {"b", "N3mXdcamDisplay"},
                                        {"M", "N3mXdcamEnable"},
                                        {"k", "N3mEditLowRes"},
                                        {"1", ""},
                                        {"5", ""}});
}

TEST_F(CodecConfigTest, N3mFlagKeysApplyTheWordAfterEveryKeyButTheQuitKeys) {
  G.gCodJxSel = 0x108;
  // The same flag key twice restores the word. It is still applied after each key, so there are
  // two set-ups and two pairs of 2/3 writes.
  RunN3m({"2", "2", "q"});
  EXPECT_EQ(G.gCodJxSel, 0x108);
  EXPECT_EQ(OsdSetUps(), 2) << "once after each key";
  EXPECT_EQ(QueueRegs(), (std::vector<int>{2, 3, 2, 3}));
  EXPECT_TRUE(multi_.empty()) << "no re-initialisation asked for";

  // Each flag key toggles its own flag; a key no entry holds still applies the word.
  struct Case {
    const char* key;
    int word;
  } cases[] = {{"3", 0x10A}, {"4", 0x10C}, {"7", 0x118}, {"8", 0x128}, {"9", 0x148},
               {"d", 0x100}, {"E", 0x188}, {"f", 0x008}, {"W", 0x108}};
  for (const Case& c : cases) {
    G.gCodJxSel = 0x108;
    const long before = OsdSetUps();
    RunN3m({c.key, "Esc"});
    EXPECT_EQ(G.gCodJxSel, c.word) << c.key;
    EXPECT_EQ(OsdSetUps(), before + 1) << c.key;
  }
  const long before = OsdSetUps();
  // Q leaves at once with no set-up.
  RunN3m({"Q"});
  EXPECT_EQ(OsdSetUps(), before) << "leaving applies nothing";

  // "C" and "S" switch bit 0 of register 0x3E3.
  G.gCod3E3Reg = 0x3F;
  // c clears and s sets bit 0, and the result is written to register 0x3E3 of module 2, inside
  // modules 0 to 3.
  RunN3m({"c", "q"});
  EXPECT_EQ(G.gCod3E3Reg, 0x3E);
  EXPECT_EQ(Channels().DprReg(2, 0, 0x3E3), 0x3E);
  RunN3m({"s", "q"});
  EXPECT_EQ(G.gCod3E3Reg, 0x3F);
  EXPECT_EQ(Channels().DprReg(2, 0, 0x3E3), 0x3F);
}

TEST_F(CodecConfigTest, N3mPresetsSendTheConfigurationAndF1KeepsTheirFlags) {
  G.gCodJxSel = 0x1FF;
  G.gNmmFwOpMode = 0;
  G.gChIni_VidMode = 0x2D;
  G.gQ3mTDCh = 1;
  RunN3m({"F2", "q"});
  EXPECT_EQ(G.gChIni_AudMode, 0x11);
  EXPECT_EQ(G.gChIni_VidMode, 0x05);
  EXPECT_EQ(G.gCodJxSel, 0x002);
  ASSERT_EQ(multi_.size(), 1u);
  // The 0x72 frame carries 0x2A, 0, the operating mode, the video mode and the audio mode.
  EXPECT_EQ(MultiFrame(0, 5), (Bytes{0x2A, 0, uint8_t(G.gNmmFwOpMode), 0x05, 0x11}));
  EXPECT_EQ(multi_[0][4], 0x0F) << "modules 0 to 3";
  const std::vector<int> regs = QueueRegs();
  ASSERT_GE(regs.size(), 3u);
  // The default registers, including 1013, are queued before the word, which comes last as
  // registers 2 and 3.
  EXPECT_EQ(std::vector<int>(regs.end() - 2, regs.end()), (std::vector<int>{2, 3})) << "the word last";
  EXPECT_NE(std::find(regs.begin(), regs.end() - 2, 1013), regs.end() - 2) << "the default registers before it";
  EXPECT_EQ(OsdSetUps(), 1);
  const int mode = G.gNmmFwOpMode;

  RunN3m({"F1", "q"});
  EXPECT_EQ(G.gNmmFwOpMode, 0);
  EXPECT_EQ(G.gChIni_VidMode, 0x05);
  EXPECT_EQ(G.gCodJxSel, 0x002);
  ASSERT_EQ(multi_.size(), 2u);
  // F1 sends mode 0. Only the first three bytes are checked here.
  EXPECT_EQ(MultiFrame(1, 3), (Bytes{0x2A, 0, 0}));

  struct Case {
    const char* key;
    int vidMode, word;
  } cases[] = {{"F3", 0x25, 0x00A}, {"F4", 0x2D, 0x00A}, {"F5", 0x35, 0x00A}};
  for (const Case& c : cases) {
    G.gCodJxSel = 0x1F5;
    RunN3m({c.key, "q"});
    EXPECT_EQ(G.gChIni_VidMode, c.vidMode) << c.key;
    EXPECT_EQ(G.gCodJxSel, c.word) << c.key;
    EXPECT_EQ(G.gNmmFwOpMode, mode) << c.key;
  }

  // "I" alone sends the configuration again.
  const size_t sends = multi_.size();
  RunN3m({"i", "q"});
  ASSERT_EQ(multi_.size(), sends + 1);
  EXPECT_EQ(MultiFrame(sends, 5), (Bytes{0x2A, 0, uint8_t(G.gNmmFwOpMode), 0x35, 0x11}));
}

TEST_F(CodecConfigTest, N3mXdcamKeysKeepTheDisplayOutputOffWithoutXdcam) {
  G.gMixEffect = 0x1234;
  G.gXDCamEnable = 1;
  G.gSelMvpOut = 1;
  // m turns XDCam off, so the display output is cleared too. `gMixEffect` still goes out as
  // registers 24 and 25 of module 1, low byte first.
  RunN3m({"m", "q"});
  EXPECT_EQ(G.gXDCamEnable, 0);
  EXPECT_EQ(G.gSelMvpOut, 0);
  const std::vector<int> regs = QueueRegs();
  ASSERT_FALSE(regs.empty());
  EXPECT_EQ(regs.front(), 24);
  EXPECT_EQ(Channels().DprReg(1, 0, 24) | Channels().DprReg(1, 0, 25) << 8, 0x1234);
  EXPECT_EQ(multi_.size(), 1u) << "the configuration is sent";

  const size_t queues = Channels().Queues().size();
  // b without XDCam leaves the output off and still writes register 24, but sends no
  // configuration.
  RunN3m({"b", "q"});
  EXPECT_EQ(G.gSelMvpOut, 0);
  EXPECT_EQ(QueueRegs(queues).front(), 24) << "written all the same";
  EXPECT_EQ(multi_.size(), 1u) << "no configuration sent";
}

TEST_F(CodecConfigTest, N3mVideoModeReloadAndTheEdits) {
  G.gChIni_VidMode = 0x2D;
  G.gMod0 = 1, G.gMod1 = 2;
  // A key typed during the reload does not stop it.
  Press({"p"});
  // x arrives during the reload and must not stop it. q, ten seconds later, ends the menu.
  PressAt(NowMs() + 100, "x");
  PressAt(NowMs() + 10000, "q");
  N3m_ConfigMenu();
  for (int m = 1; m <= 2; ++m) {
    SCOPED_TRACE(m);
    // 0x100D reads the build time; the value written is kept apart (byte 1 at 0x100C).
    EXPECT_EQ(Sim().Find<sim::FpgaModules>()->CodecRegsOf(m)->sfpControl->Value() >> 8 & 0xFF, 0x2Du);
    const auto writes = RegWrites(m);
    // Per module there are nine writes: one to 0x100D, then eight to 0x101A stepping through bits
    // 0 to 7.
    ASSERT_EQ(writes.size(), 9u);
    EXPECT_EQ(std::get<0>(writes[0]), 0x100Du);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(std::get<0>(writes[size_t(i + 1)]), 0x101Au);
      EXPECT_EQ(std::get<1>(writes[size_t(i + 1)]), 1u << i);
    }
    // The first wait ends at the next frame's start, which may be half a frame away.
    const int64_t frame = std::get<2>(writes[3]) - std::get<2>(writes[2]);
    // The frame interval is at least 33 ms. Every later write follows the previous one by exactly
    // that interval.
    EXPECT_GE(frame, 33);
    EXPECT_GT(std::get<2>(writes[2]), std::get<2>(writes[1]));
    for (size_t i = 3; i < 9; ++i) EXPECT_EQ(std::get<2>(writes[i]) - std::get<2>(writes[i - 1]), frame) << i;
  }
  // Module 0 is outside modules 1 to 2 and is left untouched.
  EXPECT_EQ(Regs().Reg(0, 0x101A, 1), 0u) << "outside the range";
  EXPECT_TRUE(multi_.empty());

  // The edits: trailing blanks dropped, an empty line keeps the value; each sends.
  RunN3m({"j", "12 ", "Enter", "q"});
  EXPECT_EQ(G.gChIni_VidMode, 0x12);
  EXPECT_EQ(multi_.size(), 1u);
  G.gStdExt = 0x95;
  // An empty answer keeps 0x95 but the configuration is still sent.
  RunN3m({"t", "Enter", "q"});
  EXPECT_EQ(G.gStdExt, 0x95);
  EXPECT_EQ(multi_.size(), 2u);
  RunN3m({"a", "3f", "Enter", "g", "1", "Enter", "k", "83", "Enter", "q"});
  EXPECT_EQ(G.gChIni_AudMode, 0x3F);
  EXPECT_EQ(G.gCodecFtFlags, 1);
  EXPECT_EQ(G.gLowResMask, 0x83);
  // The a and g edits send, k does not, so 2 + 2 = 4 requests.
  EXPECT_EQ(multi_.size(), 4u) << "K sends nothing";
}

TEST_F(CodecConfigTest, N3mEditsShowTheirHelpAndPrompts) {
  Press({"j"});
  EXPECT_THROW(N3m_ConfigMenu(), plat::KeysExhausted);
  EXPECT_EQ(Text(22, 1, 20), "     b7       b6    ");
  EXPECT_EQ(Text(23, 1, 30), "     --       --      J2=HD   ");
  // The video-mode prompt appears on row 4 and the standard-extension prompt on row 6, each with
  // its help on rows 22 to 24.
  EXPECT_EQ(Text(4, 67, 2), "? ");
  Press({"Enter", "t"});
  EXPECT_THROW(N3m_ConfigMenu(), plat::KeysExhausted);
  EXPECT_EQ(Text(22, 1, 12), "   b7=Force ");
  EXPECT_EQ(Text(24, 1, 13), "   1080p: 3GA");
  EXPECT_EQ(Text(6, 66, 2), "? ");
}

TEST_F(CodecConfigTest, N4mMenuScreenAndKeys) {
  G.gEnN4M = 1;
  G.gNmmFwOpMode = 2;
  G.gLowResMask = 2;
  // The two displayed bytes come from `gN4mStartFeat`. The second set of values checks the other
  // extremes of both fields.
  G.gN4mStartFeat = int32_t(0x81000041);
  G.gModAllowMask = 0x0F;
  EXPECT_THROW(N4m_ConfigMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec/snapshots/n4m_config_menu.txt"));
  EXPECT_EQ(Text(5, 61, 4), "0x80");
  EXPECT_EQ(Text(4, 61, 4), "0x42");

  G.gN4mStartFeat = 0x7F0000FF;
  EXPECT_THROW(N4m_ConfigMenu(), plat::KeysExhausted);
  EXPECT_EQ(Text(5, 61, 4), "0x00");
  EXPECT_EQ(Text(4, 61, 4), "0xFE");

  using K = plat::KeyCode;
  // Under N4M, X, y and Z reach three different display set-ups, and F1 and 2 reach nothing.
  ExpectKeysReach(N4mConfigMenuKeys(), {{"l", "SelTestPointMenu"},
                                        {"X", "N4mInitOsdFull"},
                                        {"y", "N4mInitOsdPlain"},
                                        {"Z", "N4mInitOsdClear"},
                                        {"i", "N4mFullReinit"},
                                        {"U", "N4mFwOpMode"},
                                        {"q", "quit"},
                                        {K(KeyEsc), "quit"},
                                        {"f", "N4mStartFeatures"},
                                        {"E", "N4mModuleEnable"},
                                        {K(KeyF1), ""},
                                        {"2", ""}});
}

TEST_F(CodecConfigTest, N4mFeaturesAndModuleMaskGoToEveryActiveModule) {
  G.gEnN4M = 1;
  G.gNmmFwOpMode = 0;
  G.gOutNewStd = 0x13;
  // Empty answers to f and e, and the unhandled key W, send nothing and leave the features at 0.
  RunN4m({"f", "Enter", "e", "Enter", "W", "q"});
  EXPECT_TRUE(multi_.empty()) << "empty answers and other keys send nothing";
  EXPECT_EQ(G.gN4mStartFeat, 0);

  Press({"f", "800000FF ", "Enter"});
  EXPECT_THROW(N4m_ConfigMenu(), plat::KeysExhausted);
  EXPECT_EQ(G.gLowResMask, 3);
  // `gLowResMask` also changes, to 3, from the same answer.
  EXPECT_EQ(G.gN4mStartFeat, int32_t(0x8000007C)) << "bit 7 is the genlock's 12G flag";
  EXPECT_EQ(Text(4, 61, 4), "0x7F");
  EXPECT_EQ(Text(5, 61, 4), "0x80");
  ASSERT_EQ(multi_.size(), 1u);
  EXPECT_EQ(multi_[0][4], 0x0F);
  // Operation 41, mode 0 and the standard 0x13 at bytes 12 and 16, then 0x7F and 0x80, which also
  // appear as the two displayed bytes.
  EXPECT_EQ(MultiFrame(0, 16), (Bytes{41, 0, 0, 0, 0x13, 0, 0, 0, 0x13, 0, 0, 0, 0x7F, 0, 0, 0x80}));

  // The module mask takes the hex answer 0xA5 and sends once.
  RunN4m({"E", "A5", "Enter", "q"});
  EXPECT_EQ(G.gModAllowMask, 0xA5);
  EXPECT_EQ(multi_.size(), 2u);
  RunN4m({"i", "u", "Esc", "q"});
  // Esc inside the mode edit still counts as the u send.
  EXPECT_EQ(multi_.size(), 4u) << "I and U each send";
}

TEST_F(CodecConfigTest, N4mFeaturePromptFollowsItsHelp) {
  G.gEnN4M = 1;
  Press({"f"});
  EXPECT_THROW(N4m_ConfigMenu(), plat::KeysExhausted);
  // The feature help fills rows 20 to 23, and the hex prompt follows on row 24.
  EXPECT_EQ(Text(20, 1, 14), " b31=DisGxConf");
  EXPECT_EQ(Text(22, 1, 9), " b3=64Aud");
  EXPECT_EQ(Text(24, 1, 33), " Features Enable Pattern (hexa):?");
}

}  // namespace
