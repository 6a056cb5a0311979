/*
 * Programs link lanes 17 and 19 of the codec modules: the IP cores' addresses and loop streams,
 * rates and PLLs, PMA settings, DFE taps and lane calibration. Each step walks the present modules
 * of a mask and reaches each one by its module selector; steps that take a ModEnPat also skip
 * lanes outside that lane's mask. RateSet turns a speed into rate set 0 (10G) or 1 (12.5G), and
 * any other speed is reported and stops the step. The DFE steps read tap counts and taps from
 * FdfeDB, and DfeIni can write averaged taps back into it.
 */
#include "transceiver/gx_link_lanes.h"

#include <array>
#include <cmath>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_dfe.h"
#include "access/tq27m_pll.h"
#include "access/tq27m_pma.h"
#include "access/window.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/id_eeprom.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "transceiver/settings.h"

namespace {

// GLK I/O register 9 and its bit 0x20, which is set for rate set 1 and cleared for rate set 0.
constexpr int kGlkRegSfp = 9, kGlkSfpBit = 0x20;
constexpr int32_t kStreamBlock = 0x1400, kStreamBlockInit = 0x130;
// EEPROM MAC entries for core 1 and core 2.
constexpr int kCoreMac1 = 3, kCoreMac2 = 4;
// PMA emphasis parameters 0 to 12 for each lane.
constexpr int kPmaParams = 13;
constexpr int kSpeedByte12G5 = 0x77;

void Say(const std::string& text) { plat::Scr().PrintLine(text); }

std::string SxText(int sx) { return "Sx: " + Hex(uint32_t(sx) & 0xFFFF, 4); }

// The PLL and rate set of a speed, or -1 (reported) for a speed the lanes do not run at.
int RateSet(const char* routine, int speed) {
  if (speed == kSpeed10G) return 0;
  if (speed == kSpeed12G5) return 1;
  ErrMsg(std::string(routine) + " - Invalid Speed_Tulp: " + StrT(speed));
  return -1;
}

// Every module a step works on: present and in a mask.
template <class Step>
void EachLinkModule(int Sx, int mask, Step step) {
  // The step receives the module's selector and its index.
  for (int m = 0; m <= LinkLastModule(); ++m)
    if (LinkModuleTaken(m, mask)) step(LinkModSx(Sx, m), m);
}

}  // namespace

void TQ27m_N4m1719_IpIni(int Sx, int moduleMask) {
  int32_t local1 = 0, local2 = 0, mask = 0, gateway = 0;
  // Converts the two cores' local addresses, the netmask and the gateway to numbers once, before
  // the module loop.
  Udp_Str2IP("192.168.0.11", local1);
  Udp_Str2IP("192.168.0.12", local2);
  Udp_Str2IP("255.255.255.0", mask);
  Udp_Str2IP("192.168.0.1", gateway);
  const std::array<int, 2> cores = {G.GxIpCore0, G.GxIpCore1};
  const std::array<int32_t, 2> locals = {local1, local2};
  EachLinkModule(Sx, moduleMask, [&](int sx, int) {
    for (int c = 0; c < 2; ++c) {
      int32_t macLow = 0, macHigh = 0;
      int ok = 0;
      // Core 1 takes the MAC from EEPROM entry 3, and core 2 from entry 4.
      TQ27m_GetEeprMac(sx, c == 0 ? kCoreMac1 : kCoreMac2, macLow, macHigh, ok);
      TQ27m_IpCoreIni2(sx, cores[size_t(c)], macLow, macHigh, locals[size_t(c)], mask, gateway);
    }
    // Each core's stream is aimed at the other core's local address, on the same port pair.
    for (int c = 0; c < 2; ++c) Udp_StaStream2(sx, cores[size_t(c)], 0, locals[size_t(1 - c)], kIpPortPair, 0, 0);
    Tq27m_Wr32(sx, G.gGxBase + kStreamBlock, kStreamBlockInit);
  });
}

