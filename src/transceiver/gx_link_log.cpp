// The log of a module's stored presets (gx_link_db.h).
#include <fstream>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/id_eeprom.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "transceiver/gx_link_db.h"
#include "transceiver/settings.h"

namespace {

// Foreground colours that mark a preset read as good or failed in the verbose 1 progress line.
constexpr int kLogGood = 10, kLogBad = 12;

// The four views of lanes 17 and 19 of a module, each under its column titles.
void LogViews(int sx, int module, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB,
              BArr3<int32_t>& FpmaDB, std::vector<std::string>& lines) {
  // The views come in a fixed order (GpDB, FdfeDB, TulpDB, FpmaDB), each with both lanes and then
  // a blank line, and one more blank line ends the module.
  for (int v = 0; v < 4; ++v) {
    for (int lane : kLinkLanes) {
      std::string titles, text;
      switch (v) {
        case 0: TQ27m_GXC_Gp_Str(sx, module, lane, GpDB, titles, text); break;
        case 1: GxDbFdfeStr(module, lane, FdfeDB, titles, text); break;
        case 2: GxDbTulpStr(module, lane, TulpDB, titles, text); break;
        default: GxDbFpmaStr(module, lane, FpmaDB, titles, text); break;
      }
      // The column titles go in once per view, ahead of the first lane only.
      if (lane == kLinkLanes[0]) lines.push_back("Mod/LCh  " + titles);
      // The module is shown one-based in hex, and the lane is padded to two digits.
      lines.push_back(Hex(uint32_t(module + 1)) + " / " + StrZ(lane, 2) + "   " + text);
    }
    lines.emplace_back();
  }
  lines.emplace_back();
}

// Appends the lines to the file, each ended by CR LF.
bool AppendLog(const std::string& name, const std::vector<std::string>& lines) {
  // Append mode keeps earlier logs in the file, and binary mode writes the CR LF pairs unchanged;
  // the result is false if the open or any write failed.
  std::ofstream out(plat::HostPath(name), std::ios::binary | std::ios::app);
  for (const std::string& l : lines) out << l << "\r\n";
  return bool(out);
}

// The colour goes back to 7 afterwards so later output is not tinted.
void LogMark(int fg, const std::string& text) {
  plat::Scr().SetFg(fg);
  plat::Scr().Print(text);
  plat::Scr().SetFg(7);
}

}  // namespace

void TQ27m_N4m1719_GxDB_Log(int Sx, int moduleMask, int& presetSel, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                            BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int verbose, int& failures) {
  // The working folder is set to the program's own before any log file is opened.
  plat::ChDir(plat::ExePath());
  std::string title = "Log Current GxDB ";
  // With first 1 and last 0 the preset loop runs no times. presetSel 0 logs presets 1 and 2, 1 or
  // 2 logs that one, and any other value becomes -1 for the caller and logs the data base as held.
  int first = 1, last = 0;  // no preset read: the data base as it is
  if (presetSel == 0) {
    title = "Log all GxDB Preset from EEPR ";
    last = 2;
  } else if (presetSel == 1 || presetSel == 2) {
    title = "Log GxDB Preset #" + Hex(uint32_t(presetSel)) + " from EEPR ";
    first = last = presetSel;
  } else {
    presetSel = -1;
  }
  // Failures count across all modules of the call, so the number in each error line is a running
  // count.
  failures = 0;
  plat::Screen& s = plat::Scr();
  for (int m = 0; m <= LinkLastModule(); ++m) {
    if (!LinkModuleTaken(m, moduleMask)) continue;
    const int sx = LinkModSx(Sx, m);
    int serial = 0, ok = 0;
    std::string name, info, mac, fault;
    // The serial number names the log file, so a module without one is skipped.
    TQ27m_ChkEeprInfo(sx, serial, name, info, mac, fault, ok);
    if (ok != 1) {
      ErrMsg("TQ27m_N4m1719_GxDB_Log - nMod:" + Hex(uint32_t(m + 1)) + " - TQ27n serial number not available");
      continue;
    }
    const std::string file = "TQ27n_" + StrZ(serial, 5) + "_GXC.log";
    if (verbose != 0) s.PrintLine(file);
    const std::string head = title + "  " + plat::DateText() + "  " + plat::TimeText();
    // A module's lines are collected here and written in a single append at the end.
    std::vector<std::string> lines{head, ""};
    if (verbose == 1) s.Print(head + "  ");
    if (presetSel == -1) LogViews(sx, m, GpDB, FdfeDB, TulpDB, FpmaDB, lines);
    for (int p = first; p <= last; ++p) {
      // Only this module's lanes: another module's missing preset is no fault of this log.
      int err = 0;
      // The read overwrites the four data base arrays with preset p, so the views that follow show
      // that preset, and the arrays keep the last preset read.
      GxDbRdEeprMods(Sx, 1 << m, p, GpDB, FdfeDB, TulpDB, FpmaDB, 1, err);
      const std::string mark = "P" + Hex(uint32_t(p));
      if (err != 0) {
        ++failures;
        // A failed preset gets its error line and two blank lines instead of the views.
        lines.insert(lines.end(), {"Preset #" + Hex(uint32_t(p)) + " - RdEepr Error: " + StrT(failures), "", ""});
        if (verbose == 1) LogMark(kLogBad, mark + "_ER ");
        continue;
      }
      if (verbose == 1) LogMark(kLogGood, mark + "_OK ");
      LogViews(sx, m, GpDB, FdfeDB, TulpDB, FpmaDB, lines);
    }
    // A failed write is reported, and the remaining modules are still logged.
    if (!AppendLog(file, lines)) ErrMsg("TQ27m_N4m1719_GxDB_Log - Cannot write file: " + file);
    if (verbose == 1) s.NewLine();
  }
}
