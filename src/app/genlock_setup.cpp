/*
 * Derives genlock values from the standard codes 0 to 7 through the line-period table and writes
 * them with the genlock_regs accessors. Glk_SetOutStd is the full set-up sequence for an
 * output-standard word. Glk_OutStdToGlobals reads that word back and spreads it into the shared
 * settings G. Glk_RdInStd formats the detected reference for the menus. A code outside 0 to 7
 * gives a zero period or a warning, and a mode outside the table gives a message and zeroed
 * registers.
 */
#include "app/genlock_setup.h"

#include <cstdint>

#include "app/genlock_regs.h"
#include "app/settings.h"
#include "app/video_std.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/keys.h"

namespace {

// Indexed by standard code in the same order as kInNames, in 135 MHz ticks per line. For example,
// code 3 (1080i 50) has a line period of 4800.
constexpr int kLinePeriods[8] = {8580, 8640, 4004, 4800, 3003, 3600, 2002, 2400};

struct ModeRow {
  int stdReg, mode;
};
// The row index is the mode number that N4mGlk_GlkMode takes, 0 to 11.
constexpr ModeRow kGlkModes[] = {
    {0x40, 0x22}, {0x41, 0x23}, {0x20, 0x22}, {0x21, 0x23}, {0x24, 0x22}, {0x25, 0x23},
    {0xA0, 0x22}, {0xA1, 0x23}, {0x40, 0x32}, {0x41, 0x33}, {0x40, 0x72}, {0x41, 0x73},
};
constexpr int kModeRows = int(sizeof kGlkModes / sizeof kGlkModes[0]);

constexpr const char* kInNames[8] = {"525i 59.94 ", "625i 50.00 ", "1080i 59.94", "1080i 50.00",
                                     "720p 59.94 ", "720p 50.00 ", "1080p 59.94", "1080p 50.00"};

constexpr int kDacLowest = 1000, kDacHighest = 3000;  // a plausible locked DAC lies between

// The low bits of a value as binary digits, most significant first (at most 8).
std::string LowBits(int value, int digits) { return Bin8(value).substr(size_t(8 - digits)); }

}  // namespace

int GlkLinePeriod(int code) { return code >= 0 && code < 8 ? kLinePeriods[code] : 0; }

void N4m_GenGlkPh_Minus1L(int enable, int standard, int& phase) {
  if (enable == 0) {
    phase = 0;
    return;
  }
  if (standard >= 0 && standard < 8) {
    phase = kLinePeriods[standard];
    return;
  }
  // On this path phase is not assigned.
  ErrMsg("N4m_GenGlkPh_Minus1L Warning: OutStd = 0x" + Hex(uint32_t(standard) & 0xFFFF, 4));
}

void Glk_CalcPhase(int flags, int standard, int offset, int line, int& period) {
  int64_t frame = (flags & 1) ? kGlkFrame50 : kGlkFrame5994;
  // For a standard code, bit 2 is set for 4 to 7 (720p and 1080p), so only codes 0 to 3 get the
  // doubled frame.
  if (!(flags & 4)) frame *= 2;
  period = GlkLinePeriod(standard);
  // One remainder does what adding or taking away whole frames would, for any size.
  int64_t value = (int64_t(period) * line + offset) % frame;
  if (value < 0) value += frame;
  Glk_WrPhGen(int(value), period);
}

void N4mGlk_GlkMode(int mode) {
  if (mode >= 0 && mode < kModeRows) {
    Glk_WrStdReg(kGlkModes[mode].stdReg);
    Glk_WrMode(kGlkModes[mode].mode);
    return;
  }
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, "N4mGlk_GlkMode not valid " + StrS(mode), key, 0);
  Glk_WrStdReg(0);
  Glk_WrMode(0);
}

void Glk_SetOutStd(int valid, int delay, int sfp, int word) {
  int phase = 0;
  N4m_GenGlkPh_Minus1L(delay, word & 0xF, phase);
  Glk_WrPhase(phase);
  Glk_WrLineInt(511);
  Glk_WrStdReg(0x40);
  Glk_WrOutStd(valid, delay, sfp, word);
  int present = 0, locked = 0, detected = 0, interrupts = 0, dac = 0;
  Glk_RdStat(present, locked, detected, interrupts);
  Glk_RdCurDac(dac);
  const int hvLock = kGlkRefHLock | kGlkRefVLock;
  // The DAC that was read is written back unchanged only when the PLL holds both H and V lock.
  // Otherwise no DAC write happens.
  if ((detected & hvLock) == hvLock && dac > kDacLowest && dac < kDacHighest) Glk_WrDac(dac);
  Glk_WrMode((word & 1) ? 0x33 : 0x32);
  Glk_WrReg13(0);
  Glk_WrIntFlag(0xFF);
}

void Glk_OutStdToGlobals() {
  int valid = 0, delay = 0, sfp = 0, word = 0;
  Glk_RdOutStd(valid, delay, sfp, word);
  StdFlags f;
  Bit_NewStd(word & 0xF, f);
  G.g50Hz = f.hz50;
  // gn1125 is the inverse of the 1080-line flag.
  G.gn1125 = 1 - f.n1080;
  G.gHdGl = 0;
  G.gHdMd = f.hd;
  G.gStdExt = 0;
  if (f.p1080_3ga) {
    G.gStdExt = 0x95;
    G.gHdMd = 1;
  }
  // For example, HD 1080 at 50 Hz gives gHdMd 1, gn1125 0 and g50Hz 1, so gStd = 8 + 0 + 1 = 9.
  G.gStd = G.gHdMd * 8 + G.gn1125 * 2 + G.g50Hz;
  G.gOutNewStd = word;
  // Only bit 7 is replaced by the SFP flag; the other bits are kept.
  G.gN4mStartFeat = (G.gN4mStartFeat & ~0x80) | sfp << 7;
}

void Glk_RdInStd(std::string& name, std::string& pllLock, std::string& outLock, std::string& intFlags) {
  int present = 0, locked = 0, detected = 0, interrupts = 0;
  Glk_RdStat(present, locked, detected, interrupts);
  // The low three bits index the names only when the present bit is set.
  name = (detected & kGlkRefPresent) ? kInNames[detected & 7] : "No Signal  ";
  // Bits 4 (HLOCK) and 5 (VLOCK) become two digits, with VLOCK first.
  pllLock = LowBits(detected >> 4, 2);
  outLock = LowBits(locked, 1);
  intFlags = Bin8(interrupts);
}