void TQ27m_N4m1719_Gx_Ini(int Sx, int moduleMask, int speed, int verbose) {
  const int set = RateSet("TQ27m_N4m1719_Gx_Ini", speed);
  if (set < 0) return;
  // A read-modify-write through the index port in which only bit 0x20 changes: a register value of
  // 0x07 becomes 0x27 at 12.5G and stays 0x07 at 10G. This is done once, before any module.
  PortIdxWr8(G.gGlkIoBase, uint8_t(kGlkRegSfp));
  const int reg9 = PortRd8(G.gGlkIoBase);
  PortWr8(G.gGlkIoBase, uint8_t((reg9 & ~kGlkSfpBit) | (set ? kGlkSfpBit : 0)));
  EachLinkModule(Sx, moduleMask, [&](int sx, int) {
    std::string pll;
    if (verbose > 0) Say(SxText(sx));
    // The first PLL is read both before and after its set-up, so verbose output shows both states.
    TQ27m_PllStr(sx, pll);
    if (verbose > 0) Say("Pll65: " + pll);
    TQ27m_SetPllCfg(sx, set);
    TQ27m_PllStr(sx, pll);
    if (verbose > 0) Say("Pll65: " + pll);
    TQ27m_SetPll2(sx, set);
    TQ27m_Pll2Str(sx, pll);
    if (verbose > 0) Say("Pll66: " + pll);
    for (int lane : kLinkLanes) TQ27m_SetLaneRate(sx, lane, set);
  });
  if (verbose > 0) Say("");
}

void TQ27m_N4m1719_IniFpma(int Sx, const ModEnPat& pat, int speed, BArr3<int32_t>& GpDB, BArr3<int32_t>& FpmaDB) {
  // An unknown speed is reported and nothing is written.
  if (RateSet("TQ27m_N4m1719_IniFpma", speed) < 0) return;
  for (int m = 0; m <= LinkLastModule(); ++m) {
    if (!LinkModuleTaken(m, pat[0] | pat[1])) continue;
    const int sx = LinkModSx(Sx, m);
    for (int lane : kLinkLanes) {
      if (!LaneTaken(pat, m, lane)) continue;
      // 10G uses a fixed PMA set and reads no data base entries.
      if (speed == kSpeed10G) {
        TQ27m_WrPmaSet(sx, lane, kPma10G);
        continue;
      }
      const int speedByte = GpDB(m, lane, 1);
      // A wrong speed byte ends the whole call: lanes already written keep their new settings, and
      // the rest are left as they were.
      if (speedByte != kSpeedByte12G5) {
        ErrMsg("TQ27m_N4m1719_IniFpma - MOD" + Hex(uint32_t(m + 1)) + " LCH" + StrT(lane) +
               " Speed Err Exp/Gp: 0x77/0x" + HexByte(speedByte));
        return;
      }
      for (int p = 0; p < kPmaParams; ++p) TQ27m_Wr_Emphasis(sx, lane, p, FpmaDB(m, lane, p));
    }
  }
}

void TQ27m_N4m1719_DfeSet(int Sx, const ModEnPat& pat, int speed, BArr3<int32_t>& FdfeDB, int verbose) {
  EachLinkModule(Sx, pat[0] | pat[1], [&](int sx, int m) {
    if (verbose > 0) Say(SxText(sx));
    for (int lane : kLinkLanes) {
      if (!LaneTaken(pat, m, lane)) continue;
      DfeTapSet taps{};
      const int count = FdfeDB(m, lane, 0);
      // If the data base has no taps, or the speed is anything but 12.5G, the lane is set manually
      // with zero taps; otherwise entry 0 is the count and entries 1 to kDfeTaps are the taps.
      if (count == 0 || speed != kSpeed12G5) {
        TQ27m_DfeManual(sx, lane, 0, taps);
      } else {
        taps[0] = count;
        for (int k = 1; k <= kDfeTaps; ++k) taps[size_t(k)] = FdfeDB(m, lane, k);
        TQ27m_DfeManual(sx, lane, count, taps);
        if (verbose > 0) {
          std::string text;
          DfeTapsStr(taps, 1, text);
          Say("DFE lch" + StrT(lane) + ": " + text);
        }
      }
      // Every selected lane is recalibrated after its DFE setting, whether or not it has taps.
      TQ27m_RecalLane(sx, lane);
    }
  });
  if (verbose > 0) PressAnyKey();
}

