// The bring-ups, file routes, standard presets and preset swap of the link test menu.
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/id_eeprom_records.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "transceiver/gx_link_db.h"
#include "transceiver/gx_link_lanes.h"
#include "transceiver/gx_preset_update.h"
#include "transceiver/settings.h"
#include "transceiver/tst_ip_state.h"

namespace {

// Screen colours: grey is restored after every coloured print, 10 marks success and 12 failure.
constexpr int kTstGrey = 7, kTstGood = 10, kTstBad = 12;
// The link configuration byte of a bring-up: 10G, 12.5G + preset, a ".gxc" file.
constexpr int kTstCfg10G = 0x50, kTstCfg12G5 = 0x70, kTstCfgFile = 0x73;

// The foreground goes back to grey afterwards, so plain prints that follow need not set a colour.
void TstSay(int fg, const std::string& text) {
  plat::Scr().SetFg(fg);
  plat::Scr().Print(text);
  plat::Scr().SetFg(kTstGrey);
}

void TstLine(int fg, const std::string& text) {
  TstSay(fg, text);
  plat::Scr().NewLine();
}

// The 12.5G steps after the data base holds the presets: cores, PLLs and rates, PMA, the
// SDI I/O board channels with the configuration byte.
void TstIp12G5Front(TstIpState& st, int linkCfg) {
  TstIpKept& k = TstIpKeep();
  TQ27m_IpCoreIniAll(st.Sx, *st.mask, G.gSfpTestLoop);
  TQ27m_N4m1719_Gx_Ini(st.Sx, *st.mask, kSpeed12G5, st.msg);
  TQ27m_N4m1719_IniFpma(st.Sx, k.pat, kSpeed12G5, k.work.GpDB, k.work.FpmaDB);
  // Every step runs at 12.5G; the configuration byte reaches only the SDI I/O board channel
  // set-up.
  Zulp_2U2S_GXDB_IPini(st.Sx, k.pat, kSpeed12G5, k.work.GpDB, k.work.TulpDB, linkCfg);
}

// The ".gxc" file the operator chooses in the program folder, "" when he leaves.
std::string TstGxcFile() {
  // The current folder stays the program folder after the selector closes.
  plat::ChDir(plat::ExePath());
  for (;;) {
    std::string err, file;
    plat::KeyCode key;
    // Declared inside the loop, so each selector call starts with a cleared error and file and
    // with clear set to 1.
    int clear = 1;
    FileSel("Select Cfg File for N4m_Gx12G5_SetUp", "", err, "gxc", file, 0, key, clear);
    if (key == KeyEsc) return "";
    // Any other key, or Enter with no file chosen, shows the selector again.
    if (key == KeyEnter && !file.empty()) return file;
  }
}

// Reads a file into the working data base for the selected preset; whether it is sound.
bool TstReadGxc(TstIpState& st, const std::string& file, int preset) {
  TstIpKept& k = TstIpKeep();
  int status = 0;
  // Any status other than kGxcGood counts as a failed read.
  TQ27m_GXC_ReadFile(st.Sx, file, preset, *st.mask, k.work.GpDB, k.work.FdfeDB, k.work.TulpDB, k.work.FpmaDB,
                     status);
  return status == kGxcGood;
}

// One lane's record of a preset read into a data base; its level.
int TstReadRecord(int sx, int m, int lane, int preset, GxDB& db) {
  // GxPresetAddr gives each lane and preset pair its own EEPROM record; a level of 0 is what
  // TstIpSwap counts as success.
  int size = kGxDataSize, version = kGxRecordVersion, level = 0;
  TQ27m_BurnEepr_GxData(sx, kEeprRead, size, version, m, lane, db.GpDB, db.FdfeDB, db.TulpDB, db.FpmaDB,
                        GxPresetAddr(lane, preset), level);
  return level;
}

int TstWriteRecord(int sx, int m, int lane, int preset, GxDB& db) {
  // Field 3 of the lane's record is stamped with the target preset, so a record moved from preset
  // 2 into slot 1 is written carrying 1.
  db.GpDB(m, lane, 3) = preset;
  int size = kGxDataSize, version = kGxRecordVersion, level = 0;
  TQ27m_BurnEepr_GxData(sx, kEeprWriteVerify, size, version, m, lane, db.GpDB, db.FdfeDB, db.TulpDB, db.FpmaDB,
                        GxPresetAddr(lane, preset), level);
  return level;
}

}  // namespace

