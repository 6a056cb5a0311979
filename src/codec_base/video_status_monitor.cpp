/*
 * Shows a live status table of the video channels of every present codec module, read again every
 * 50 ms until a key or an automatic mode ends it. Tq27n_VidStatMon runs the loop: MonDraw clears
 * the screen and restarts the pass count, MonPass reads each present module's channels through
 * MonChannel, and then one key is handled. MonState carries the CRC and video-error tables, which
 * are zeroed at the start, by Space and again at pass 10. It also carries the good flags that are
 * checked at pass 60 and the channel reset remembered for "A".
 */
#include "codec_base/video_status_monitor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/video_setup.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/settings.h"
#include "codec_base/video_channel_regs.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/sdi_detect.h"
#include "platform/io.h"

namespace {

constexpr int kMonModules = 8;
constexpr int kMonPassMs = 50;
constexpr int kMonClearPass = 10;  // the errors of the passes up to here are dropped
constexpr int kMonCheckPass = 60;
constexpr int kMonFirstMost = 4;
constexpr int kMonHalf = 4;  // present modules in the left half
constexpr int kMonRightCol = 40, kMonRightRows = 20;
constexpr int kMonPromptRow = 24, kMonLastRow = 25;
constexpr int kMonAllModules = 0xFF;

// The compact head holds two sets of columns because the modules after the fourth present one are
// drawn from column 40.
constexpr const char* kMonHeadCompact = " Mod  Pvid PviEr CRCEr AGr ViPh          Mod  Pvid PviEr CRCEr AGr ViPh";
constexpr const char* kMonHeadWide = " Mod  Pvid PviEr CRCEr AGr ViPh  Ovfa  Byta  Vbuf  Feat      TC";

// Colours.
constexpr int kMonLabel = 15, kMonGood = 10, kMonBad = 12, kMonValue = 14, kMonDim = 7;

struct MonTables {
  // Counts per module and channel are added on every pass until the tables are cleared, and each
  // count stops at its own maximum.
  std::array<std::array<int, kVidChannels>, kMonModules> crc{}, vidErr{};
};

struct MonState {
  MonTables t;
  int pass = 0;
  // When set, the next MonPass zeroes both tables before it reads anything.
  bool clear = true;
  // These are set back to true at the start of every pass, so at pass 60 they describe that pass's
  // channels together with the counts added since the last clear.
  bool videoGood = true, crcGood = true;
  // The last channel reset, repeated by "A" (module -1: none).
  int resetModule = -1;
  uint32_t resetReg = 0, resetBit = 0;
};

int MonLastModule() { return std::min(G.gModMax, kMonModules - 1); }

void MonDraw(const std::string& title, int mode, MonState& st, int& first, int& retries) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.SetColor(0, 7);
  s.Print(" " + title + " ");
  s.SetColor(7, 0);
  s.NewLine();
  s.NewLine();
  s.PrintLine(mode == kVidMonCompact ? kMonHeadCompact : kMonHeadWide);
  s.NewLine();
  // first is set back to 0 here, so every redraw (at the start, "M" or "S") shows the modules
  // again from module A.
  st.pass = 0;
  retries = 0;
  first = 0;
  st.clear = true;
}

