// The SDI I/O board channels of the link lanes and the configuration file selection
// (gx_preset_update.h).
#include <array>
#include <optional>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/tq27m_indirect.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_ch_conf.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/state_reset.h"
#include "transceiver/gx_link_lanes.h"
#include "transceiver/gx_preset_update.h"
#include "transceiver/settings.h"

namespace {

// Board channel numbers that receive the records of lane 17 and lane 19.
constexpr int kChLane17 = 2, kChLane19 = 3;
// GpDB entry 1 must hold this byte for a lane to get its channel record, and the same byte becomes
// entry 0 of that record.
constexpr int kChSpeedByte = 0x77;
constexpr int kLinkCfgSelGxc = 0x74;
constexpr int kSelYellow = 14, kSelGrey = 7, kSelGood = 10, kSelBad = 12;

// The configuration selection's data base, kept for the whole run.
// (Made at the first selection: the start of the program makes none of its tables.)
std::optional<GxDB> gSelGxcDb;
// Drops the data base, so the next selection builds a fresh one, which GxDB's constructor clears
// to zeros.
void ResetSelGxcDb() { gSelGxcDb.reset(); }
Q3M_STATE_RESET(ResetSelGxcDb);

void SelSay(int fg, const std::string& text) {
  plat::Scr().SetFg(fg);
  plat::Scr().PrintLine(text);
}

// The file chosen in the selector, "" when the operator left with Esc.
std::string ChooseGxcFile(const ModEnPat& pat, int& preset) {
  // Loops until Esc, or Enter on a file. F1 steps the preset (1 gives 2, 2 gives 1, 0 gives 1) and
  // redraws the title; Enter with no file, or any other key, shows the selector again.
  for (;;) {
    const std::string title = std::string("Select Cfg File   ") + "   <F1> PresetNbr:" + Hex(uint32_t(preset)) +
                              "   EnPat:" + Bin8(pat[0]) + " " + Bin8(pat[1]);
    std::string err, file;
    plat::KeyCode key;
    int clear = 1;
    FileSel(title, "", err, "gxc", file, 0, key, clear);
    if (key == KeyEsc) return "";
    if (key == KeyF1) {
      preset = preset % 2 + 1;
      continue;
    }
    if (key == KeyEnter && !file.empty()) return file;
  }
}

bool Confirmed(const std::string& prompt) {
  plat::Scr().SetFg(kSelYellow);
  // Only Y or y confirms, with surrounding spaces ignored; an empty answer counts as no, matching
  // the [N] default.
  return UCase(Trim(plat::LineInput(prompt))) == "Y";
}

}  // namespace

void Zulp_2U2S_GXDB_IPini(int Sx, const ModEnPat& pat, int speed, BArr3<int32_t>& GpDB, BArr3<int32_t>& TulpDB,
                          int linkCfg) {
  for (int m = 0; m <= LinkLastModule(); ++m) {
    // Besides being present and in either lane mask, a module also needs its bit set in
    // gTulpPresence.
    if (!LinkModuleTaken(m, pat[0] | pat[1]) || !(G.gTulpPresence >> m & 1)) continue;
    const int sx = LinkModSx(Sx, m);
    for (int lane : kLinkLanes) {
      // Channel records go out only at 12.5G and only for lanes in their own mask; at 10G the
      // module still gets the ChConfN calls and the link byte below.
      if (speed != kSpeed12G5 || !LaneTaken(pat, m, lane)) continue;
      const int speedByte = GpDB(m, lane, 1);
      // A mismatch ends the whole call: modules after this one get nothing, and this module misses
      // its ChConfN calls and link byte.
      if (speedByte != kChSpeedByte) {
        ErrMsg("Zulp_2U2S_GXDB_IPini - MOD" + Hex(uint32_t(m + 1)) + " LCH" + StrT(lane) +
               " Speed Err Exp/Gp: 0x77/0x" + HexByte(speedByte));
        return;
      }
      // Entry 0 is the speed byte, entries 1 to kTulpEntries hold the lane's TulpDB values, and
      // the remaining entries stay 0.
      std::array<int32_t, kChParamLen> record{kChSpeedByte};
      for (int e = 0; e < kTulpEntries; ++e) record[size_t(e + 1)] = TulpDB(m, lane, e);
      Zulp_RCmd_ChConfParam(sx, 1, lane == kLinkLanes[0] ? kChLane17 : kChLane19, record, 0);
    }
    Zulp_ChConfN(sx, 2, kChLane17, 0, speed, 0, 0, 0);
    Zulp_ChConfN(sx, 2, 0, 0, 0, 0, 0, 0);
    TQ27m_WrInd(sx, kIndLinkCfg, linkCfg);
  }
}

void Zulp_SelGxcCfg(int Sx, const ModEnPat& pat, int& preset, int mode) {
  // Makes the selector start in the program's folder.
  plat::ChDir(plat::ExePath());
  const std::string file = ChooseGxcFile(pat, preset);
  if (file.empty()) {
    plat::Scr().SetFg(kSelGrey);
    return;
  }
  // Created on first use and kept, so later selections read into the same data base.
  GxDB& db = gSelGxcDb ? *gSelGxcDb : gSelGxcDb.emplace();
  int status = 0;
  TQ27m_GXC_ReadFile(Sx, file, preset, pat[0] | pat[1], db.GpDB, db.FdfeDB, db.TulpDB, db.FpmaDB, status);
  // The hardware is set up from the file only when the read was good, in this order: PMA, then
  // board channels, then DFE adaptation with the preset.
  if (status == kGxcGood) {
    SelSay(kSelGrey, "Init FPGA PMA with new parameters");
    TQ27m_N4m1719_IniFpma(Sx, pat, kSpeed12G5, db.GpDB, db.FpmaDB);
    SelSay(kSelGrey, "Init TULP with new parameters");
    Zulp_2U2S_GXDB_IPini(Sx, pat, kSpeed12G5, db.GpDB, db.TulpDB, kLinkCfgSelGxc);
    SelSay(kSelGrey, "Trig FPGA DFE");
    TQ27m_N4m1719_DfeIni(Sx, pat, db.GpDB, db.FdfeDB, preset, mode, 1, 1, 1);
  }
  plat::Scr().NewLine();
  // The EEPROM question is asked whatever the read status was, and the burn writes whatever the
  // data base holds at that point.
  if (Confirmed("Confirm EEPR update [N]")) {
    plat::Scr().NewLine();
    SelSay(kSelYellow, "Save GxDB in EEPR");
    SelSay(kSelGrey, "");
    int errSum = 0;
    TQ27m_BurnGxDbAll(Sx, pat, preset, mode, db.GpDB, db.FdfeDB, db.TulpDB, db.FpmaDB, 1, errSum);
    plat::Scr().NewLine();
    // Success pauses for one second; any fault level waits for a key so the message stays on
    // screen.
    if (errSum == 0) {
      SelSay(kSelGood, "WrEEPR All OK");
      plat::SleepFixed(1000);
    } else {
      SelSay(kSelBad, "Wr EEPR Fatal Error");
      PressAnyKey();
    }
  }
  plat::Scr().SetFg(kSelGrey);
}