// The 10G route reads no EEPROM and runs no user calibration. The two 12.5G modes take their
// presets from the EEPROMs. Any other mode does nothing.
void TstIpBringUp(TstIpState& st) {
  TstIpKept& k = TstIpKeep();
  const int mode = *st.iniMode;
  if (mode == kTstIp10G) {
    TQ27m_IpCoreIniAll(st.Sx, *st.mask, G.gSfpTestLoop);
    TQ27m_N4m1719_Gx_Ini(st.Sx, *st.mask, kSpeed10G, st.msg);
    TQ27m_N4m1719_IniFpma(st.Sx, k.pat, kSpeed10G, k.work.GpDB, k.work.FpmaDB);
    Zulp_2U2S_GXDB_IPini(st.Sx, k.pat, kSpeed10G, k.work.GpDB, k.work.TulpDB, kTstCfg10G);
    TQ27m_N4m1719_DfeSet(st.Sx, k.pat, kSpeed10G, k.work.FdfeDB, st.msg);
    return;
  }
  if (mode != kTstIp12G5Pr1 && mode != kTstIp12G5Pr2) return;
  // Mode 2 gives preset 1 and mode 3 preset 2. The preset is kept for the run, so the file routes
  // and the swap use it afterwards.
  k.preset = mode - 1;
  int errSum = 0;
  // The modules of the lane masks only, as the start-up's set-up reads them: a module
  // left out may hold no preset and must not stop the others.
  GxDbRdEeprMods(st.Sx, k.pat[0] | k.pat[1], k.preset, k.work.GpDB, k.work.FdfeDB, k.work.TulpDB, k.work.FpmaDB,
                 0, errSum);
  // On a read error no lane is set up; the message carries the error sum.
  if (errSum != 0) {
    ErrMsg("TQ27m_N4m1719_GxDB_RdEepr - Error: " + StrT(errSum));
    return;
  }
  // The configuration byte is 0x70 plus the preset: 0x71 for preset 1, 0x72 for preset 2, which
  // keeps both apart from the file byte 0x73.
  TstIp12G5Front(st, kTstCfg12G5 + k.preset);
  // DFE values are set first and the user calibration runs after them; only the 12.5G route does
  // either.
  TQ27m_N4m1719_DfeSet(st.Sx, k.pat, kSpeed12G5, k.work.FdfeDB, st.msg);
  TQ27m_N4m1719_UsrCal(st.Sx, k.pat, st.msg);
}

void TstIpFileDfe(TstIpState& st) {
  const std::string file = TstGxcFile();
  // Leaving the selector returns before the screen is cleared, so nothing is set up.
  if (file.empty()) return;
  TstIpKept& k = TstIpKeep();
  ClrScr();
  TstLine(kTstGrey, " <F> Start 12G5 SFP loop test - Init from GXC File + DFE Trig");
  plat::Scr().NewLine();
  // A bad file ends the route after the heading, with no set-up done.
  if (!TstReadGxc(st, file, k.preset)) return;
  TstIp12G5Front(st, kTstCfgFile);
  // The data is read and trained for the kept preset, with the tools version passed through.
  TQ27m_N4m1719_DfeIni(st.Sx, k.pat, k.work.GpDB, k.work.FdfeDB, k.preset, st.toolsVersion, 1, 1, st.msg);
  if (st.msg) PressAnyKey();
}

void TstIpFileTulp(TstIpState& st) {
  const std::string file = TstGxcFile();
  if (file.empty()) return;
  TstIpKept& k = TstIpKeep();
  ClrScr();
  TstLine(kTstGrey, " <C> Reinit TULP");
  plat::Scr().NewLine();
  if (!TstReadGxc(st, file, k.preset)) return;
  // Only the SDI I/O board channels are set again. The whole file has still been read into the
  // working data base.
  Zulp_2U2S_GXDB_IPini(st.Sx, k.pat, kSpeed12G5, k.work.GpDB, k.work.TulpDB, kTstCfgFile);
}