// One channel: its registers read, its counts added and its row drawn (when it lies on
// the screen).
void MonChannel(MonState& st, int m, int c, int row, int col, int mode) {
  const uint32_t status = VRd32(int32_t(VidChReg(c, kVidChStatus)));
  const uint32_t counts = VRd32(int32_t(VidChReg(c, kVidChCounts)));
  // The take and latch writes come before the delay read, the same latch-then-read order that
  // VidDelayLine uses.
  VWr8(VidChReg(c, kVidChTake), 1);
  VWr8(VidChReg(c, kVidChLatch), 0);
  const uint32_t delay = VRd32(int32_t(VidChReg(c, kVidChDelay)));
  int& crc = st.t.crc[size_t(m)][size_t(c)];
  int& err = st.t.vidErr[size_t(m)][size_t(c)];
  // Bits 8 to 14 of status are the new CRC errors and bit 15 is a video error. For example, status
  // 0x00008301 adds 3 to crc and 1 to err, and bit 0 shows video present.
  crc = std::min(kVidCrcMost, crc + int(status >> 8 & 0x7F));
  err = std::min(kVidErrMost, err + int(status >> 15 & 1));
  const bool video = (status & 1) != 0;
  if (!video || err != 0) st.videoGood = false;
  if (crc != 0) st.crcGood = false;
  std::string wide;
  if (mode == kVidMonWide) {
    // The signed shift keeps the top 16 bits of status as the features value.
    const int32_t features = int32_t(status) >> 16;
    wide = Hex(counts >> 16, 4) + "  " + Hex(counts & 0xFFFF, 4) + "  " + Hex(delay >> 20 & 0xF, 1) + "." +
           Hex(delay >> 16 & 0xF, 1) + "   " + Hex(uint32_t(features), 8) + "  ";
    // After selecting the first time-code byte, the loop reads the time-code register
    // kVidChTcBytes times and keeps the low byte of each read.
    VWr8(VidChReg(c, kVidChTcSel), kVidChTcFirst);
    for (int i = 0; i < kVidChTcBytes; ++i) wide += Hex(VRd32(int32_t(VidChReg(c, kVidChTc))) & 0xFF, 2);
  }
  // The register reads and count updates happen above this return, so channels that are not drawn
  // still decide videoGood and crcGood.
  if (row > kMonLastRow) return;  // a module after a gap: no room left on the screen
  const int agr = int(status >> 4 & 0xF);
  const std::string label = std::string(1, char('A' + m)) + ":" + std::to_string(c + 1);
  PrintAt(row, col + 2, kMonLabel, label);
  PrintAt(row, col + 7, video ? kMonGood : kMonBad, video ? "1" : "0");
  PrintAt(row, col + 12, !video ? kMonDim : err ? kMonBad : kMonGood, StrZ(err, 2));
  PrintAt(row, col + 18, !video ? kMonDim : crc ? kMonBad : kMonGood, StrZ(crc, 3));
  // The group nibble is shown in the good colour when it is non-zero and in the value colour when
  // it is 0.
  PrintAt(row, col + 24, !video ? kMonDim : agr ? kMonGood : kMonValue, Hex(uint32_t(agr), 1));
  const int valueColour = video ? kMonValue : kMonDim;
  PrintAt(row, col + 28, valueColour, Hex(delay & 0xFFFF, 4));
  if (mode == kVidMonWide) PrintAt(row, col + 34, valueColour, wide);
  plat::Scr().SetFg(kMonDim);
}

void MonPass(MonState& st, int first, int mode) {
  ++st.pass;
  st.videoGood = st.crcGood = true;
  if (st.clear) {
    st.t = MonTables{};
    st.clear = false;
  }
  int shown = 0;
  for (int m = std::max(first, 0); m <= MonLastModule(); ++m) {
    if (VSelMod(m) != 0) continue;
    ++shown;
    const bool right = shown > kMonHalf;
    const int col = right ? kMonRightCol : 0, rowOffset = right ? kMonRightRows : 0;
    // Each module takes 5 rows: 4 channels and a gap. With first 0 and all modules present, module
    // 4 is the fifth shown, so it is drawn at column 40 and row 4*5+5-20 = 5, level with module A.
    for (int c = 0; c < kVidChannels; ++c) MonChannel(st, m, c, (m - first) * 5 + 5 + c - rowOffset, col, mode);
    // The wide mode shows only the first four present modules from first.
    if (mode == kVidMonWide && shown == kMonHalf) break;
  }
}

// A line answer at row 24 and a column, blanks trimmed.
std::string MonAsk(int col, const char* prompt) {
  plat::Scr().Locate(kMonPromptRow, col);
  return Trim(plat::Input(prompt));
}

void MonClearPrompt() {
  plat::Screen& s = plat::Scr();
  s.Locate(kMonPromptRow, 1);
  s.Print(std::string(70, ' '));
}

// "W": a 32-bit write to one module (1 to 8) or, for 0, to every present module.
void MonWrite() {
  const std::string module = MonAsk(1, " Module(1-8)");
  if (module.empty()) return MonClearPrompt();
  const std::string address = MonAsk(21, " Add (hexa)");
  if (address.empty()) return MonClearPrompt();
  const std::string data = MonAsk(45, " Data hexa");
  if (data.empty()) return MonClearPrompt();
  const int64_t n = ValLng(module);
  // Only 0 and the modules 1 to 8: other numbers would make VSelMod's selection codes.
  if (n == 0) {
    VSelMod(kVSelAll);
    VWr32(ValHex(address), uint32_t(ValHex(data)));
  } else if (n >= 1 && n <= kMonModules && VSelMod(int(n) - 1) == 0) {
    VWr32(ValHex(address), uint32_t(ValHex(data)));
  }
  MonClearPrompt();
}

void MonResetChannel(int module, uint32_t reg, uint32_t bit) {
  // An absent module gets no write.
  if (VSelMod(module) != 0) return;
  // The bit is set and then cleared, so the reset is a pulse.
  VWr32(int32_t(reg), bit);
  VWr32(int32_t(reg), 0);
}

