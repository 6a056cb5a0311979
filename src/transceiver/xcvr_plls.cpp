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
constexpr int32_t kCmPllM = 0x4AC, kCmPllMN = 0x4B0, kCmPllCHigh = 0x444, kCmPllC0 = 0x440, kCmPllC1 = 0x43C,
                  kCmPllC2 = 0x438;
constexpr int32_t kCmFpllSpace = 0x8000;
constexpr int kCmFpllCh = 64, kCmGbeFpllCh = 65, kCmGbeAtxCh = 66;
constexpr double kCmFpllRefMhz = 74.25, kCmGbeRefMhz = 161.1328125;
constexpr const char* kCmPllSep = "   -   ";

// The rate words of an SFP lane's receive side: register, mask, 10G and 12.5G values.
struct CmPllLaneWord {
  int32_t reg;
  uint32_t mask, slow, quick;
};
constexpr std::array<CmPllLaneWord, 6> kCmPllLaneWords = {{{0x4C8, 0xF7, 0xB2, 0xB6},
                                                           {0x4D0, 0xF7, 0xC2, 0x82},
                                                           {0x4D4, 0xFF, 0x4A, 0x0A},
                                                           {0x4D8, 0xFF, 0x0C, 0x0A},
                                                           {0x4E8, 0xFF, 0x0A, 0x0B},
                                                           {0x4EC, 0xFF, 0x10, 0x0A}}};

struct CmPllCounters {
  int m, n, c0, c1, c2;
};

void CmPllLine(const std::string& text) { plat::Scr().PrintLine(text); }

// A clock in MHz as the screens print numbers: a blank and up to 7 significant digits.
std::string CmPllMhz(double mhz) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %.7g", mhz);
  return buf;
}
// The clock of a counter set; no clock while a divider reads 0.
double CmPllClock(double ref, int m, int c, int n) { return c == 0 || n == 0 ? 0.0 : m * ref / (double(c) * n); }

// Loads M (9 bits) at the space's base; N (5 bits).
void CmPllLoadM(int32_t base, int m) {
  ReCfg_Modify32(base + kCmPllM, 0xFF, uint32_t(m & 0xFF));
  ReCfg_Modify32(base + kCmPllMN, 0x01, uint32_t(m >> 8 & 1));
}
void CmPllLoadN(int32_t base, int n) { ReCfg_Modify32(base + kCmPllMN, 0xF8, uint32_t(n & 0x1F) << 3); }
// C0 and C1 (9 bits each: bit 8 in bits 3 and 2 of the high register).
void CmPllLoadC01(int32_t base, int c0, int c1) {
  ReCfg_Modify32(base + kCmPllCHigh, 0x08, uint32_t(c0 >> 8 & 1) << 3);
  ReCfg_Modify32(base + kCmPllCHigh, 0x04, uint32_t(c1 >> 8 & 1) << 2);
  ReCfg_Modify32(base + kCmPllC0, 0xFF, uint32_t(c0 & 0xFF));
  ReCfg_Modify32(base + kCmPllC1, 0xFF, uint32_t(c1 & 0xFF));
}
CmPllCounters CmPllRead(int32_t base) {
  const uint32_t high = Xcvr_RdDW(base + kCmPllCHigh);
  return {XcvrField(base + kCmPllM, 0xFF) | XcvrField(base + kCmPllMN, 0x01) << 8, XcvrField(base + kCmPllMN, 0xF8, 3),
          XcvrField(base + kCmPllC0, 0xFF) | int(high >> 3 & 1) << 8,
          XcvrField(base + kCmPllC1, 0xFF) | int(high >> 2 & 1) << 8,
          XcvrField(base + kCmPllC2, 0xFF) | int(high >> 1 & 1) << 8};
}

// M, N, C0 and C1 on their own lines.
void CmPllShowLines(const CmPllCounters& c) {
  CmPllLine("M  :" + StrS(c.m));
  CmPllLine("N  :" + StrS(c.n));
  CmPllLine("C0 :" + StrS(c.c0 & 0xFF));
  CmPllLine("C1 :" + StrS(c.c1 & 0xFF));
}

}  // namespace

void Xcvr_SetFpll(int& M, int& N, int& C0, int& C1) {
  XcvrOpen(kCmFpllCh);
  CmPllLoadM(0, M);
  CmPllLoadN(0, N);
  CmPllLoadC01(0, C0, C1);
  const CmPllCounters c = CmPllRead(0);
  ReCfg_Modify32(kXcvrCalReg, 0x02, 0x02);
  XcvrGiveBus(kXcvrGiveBackCal);
  M = c.m;
  N = c.n;
  C0 = c.c0 & 0xFF;
  C1 = c.c1 & 0xFF;
  plat::Screen& s = plat::Scr();
  s.NewLine();
  CmPllLine("M  :" + StrS(M) + kCmPllSep + "N  :" + StrS(N) + kCmPllSep + "C0 :" + StrS(C0) + kCmPllSep +
            "C1 :" + StrS(C1));
  CmPllLine("ckx @" + CmPllMhz(CmPllClock(kCmFpllRefMhz, M, C0, N)) + " MHz");
  CmPllLine("ckvlc @" + CmPllMhz(CmPllClock(kCmFpllRefMhz, M, C1, N)) + " MHz");
  PressAnyKey();
}

