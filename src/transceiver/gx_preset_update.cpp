// A stored preset brought up to the hardware's settings (gx_preset_update.h).
#include "transceiver/gx_preset_update.h"

#include <array>
#include <string>
#include <vector>

#include "access/tq27m_dfe.h"
#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/id_eeprom_records.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"
#include "platform/io.h"
#include "transceiver/gx_link_db.h"
#include "transceiver/settings.h"

namespace {

// Foreground colours of the comparison table and the update lines.
constexpr int kUpdGrey = 7, kUpdYellow = 14, kUpdRed = 12, kUpdGreen = 10, kUpdWhite = 15;
// The SDI I/O board's equaliser and driver: I2C bus 0, device 0x30; register 0xFF selects
// a channel's page. Its receive page faces the lane's transmitter, its transmit page the
// lane's receiver.
constexpr int kEqBus = 0, kEqDevice = 0x30, kEqPage = 0xFF;
// The equaliser page's CTLE, emphasis, swing and limiting registers.
constexpr int kEqCtle = 0x03, kEqEmphasis = 0x15, kEqSwing = 0x2D, kEqLimiting = 0x13;
// CTLE settings 254 and 255 stand for adaptation and are not compared.
constexpr int kCtleAdaptive = 254;
// The tools id written to GpDB entry 12 of every lane that is written back.
constexpr int kToolsFromHardware = 2;
// Only PMA parameters 0 to 12 are read back and compared.
constexpr int kPmaCompared = 13;

// Lane 17 takes receive page 6 and transmit page 5; any other lane takes 7 and 4.
int RxPage(int lane) { return lane == 17 ? 6 : 7; }
int TxPage(int lane) { return lane == 17 ? 5 : 4; }

// One side of the channel: the CTLE byte and the packed emphasis, limiting and swing as
// TulpDB keeps them.
struct EqSide {
  // packed = emphasis × 16 + limiting bit × 8 + swing (3 bits).
  int ctle, packed;
};

EqSide ReadEqPage(int sx, int page) {
  // The page select comes first, so the four reads below come from that channel's page.
  Zulp_I2cRmw(sx, kEqBus, kEqDevice, kEqPage, 0xFF, page);
  auto rd = [&](int reg) {
    std::array<int32_t, 1> b{};
    Zulp_I2cRd(sx, kEqBus, kEqDevice, reg, 1, b);
    return int(b[0] & 0xFF);
  };
  const int ctle = rd(kEqCtle), emph = rd(kEqEmphasis), swing = rd(kEqSwing), limiting = rd(kEqLimiting);
  // Emphasis is bits 2-0 doubled plus bit 6. For example, 0x43 gives 3 × 2 + 1 = 7; with the
  // limiting bit 2 set and swing 5 the packed value is 7 × 16 + 8 + 5 = 125.
  const int emphasis = (emph & 7) * 2 + (emph >> 6 & 1);
  return {ctle, emphasis * 16 + (limiting >> 2 & 1) * 8 + (swing & 7)};
}

// "-" when the stored value equals the hardware's, else "X" with the hardware's value
// taken and the flag set.
char Mark(int32_t& stored, int hardware, bool& flag) {
  // The flag is only ever set, so it collects any difference across all of a lane's values.
  if (stored == hardware) return '-';
  stored = hardware;
  flag = true;
  return 'X';
}

// Holds one mark per compared value in the three table groups, plus whether any of them differed.
struct LaneMarks {
  std::string dfe, sdi, pma;
  bool update = false;
};

LaneMarks CompareLane(int sx, int m, int lane, BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB,
                      BArr3<int32_t>& FpmaDB) {
  LaneMarks k;
  int count = 0, held = 0;
  // The DFE mode decides which tap set is read: adapting taps when not held, manual taps when
  // held.
  TQ27m_Read_DFE_Mode(sx, lane, count, held);
  DfeTapSet taps{};
  if (held == 0)
    TQ27m_RdDfeTaps(sx, lane, count, taps);
  else
    TQ27m_RdDfeManTaps(sx, lane, count, taps);
  // Entries 0 through kDfeTaps are compared, and each difference puts the hardware tap into
  // FdfeDB.
  for (int e = 0; e <= kDfeTaps; ++e) k.dfe += Mark(FdfeDB(m, lane, e), taps[size_t(e)], k.update);

  // Both equaliser pages are read inside one debug session.
  Zulp_EnterDebug(sx);
  const EqSide rx = ReadEqPage(sx, RxPage(lane)), tx = ReadEqPage(sx, TxPage(lane));
  Zulp_ExitDebug(sx);
  // The receive side maps to TulpDB entries 0 and 1 and the transmit side to 4 and 5, each as
  // packed value then CTLE. A stored CTLE of 254 or more shows '?' and is left as it is; the two
  // spaces pad the TULP column.
  for (const auto& [side, first] : {std::pair{rx, 0}, std::pair{tx, 4}}) {
    k.sdi += Mark(TulpDB(m, lane, first), side.packed, k.update);
    k.sdi += TulpDB(m, lane, first + 1) < kCtleAdaptive ? Mark(TulpDB(m, lane, first + 1), side.ctle, k.update) : '?';
    k.sdi += "  ";
  }

  for (int p = 0; p < kPmaCompared; ++p) {
    int value = 0;
    Rd_Emphasis(sx, lane, p, value);
    k.pma += Mark(FpmaDB(m, lane, p), value, k.update);
  }
  return k;
}

void UpdPrint(int fg, const std::string& text) {
  plat::Scr().SetFg(fg);
  plat::Scr().Print(text);
}

}  // namespace

