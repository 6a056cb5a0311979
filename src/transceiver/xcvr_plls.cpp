// The FPLLs and the ATX PLL of a codec module, and the 10GbE line rate they clock.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "transceiver/xcvr_bracket.h"
#include "transceiver/xcvr_reconfig.h"

namespace {

// Counter registers of an FPLL, from the base of its space (0 in a channel's window,
// 0x8000 for the FPLL of its own space).
constexpr int32_t kPllM = 0x4AC, kPllMN = 0x4B0, kPllCHigh = 0x444, kPllC0 = 0x440, kPllC1 = 0x43C, kPllC2 = 0x438;
constexpr int32_t kFpllSpace = 0x8000;
constexpr int kFpllCh = 64, kGbeFpllCh = 65, kGbeAtxCh = 66;
constexpr double kFpllRefMhz = 74.25, kGbeRefMhz = 161.1328125;
constexpr const char* kPllSep = "   -   ";

// The rate words of an SFP lane's receive side: register, mask, 10G and 12.5G values.
struct PllLaneWord {
  int32_t reg;
  uint32_t mask, slow, quick;
};
constexpr std::array<PllLaneWord, 6> kPllLaneWords = {{{0x4C8, 0xF7, 0xB2, 0xB6},
                                                       {0x4D0, 0xF7, 0xC2, 0x82},
                                                       {0x4D4, 0xFF, 0x4A, 0x0A},
                                                       {0x4D8, 0xFF, 0x0C, 0x0A},
                                                       {0x4E8, 0xFF, 0x0A, 0x0B},
                                                       {0x4EC, 0xFF, 0x10, 0x0A}}};

struct PllCounters {
  int m, n, c0, c1, c2;
};

void PllLine(const std::string& text) { plat::Scr().PrintLine(text); }

// A clock in MHz as the screens print numbers: a blank and up to 7 significant digits.
std::string PllMhz(double mhz) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %.7g", mhz);
  return buf;
}
// The clock of a counter set; no clock while a divider reads 0.
double PllClock(double ref, int m, int c, int n) { return c == 0 || n == 0 ? 0.0 : m * ref / (double(c) * n); }

// Loads M (9 bits) at the space's base; N (5 bits).
void PllLoadM(int32_t base, int m) {
  ReCfg_Modify32(base + kPllM, 0xFF, uint32_t(m & 0xFF));
  ReCfg_Modify32(base + kPllMN, 0x01, uint32_t(m >> 8 & 1));
}
void PllLoadN(int32_t base, int n) { ReCfg_Modify32(base + kPllMN, 0xF8, uint32_t(n & 0x1F) << 3); }
// C0 and C1 (9 bits each: bit 8 in bits 3 and 2 of the high register).
void PllLoadC01(int32_t base, int c0, int c1) {
  ReCfg_Modify32(base + kPllCHigh, 0x08, uint32_t(c0 >> 8 & 1) << 3);
  ReCfg_Modify32(base + kPllCHigh, 0x04, uint32_t(c1 >> 8 & 1) << 2);
  ReCfg_Modify32(base + kPllC0, 0xFF, uint32_t(c0 & 0xFF));
  ReCfg_Modify32(base + kPllC1, 0xFF, uint32_t(c1 & 0xFF));
}
PllCounters PllRead(int32_t base) {
  const uint32_t high = Xcvr_RdDW(base + kPllCHigh);
  return {XcvrField(base + kPllM, 0xFF) | XcvrField(base + kPllMN, 0x01) << 8, XcvrField(base + kPllMN, 0xF8, 3),
          XcvrField(base + kPllC0, 0xFF) | int(high >> 3 & 1) << 8,
          XcvrField(base + kPllC1, 0xFF) | int(high >> 2 & 1) << 8,
          XcvrField(base + kPllC2, 0xFF) | int(high >> 1 & 1) << 8};
}

// M, N, C0 and C1 on their own lines.
void PllShowLines(const PllCounters& c) {
  PllLine("M  :" + StrS(c.m));
  PllLine("N  :" + StrS(c.n));
  PllLine("C0 :" + StrS(c.c0 & 0xFF));
  PllLine("C1 :" + StrS(c.c1 & 0xFF));
}

}  // namespace

void Xcvr_SetFpll(int& M, int& N, int& C0, int& C1) {
  XcvrOpen(kFpllCh);
  PllLoadM(0, M);
  PllLoadN(0, N);
  PllLoadC01(0, C0, C1);
  const PllCounters c = PllRead(0);
  ReCfg_Modify32(kXcvrCalReg, 0x02, 0x02);
  XcvrGiveBus(kXcvrGiveBackCal);
  M = c.m;
  N = c.n;
  C0 = c.c0 & 0xFF;
  C1 = c.c1 & 0xFF;
  plat::Screen& s = plat::Scr();
  s.NewLine();
  PllLine("M  :" + StrS(M) + kPllSep + "N  :" + StrS(N) + kPllSep + "C0 :" + StrS(C0) + kPllSep + "C1 :" + StrS(C1));
  PllLine("ckx @" + PllMhz(PllClock(kFpllRefMhz, M, C0, N)) + " MHz");
  PllLine("ckvlc @" + PllMhz(PllClock(kFpllRefMhz, M, C1, N)) + " MHz");
  PressAnyKey();
}