void TQ27m_N4m1719_UsrCal(int Sx, const ModEnPat& pat, int verbose) {
  plat::Screen& s = plat::Scr();
  EachLinkModule(Sx, pat[0] | pat[1], [&](int sx, int m) {
    // Prints one line per module: its selector, followed by each calibrated lane.
    if (verbose > 0) s.Print(SxText(sx));
    for (int lane : kLinkLanes) {
      if (!LaneTaken(pat, m, lane)) continue;
      TQ27m_RecalLane(sx, lane);
      if (verbose > 0) s.Print("  UsrCal Lch" + StrZ(lane, 2));
    }
    if (verbose > 0) s.NewLine();
  });
  if (verbose > 0) PressAnyKey();
}

void TQ27m_N4m1719_DfeIni(int Sx, const ModEnPat& pat, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB, int preset,
                          int toolsVersion, int count, int store, int verbose) {
  // Every caller adapts at least once; a count below that would average nothing.
  const int runs = count < 1 ? 1 : count;
  EachLinkModule(Sx, pat[0] | pat[1], [&](int sx, int m) {
    if (verbose > 0) Say(SxText(sx));
    for (int lane : kLinkLanes) {
      if (!LaneTaken(pat, m, lane)) continue;
      // Entry 0 is the tap count; a count of 0 adapts with no taps and stores nothing.
      const int n = FdfeDB(m, lane, 0);
      if (n == 0) {
        TQ27m_DfeAdapt(sx, lane, 0);
        continue;
      }
      std::array<double, kDfeTaps + 1> sums{};
      for (int r = 0; r < runs; ++r) {
        TQ27m_DfeAdapt(sx, lane, n);
        DfeTapSet taps{};
        std::string text;
        TQ27m_RdDfeTapsStr(sx, lane, n, taps, text);
        for (int k = 1; k <= kDfeTaps; ++k) sums[size_t(k)] += taps[size_t(k)];
        if (verbose > 0) Say("DFE lch" + StrT(lane) + ": " + text);
      }
      DfeTapSet avg{};
      avg[0] = n;
      // Rounds half up: taps 3 and 4 over two runs average 3.5 and are stored as 4; -3 and -4
      // average -3.5 and are stored as -3.
      for (int k = 1; k <= kDfeTaps; ++k) avg[size_t(k)] = int(std::floor(sums[size_t(k)] / runs + 0.5));
      if (verbose > 0 && runs > 1) {
        std::string line = "DFE lch" + StrT(lane) + ": ";
        // Shows only the first n taps, passing StrZS width 3 for taps 1 to 3 and width 2 for later
        // ones.
        for (int k = 1; k <= n && k <= kDfeTaps; ++k) line += StrZS(avg[size_t(k)], k <= 3 ? 3 : 2) + " ";
        Say(line);
      }
      // Unless store is 1, the averages are only shown.
      if (store != 1) continue;
      // Entry 0 of FdfeDB keeps its count, and only taps 1 to kDfeTaps are overwritten; GxDbGpSet
      // is then called with the preset and the tools version.
      DfeTapsToRaw(avg);
      for (int k = 1; k <= kDfeTaps; ++k) FdfeDB(m, lane, k) = avg[size_t(k)];
      TQ27m_GxDbGpSet(sx, m, lane, GpDB, preset, toolsVersion);
    }
  });
}