// "R": one channel reset, remembered for "A".
void MonReset(MonState& st) {
  const int64_t module = ValLng(MonAsk(1, " Module(1-8)"));
  // A bad module or channel keeps the reset remembered earlier; only a bad type (below) forgets
  // it.
  if (module < 1 || module > kMonModules) return MonClearPrompt();
  const int64_t channel = ValLng(MonAsk(21, " Ch(1-4)"));
  if (channel < 1 || channel > kVidChannels) return MonClearPrompt();
  const std::string type = UCase(MonAsk(45, " ResTyp(A/D)"));
  if (type != "A" && type != "D") {
    st.resetModule = -1;
    return MonClearPrompt();
  }
  if (VSelMod(int(module) - 1) == 0) {
    st.resetModule = int(module) - 1;
    st.resetReg = type == "A" ? kVidChResetA : kVidChResetD;
    st.resetBit = kVidChResetBits[size_t(channel - 1)];
    MonResetChannel(st.resetModule, st.resetReg, st.resetBit);
  }
  MonClearPrompt();
}

void MonSwitchPll() {
  // All modules are initialised for the other output standard and then back to the current one.
  IniGx(G.gOutNewStd ^ 1, kMonAllModules);
  IniGx(G.gOutNewStd, kMonAllModules);
}

// "S": the SDI I/O board on the first module's link.
void MonDetectBoard() {
  ClrScr();
  std::string result, desc, boardKey;
  int type = 0, revision = 0, comp = 0;
  Zulp_DetectBrd(0, result, desc, boardKey, type, revision, comp);
  plat::Screen& s = plat::Scr();
  s.SetFg(kMonDim);
  s.Print("Module A: ");
  s.SetFg(kMonValue);
  s.PrintLine(desc);
  s.SetFg(kMonDim);
  PressAnyKey();
}

}  // namespace

void Tq27n_VidStatMon(const std::string& title, int& firstModule, int& mode, int& retries, plat::KeyCode& key) {
  plat::Screen& s = plat::Scr();
  MonState st;
  s.ShowCursor(false);
  MonDraw(title, mode, st, firstModule, retries);
  for (;;) {
    MonPass(st, firstModule, mode);
    plat::SleepKey(kMonPassMs);
    key = UCase(plat::Inkey());
    if (key == " ") {
      st.clear = true;
    } else if (key == KeyUp) {
      firstModule = std::max(firstModule - 1, 0);
    } else if (key == KeyDown) {
      // Down does nothing in the compact mode, which already shows every module.
      if (mode != kVidMonCompact) firstModule = std::min(firstModule + 1, kMonFirstMost);
    } else if (key == "M") {
      // This toggles bit 0, so 0 and 1 swap, and 2 and 3 swap. The redraw also sets firstModule
      // and retries back to 0.
      mode ^= 1;
      MonDraw(title, mode, st, firstModule, retries);
    } else if (key == "W") {
      MonWrite();
    } else if (key == "R") {
      MonReset(st);
    } else if (key == "A") {
      if (st.resetModule >= 0) MonResetChannel(st.resetModule, st.resetReg, st.resetBit);
    } else if (key == "Z") {
      IniGx(G.gOutNewStd, kMonAllModules);
    } else if (key == "X") {
      MonSwitchPll();
    } else if (key == "S") {
      MonDetectBoard();
      MonDraw(title, mode, st, firstModule, retries);
    } else if (!key.empty()) {
      // Any other key ends the monitor and is given back in key.
      break;
    }
    // Setting clear at pass 10 zeroes the tables at pass 11, so the check at pass 60 covers the
    // counts of 50 passes.
    if (st.pass == kMonClearPass) st.clear = true;
    if (st.pass != kMonCheckPass) continue;
    // The automatic ends give back no key (a blank of this pass included).
    const bool clean = st.videoGood && st.crcGood;
    if ((mode == kVidMonWide || mode == kVidMonReinit || mode == kVidMonStopOnVideo) && clean) {
      key.clear();
      break;
    }
    // In mode 2 a check that is not clean restarts the pass count, so the tables are cleared again
    // at pass 10 and a new 60-pass check follows.
    if (mode == kVidMonReinit) {
      MonSwitchPll();
      ++retries;
      st.pass = 0;
    } else if (mode == kVidMonStopOnVideo && !st.videoGood) {
      ++retries;
      key.clear();
      break;
    }
  }
  s.ShowCursor(true);
}