void TstIpStdPresets(TstIpState& st) {
  TstIpKept& k = TstIpKeep();
  ClrScr();
  plat::ChDir(plat::ExePath());
  // All lanes and all modules are forced on, and the caller's mask is overwritten too.
  k.pat = {0xFF, 0xFF};
  *st.mask = 0xFF;
  const char* files[] = {"GX12G5_HiR_STD.gxc", "GX12G5_HiG_STD.gxc"};
  // p is both the preset number and, less one, the index of its fixed file in the program folder.
  for (int p = 1; p <= 2; ++p) {
    const std::string file = files[p - 1];
    TstSay(kTstGrey, "Init pres #" + Hex(uint32_t(p)) + " in 12G5 with data from File: " + file + "  ");
    if (TstReadGxc(st, file, p)) {
      TQ27m_IpCoreIniAll(st.Sx, *st.mask, G.gSfpTestLoop);
      TQ27m_N4m1719_Gx_Ini(st.Sx, *st.mask, kSpeed12G5, st.msg);
      if (st.msg) PressAnyKey();
      TQ27m_N4m1719_IniFpma(st.Sx, k.pat, kSpeed12G5, k.work.GpDB, k.work.FpmaDB);
      // Preset p's configuration byte: 0x71 for the first file, 0x72 for the second.
      Zulp_2U2S_GXDB_IPini(st.Sx, k.pat, kSpeed12G5, k.work.GpDB, k.work.TulpDB, kTstCfg12G5 + p);
      TQ27m_N4m1719_DfeIni(st.Sx, k.pat, k.work.GpDB, k.work.FdfeDB, p, st.toolsVersion, 1, 1, st.msg);
      TstLine(kTstGood, "OK");
    } else {
      TstLine(kTstBad, "Error");
    }
    if (st.msg) {
      PressAnyKey();
      plat::Scr().NewLine();
    }
    TstSay(kTstGrey, "Save init to EEPR  ");
    int errSum = 0;
    // The working data base is written with verify for preset p on every lane of the masks.
    TQ27m_BurnGxDbAll(st.Sx, k.pat, p, kEeprWriteVerify, k.work.GpDB, k.work.FdfeDB, k.work.TulpDB,
                      k.work.FpmaDB, 0, errSum);
    TstLine(errSum == 0 ? kTstGood : kTstBad, errSum == 0 ? "OK" : "Error");
    if (st.msg) PressAnyKey();
  }
  TstLine(kTstGrey, "Save GXDB Log to file (All Pre-Selection from EEPR)");
  int selector = 0, failures = 0;
  // Selector 0 logs both presets as they now stand in the EEPROMs.
  TQ27m_N4m1719_GxDB_Log(st.Sx, *st.mask, selector, k.work.GpDB, k.work.FdfeDB, k.work.TulpDB, k.work.FpmaDB, 1,
                         failures);
  PressAnyKey();
  TstLine(kTstGrey, "Restore Preset #1");
  // The caller's mode is set to 12.5G preset 1 as well, so its next bring-up uses preset 1.
  k.preset = 1;
  *st.iniMode = kTstIp12G5Pr1;
}

void TstIpSwap(TstIpState& st) {
  // Anything other than Y after trimming leaves the route with nothing changed.
  if (Trim(plat::LineInput(" Swap 12G5 Preset 1&2 in Eepr - Are you sure [N]")) != "Y") return;
  TstIpKept& k = TstIpKeep();
  ClrScr();
  TstLine(kTstGrey, "Swap 12G5 Preset 1&2 in Eepr");
  plat::Scr().NewLine();
  *st.mask = k.pat[0] | k.pat[1];
  int sum = 0;
  for (int m = 0; m <= LinkLastModule(); ++m) {
    if (!LinkModuleTaken(m, *st.mask)) continue;
    const int sx = LinkModSx(st.Sx, m);
    for (int lane : kLinkLanes) {
      if (!LaneTaken(k.pat, m, lane)) continue;
      TstLine(kTstGrey, "Swap Prs1&2 on Module" + Hex(uint32_t(m + 1)) + " LCh=" + StrT(lane));
      // Preset 1 is read into the working data base and preset 2 into the swap buffer, so the
      // working data base no longer holds the brought-up set-up.
      const int first = TstReadRecord(sx, m, lane, 1, k.work), second = TstReadRecord(sx, m, lane, 2, k.swap);
      sum += first + second;
      // A record that did not read back sound is not written over the other preset.
      if (first != 0 || second != 0) continue;
      // The swap buffer goes to slot 1 and the working copy to slot 2; TstWriteRecord restamps
      // each with its new preset number.
      sum += TstWriteRecord(sx, m, lane, 1, k.swap);
      sum += TstWriteRecord(sx, m, lane, 2, k.work);
    }
  }
  plat::Scr().NewLine();
  TstLine(sum == 0 ? kTstGood : kTstBad, sum == 0 ? "All OK" : "Error during process!!");
  PressAnyKey();
  // The closing log shows both presets after the exchange.
  TstIpLog(st, 0);
}

void TstIpLog(TstIpState& st, int selector) {
  TstIpKept& k = TstIpKeep();
  int failures = 0;
  TQ27m_N4m1719_GxDB_Log(st.Sx, *st.mask, selector, k.work.GpDB, k.work.FdfeDB, k.work.TulpDB, k.work.FpmaDB, 1,
                         failures);
  plat::SleepKey(1000);
  if (!plat::KeyPending()) return;
  // The key that ended the wait is discarded, so PressAnyKey waits for a fresh one.
  plat::Inkey();
  PressAnyKey();
}