void Xcvr_FpllCounters() {
  ReCfg_Modify32(kFpllSpace, 3, kXcvrTake);
  PllCounters c = PllRead(kFpllSpace);
  ReCfg_Modify32(kFpllSpace, 3, kXcvrGiveBack);
  plat::Scr().NewLine();
  PllLine("M  :" + StrS(c.m) + kPllSep + "N  :" + StrS(c.n));
  PllLine("C0 :" + StrS(c.c0 & 0xFF));
  PllLine("C1 :" + StrS(c.c1 & 0xFF));
  PressAnyKey();

  ReCfg_Modify32(kFpllSpace, 3, kXcvrTake);
  PllLoadM(kFpllSpace, 24);
  PllLoadN(kFpllSpace, 1);
  PllLoadC01(kFpllSpace, 6, 10);
  c = PllRead(kFpllSpace);
  ReCfg_Modify32(kFpllSpace, 3, kXcvrGiveBack);
  PllShowLines(c);
  PressAnyKey();
}

void Xcvr_SetSfpSpeed(int& speed) {
  const bool fast = speed == 1;
  plat::Screen& s = plat::Scr();
  // The 10GbE FPLL: M, N = 3 and the three output dividers.
  const int m = fast ? 40 : 64;
  const std::array<int, 3> c = fast ? std::array<int, 3>{11, 11, 7} : std::array<int, 3>{22, 20, 11};
  XcvrOpen(kGbeFpllCh);
  PllLoadM(0, m);
  PllLoadN(0, 3);
  ReCfg_Modify32(kPllC0, 0xFF, uint32_t(c[0]));
  ReCfg_Modify32(kPllC1, 0xFF, uint32_t(c[1]));
  ReCfg_Modify32(kPllC2, 0xFF, uint32_t(c[2]));
  ReCfg_Modify32(kPllCHigh, 0x08, 0);
  ReCfg_Modify32(kPllCHigh, 0x04, uint32_t(c[1] >> 8 & 1) << 2);
  ReCfg_Modify32(kPllCHigh, 0x02, uint32_t(c[2] >> 8 & 1) << 1);
  const PllCounters f = PllRead(0);
  ReCfg_Modify32(kXcvrCalReg, 0x02, 0x02);
  XcvrGiveBus(kXcvrGiveBackCal);
  s.NewLine();
  PllLine("Fpll_10Gbe :");
  PllLine("------------");
  PllLine("M  :" + StrS(f.m) + kPllSep + "N  :" + StrS(f.n) + kPllSep + "C0 :" + StrS(f.c0) + kPllSep +
          "C1 :" + StrS(f.c1) + kPllSep + "C2 :" + StrS(f.c2));
  PllLine("outclk0 @" + PllMhz(PllClock(kGbeRefMhz, f.m, f.c0, f.n)) + " MHz");
  PllLine("outclk1 @" + PllMhz(PllClock(kGbeRefMhz, f.m, f.c1, f.n)) + " MHz");
  PllLine("outclk2 @" + PllMhz(PllClock(kGbeRefMhz, f.m, f.c2, f.n)) + " MHz");

  // The ATX PLL.
  XcvrOpen(kGbeAtxCh);
  ReCfg_Modify32(0x408, 0xFF, fast ? 181 : 172);
  ReCfg_Modify32(0x424, 0xFF, fast ? 20 : 16);
  const int atxM = XcvrField(0x424, 0xFF);
  ReCfg_Modify32(kXcvrCalReg, 0x01, 0x01);
  XcvrGiveBus(kXcvrGiveBackCal);
  s.NewLine();
  PllLine("ATXPLL :");
  PllLine("--------");
  PllLine("M  :" + StrS(atxM));

  // Both SFP lanes, each recalibrated on both sides.
  for (int lane : {17, 19}) {
    XcvrOpen(XcvrRxCh(lane));
    for (const PllLaneWord& w : kPllLaneWords) ReCfg_Modify32(w.reg, w.mask, fast ? w.quick : w.slow);
    Xcvr_WrDW(0x1058, 1u << lane);
    Xcvr_WrDW(0x1054, 1u << lane);
    ReCfg_Modify32(kXcvrCalReg, 0x22, 0x22);
    XcvrGiveBus(kXcvrGiveBackCal);
    Xcvr_WrDW(0x1058, 0);
    Xcvr_WrDW(0x1054, 0);
  }
  PressAnyKey();
}