void Zulp_N4mIP_HUpd_GXDB(int Sx, const ModEnPat& pat, int preset, int toolsVersion, BArr3<int32_t>& GpDB,
                          BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int& errSum) {
  int sum = 0;
  // The modules of the lane masks only: another module may hold no preset at all.
  GxDbRdEeprMods(Sx, pat[0] | pat[1], preset, GpDB, FdfeDB, TulpDB, FpmaDB, 0, sum);
  errSum = sum;
  if (sum != 0) {
    ErrMsg("Zulp_N4mIP_HUpd_GXDB: TQ27m_N4m1719_GxDB_RdEepr Error");
    return;
  }
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Check for Update EEPR with current hardware settings - Preset:" + Hex(uint32_t(preset)));
  s.NewLine();
  s.PrintLine("              ----FDFE----   --TULP--   ------FPMA------   Update ");
  s.PrintLine("              0123456789AB   01234567   0123456789ABCDEF   Request");
  s.NewLine();
  struct Flagged {
    int module, lane;
  };
  std::vector<Flagged> flagged;
  for (int m = 0; m <= LinkLastModule(); ++m) {
    // A module takes part only when it is in the lane masks and its gTulpPresence bit is set.
    if (!LinkModuleTaken(m, pat[0] | pat[1]) || !(G.gTulpPresence >> m & 1)) continue;
    const int sx = LinkModSx(Sx, m);
    for (int lane : kLinkLanes) {
      if (!LaneTaken(pat, m, lane)) continue;
      // The comparison already writes the hardware's values into the arrays, whether or not the
      // update is confirmed later.
      const LaneMarks k = CompareLane(sx, m, lane, FdfeDB, TulpDB, FpmaDB);
      UpdPrint(kUpdGrey, " Mod" + Hex(uint32_t(m + 1)) + " " + "LCH" + StrT(lane) + "   ");
      UpdPrint(kUpdYellow, k.dfe + "   " + k.sdi + "   " + k.pma + "   ");
      if (k.update) {
        UpdPrint(kUpdRed, "YES");
        flagged.push_back({m, lane});
      }
      s.NewLine();
    }
  }
  s.SetFg(kUpdGrey);
  // When nothing differs, the screen waits for a key and asks nothing.
  if (flagged.empty()) {
    PressAnyKey();
    return;
  }
  s.NewLine();
  // Only Y confirms, in either case and with spaces ignored; any other answer leaves the EEPROMs
  // untouched.
  if (UCase(Trim(plat::LineInput(" Confirm EEPR update [N]"))) != "Y") return;
  // From here errSum counts only the write levels of the flagged lanes.
  errSum = 0;
  for (const Flagged& f : flagged) {
    const int sx = LinkModSx(Sx, f.module);
    UpdPrint(kUpdWhite, " nMod=" + Hex(uint32_t(f.module + 1)) + " Lch=" + StrZ(f.lane, 2) + "  ");
    // The lane's GpDB is stamped first, then entry 12 is set to the hardware tools id.
    TQ27m_GxDbGpSet(sx, f.module, f.lane, GpDB, preset, toolsVersion);
    UpdPrint(kUpdGreen, "Upd PresDateTempMod  ");
    GpDB(f.module, f.lane, 12) = kToolsFromHardware;
    UpdPrint(kUpdGreen, "Upd Tool  ");
    // A lane is written only if its stored preset number, entry 3, matches the requested one.
    // Otherwise level stays 1 and counts as a fault.
    const int stored = GpDB(f.module, f.lane, 3);
    int level = 1;
    if (stored == preset) {
      int size = kGxDataSize, version = kGxRecordVersion;
      TQ27m_BurnEepr_GxData(sx, kEeprWriteVerify, size, version, f.module, f.lane, GpDB, FdfeDB, TulpDB, FpmaDB,
                            GxPresetAddr(f.lane, stored), level);
      UpdPrint(level == 0 ? kUpdGreen : kUpdRed, level == 0 ? "WrEEPR OK" : "WrEEPR Error");
    } else {
      UpdPrint(kUpdRed, "PresNbr missmatch");
    }
    // A successful write adds 0 and a failed one adds its level.
    errSum += level;
    s.SetFg(kUpdGrey);
    s.NewLine();
  }
  PressAnyKey();
}