void Xcvr_FpllCounters() {
  ReCfg_Modify32(kCmFpllSpace, 3, kXcvrTake);
  CmPllCounters c = CmPllRead(kCmFpllSpace);
  ReCfg_Modify32(kCmFpllSpace, 3, kXcvrGiveBack);
  plat::Scr().NewLine();
  CmPllLine("M  :" + StrS(c.m) + kCmPllSep + "N  :" + StrS(c.n));
  CmPllLine("C0 :" + StrS(c.c0 & 0xFF));
  CmPllLine("C1 :" + StrS(c.c1 & 0xFF));
  PressAnyKey();

  ReCfg_Modify32(kCmFpllSpace, 3, kXcvrTake);
  CmPllLoadM(kCmFpllSpace, 24);
  CmPllLoadN(kCmFpllSpace, 1);
  CmPllLoadC01(kCmFpllSpace, 6, 10);
  c = CmPllRead(kCmFpllSpace);
  ReCfg_Modify32(kCmFpllSpace, 3, kXcvrGiveBack);
  CmPllShowLines(c);
  PressAnyKey();
}

void Xcvr_SetSfpSpeed(int& speed) {
  const bool fast = speed == 1;
  plat::Screen& s = plat::Scr();
  // The 10GbE FPLL: M, N = 3 and the three output dividers.
  const int m = fast ? 40 : 64;
  const std::array<int, 3> c = fast ? std::array<int, 3>{11, 11, 7} : std::array<int, 3>{22, 20, 11};
  XcvrOpen(kCmGbeFpllCh);
  CmPllLoadM(0, m);
  CmPllLoadN(0, 3);
  ReCfg_Modify32(kCmPllC0, 0xFF, uint32_t(c[0]));
  ReCfg_Modify32(kCmPllC1, 0xFF, uint32_t(c[1]));
  ReCfg_Modify32(kCmPllC2, 0xFF, uint32_t(c[2]));
  ReCfg_Modify32(kCmPllCHigh, 0x08, 0);
  ReCfg_Modify32(kCmPllCHigh, 0x04, uint32_t(c[1] >> 8 & 1) << 2);
  ReCfg_Modify32(kCmPllCHigh, 0x02, uint32_t(c[2] >> 8 & 1) << 1);
  const CmPllCounters f = CmPllRead(0);
  ReCfg_Modify32(kXcvrCalReg, 0x02, 0x02);
  XcvrGiveBus(kXcvrGiveBackCal);
  s.NewLine();
  CmPllLine("Fpll_10Gbe :");
  CmPllLine("------------");
  CmPllLine("M  :" + StrS(f.m) + kCmPllSep + "N  :" + StrS(f.n) + kCmPllSep + "C0 :" + StrS(f.c0) + kCmPllSep +
            "C1 :" + StrS(f.c1) + kCmPllSep + "C2 :" + StrS(f.c2));
  CmPllLine("outclk0 @" + CmPllMhz(CmPllClock(kCmGbeRefMhz, f.m, f.c0, f.n)) + " MHz");
  CmPllLine("outclk1 @" + CmPllMhz(CmPllClock(kCmGbeRefMhz, f.m, f.c1, f.n)) + " MHz");
  CmPllLine("outclk2 @" + CmPllMhz(CmPllClock(kCmGbeRefMhz, f.m, f.c2, f.n)) + " MHz");

  // The ATX PLL.
  XcvrOpen(kCmGbeAtxCh);
  ReCfg_Modify32(0x408, 0xFF, fast ? 181 : 172);
  ReCfg_Modify32(0x424, 0xFF, fast ? 20 : 16);
  const int atxM = XcvrField(0x424, 0xFF);
  ReCfg_Modify32(kXcvrCalReg, 0x01, 0x01);
  XcvrGiveBus(kXcvrGiveBackCal);
  s.NewLine();
  CmPllLine("ATXPLL :");
  CmPllLine("--------");
  CmPllLine("M  :" + StrS(atxM));

  // Both SFP lanes, each recalibrated on both sides.
  for (int lane : {17, 19}) {
    XcvrOpen(XcvrRxCh(lane));
    for (const CmPllLaneWord& w : kCmPllLaneWords) ReCfg_Modify32(w.reg, w.mask, fast ? w.quick : w.slow);
    Xcvr_WrDW(0x1058, 1u << lane);
    Xcvr_WrDW(0x1054, 1u << lane);
    ReCfg_Modify32(kXcvrCalReg, 0x22, 0x22);
    XcvrGiveBus(kXcvrGiveBackCal);
    Xcvr_WrDW(0x1058, 0);
    Xcvr_WrDW(0x1054, 0);
  }
  PressAnyKey();
}
