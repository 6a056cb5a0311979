/*
 * Brings link lanes 17 and 19 of the selected codec modules up at 10G or 12.5G, keeping one data
 * base for the whole run, and also holds the older one-call set-up. The full set-up first turns
 * off each module's IP control and SFP pass-through. It then runs the lane steps in a fixed order:
 * rates and PLLs, PMA, board channels, DFE, and at 12.5G a lane calibration. At 12.5G the preset
 * is first read from the EEPROMs into the data base; at 10G the data base is passed as it is, and
 * the steps use fixed settings instead of its entries.
 */
#include <optional>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_dfe.h"
#include "access/tq27m_pll.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/tq27m_indirect.h"
#include "pic/sdi_ch_conf.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "transceiver/gx_ip.h"
#include "transceiver/gx_link_lanes.h"
#include "transceiver/gx_preset_update.h"
#include "transceiver/settings.h"
#include "transceiver/sfp_status.h"

namespace {

// Link configuration bytes: 10G uses 0x50, and 12.5G adds the preset to 0x70, so preset 2 gives
// 0x72.
constexpr int kLinkCfg10G = 0x50, kLinkCfg12G5 = 0x70;

// The full set-up's data base, kept for the whole run.
// (Made at the first set-up: the start of the program makes none of its tables.)
std::optional<GxDB> gFullIniDb;
void ResetFullIniDb() { gFullIniDb.reset(); }
Q3M_STATE_RESET(ResetFullIniDb);

void LinkSay(const std::string& text) { plat::Scr().PrintLine(text); }

}  // namespace

void N4m1719_GxIP_FullIni(int Sx, int mask17, int mask19, int speed, int preset, int verbose) {
  const ModEnPat pat = {mask17, mask19};
  const int mask = mask17 | mask19;
  // Checked before any write, so a bad speed leaves every module untouched.
  if (speed != kSpeed10G && speed != kSpeed12G5) {
    ErrMsg("N4m1719_GxIP_FullIni - Bad Speed_Tulp: " + StrT(speed));
    return;
  }
  for (int m = 0; m <= LinkLastModule(); ++m) {
    if (!LinkModuleTaken(m, mask)) continue;
    const int sx = LinkModSx(Sx, m);
    Tq27m_Wr(sx, G.GxIpCtl, 0);
    TQ27m_WrInd(sx, kIndSfpPass, 0);
  }
  GxDB& db = gFullIniDb ? *gFullIniDb : gFullIniDb.emplace();
  if (speed == kSpeed10G) {
    TQ27m_N4m1719_Gx_Ini(Sx, mask, speed, verbose);
    TQ27m_N4m1719_IniFpma(Sx, pat, speed, db.GpDB, db.FpmaDB);
    Zulp_2U2S_GXDB_IPini(Sx, pat, speed, db.GpDB, db.TulpDB, kLinkCfg10G);
    TQ27m_N4m1719_DfeSet(Sx, pat, speed, db.FdfeDB, verbose);
    return;
  }
  // The modules of the masks only: the others are not on this link and may hold no preset.
  int errSum = 0;
  // A lane whose record fails to read keeps whatever values the data base already held.
  GxDbRdEeprMods(Sx, mask, preset, db.GpDB, db.FdfeDB, db.TulpDB, db.FpmaDB, 0, errSum);
  TQ27m_N4m1719_Gx_Ini(Sx, mask, speed, verbose);
  TQ27m_N4m1719_IniFpma(Sx, pat, speed, db.GpDB, db.FpmaDB);
  Zulp_2U2S_GXDB_IPini(Sx, pat, speed, db.GpDB, db.TulpDB, kLinkCfg12G5 + preset);
  TQ27m_N4m1719_DfeSet(Sx, pat, speed, db.FdfeDB, verbose);
  TQ27m_N4m1719_UsrCal(Sx, pat, verbose);
}

void TQ27m_N4m1719_LinkIni(int Sx, int moduleMask, const std::string& title, int rateSet, int channelRate, int taps,
                           int nocomp, int verbose) {
  // Mask 0 takes the module named in bits 8 to 11 of Sx: Sx 0x0302 gives module 3, which is mask
  // 0x8.
  const int mask = moduleMask == 0 ? 1 << (Sx >> 8 & 0xF) : moduleMask;
  if (verbose) {
    ClrScr();
    LinkSay(title);
  }
  for (int m = 0; m <= LinkLastModule(); ++m) {
    // Only modules with their SDI I/O board bit set in gTulpPresence are set up.
    if (!LinkModuleTaken(m, mask) || !(G.gTulpPresence >> m & 1)) continue;
    const int sx = LinkModSx(Sx, m);
    std::string pll;
    if (verbose) LinkSay("Sx: " + Hex(uint32_t(sx) & 0xFFFF, 4));
    // Per module, in order: PLL, second PLL, both lane rates, board channels, the loop streams,
    // then DFE adaptation.
    TQ27m_SetPllCfg(sx, rateSet);
    TQ27m_PllStr(sx, pll);
    if (verbose) LinkSay("Pll65: " + pll);
    TQ27m_SetPll2(sx, rateSet);
    TQ27m_Pll2Str(sx, pll);
    if (verbose) LinkSay("Pll66: " + pll);
    for (int lane : kLinkLanes) TQ27m_SetLaneRate(sx, lane, rateSet);
    Zulp_ChConfN(sx, 2, 2, 0, channelRate, 0, 0, 0);
    Zulp_ChConfN(sx, 2, 0, 0, 0, 0, 0, 0);
    if (nocomp == 1) N4m_StartNocomp10G(sx);
    for (int lane : kLinkLanes) TQ27m_DfeAdapt(sx, lane, taps);
    // A tap count of 0 adapts without reading the taps back.
    if (taps == 0) continue;
    for (int lane : kLinkLanes) {
      DfeTapSet found{};
      std::string text;
      TQ27m_RdDfeTapsStr(sx, lane, taps, found, text);
      if (verbose) LinkSay("DFE lch" + StrT(lane) + ": " + text);
    }
  }
  if (verbose) PressAnyKey();
}
