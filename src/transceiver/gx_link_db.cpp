/*
 * Reads and writes the link lanes' presets in each module's ID EEPROM, and holds the module loop
 * helpers that the other link files share. RdLaneRecord reads one lane's record at the address
 * GxPresetAddr gives. GxDbRdEeprMods runs it for both lanes of each taken module and sums the
 * fault levels; the all-modules read passes a mask with every bit set. The burn writes only those
 * lanes whose GpDB preset entry matches the requested preset.
 */
#include "transceiver/gx_link_db.h"

#include <string>

#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/id_eeprom_records.h"
#include "platform/io.h"
#include "transceiver/settings.h"

namespace {

constexpr int kDbGood = 10, kDbBad = 12, kDbPlain = 7;
// Preset 1's records; each further preset lies 128 bytes on.
constexpr int kPresetLane17 = 304, kPresetLane19 = 368, kPresetStep = 128;

// Reads one lane's record of the preset; its level (0 sound).
int RdLaneRecord(int sx, int module, int lane, int preset, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                 BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int quiet) {
  const int address = GxPresetAddr(lane, preset);
  // Size and version are passed by reference to the EEPROM routine, starting as the record's size
  // and version.
  int size = kGxDataSize, version = kGxRecordVersion, level = 0;
  TQ27m_BurnEepr_GxData(sx, kEeprRead, size, version, module, lane, GpDB, FdfeDB, TulpDB, FpmaDB, address, level);
  // The message shows the module index counted from 0, whereas the burn's line counts from 1.
  if (level != 0 && quiet != 1)
    ErrMsg("TQ27m_N4m1719_GxDB_RdEepr - nMod:" + Hex(uint32_t(module)) + " Lch:" + StrZ(lane, 2) +
           " Pres:" + Hex(uint32_t(preset)) + " Add:" + Hex(uint32_t(address) & 0xFFFF, 4) +
           "  ErrLev=" + StrT(level));
  return level;
}

void ColourPrint(int fg, const std::string& text) {
  plat::Scr().SetFg(fg);
  plat::Scr().Print(text);
}

}  // namespace

void GxDB::Clear() { GxDbDim(GpDB, FdfeDB, TulpDB, FpmaDB); }

// Both bits must be set: presence in gModAct and selection in the mask.
bool LinkModuleTaken(int module, int mask) { return (G.gModAct >> module & 1) && (mask >> module & 1); }

// Capped at kGxModules - 1, so a loop's module index stays inside the data base.
int LinkLastModule() { return G.gModMax < kGxModules ? G.gModMax : kGxModules - 1; }

int GxPresetAddr(int lane, int preset) {
  // Preset p of lane 17 is at 304 + (p - 1) x 128, so preset 2 gives 432, and lane 19's preset 2
  // gives 496. Any lane other than 17 takes lane 19's base.
  return (lane == 17 ? kPresetLane17 : kPresetLane19) + (preset - 1) * kPresetStep;
}

void GxDbRdEeprMods(int Sx, int moduleMask, int preset, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                    BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int quiet, int& errSum) {
  // The sum starts at 0 and counts both lanes of each taken module, whatever the lane masks say.
  errSum = 0;
  for (int m = 0; m <= LinkLastModule(); ++m) {
    if (!LinkModuleTaken(m, moduleMask)) continue;
    for (int lane : kLinkLanes)
      errSum += RdLaneRecord(LinkModSx(Sx, m), m, lane, preset, GpDB, FdfeDB, TulpDB, FpmaDB, quiet);
  }
}

void TQ27m_N4m1719_GxDB_RdEepr(int Sx, int preset, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                               BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int quiet, int& errSum) {
  // Mask -1 has every bit set, so every present module is read.
  GxDbRdEeprMods(Sx, -1, preset, GpDB, FdfeDB, TulpDB, FpmaDB, quiet, errSum);
}

void TQ27m_BurnGxDbAll(int Sx, const ModEnPat& pat, int preset, int mode, BArr3<int32_t>& GpDB,
                       BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int verbose,
                       int& errSum) {
  errSum = 0;
  plat::Screen& s = plat::Scr();
  for (int m = 0; m <= LinkLastModule(); ++m) {
    if (!LinkModuleTaken(m, pat[0] | pat[1])) continue;
    for (int lane : kLinkLanes) {
      if (!LaneTaken(pat, m, lane)) continue;
      if (verbose) s.Print("TQ27m_BurnEepr_GxData  nMod=" + Hex(uint32_t(m + 1)) + " Lch=" + StrZ(lane, 2) + "  ");
      // GpDB entry 3 names the preset the lane's record belongs to. level starts at 1, so a
      // mismatch adds 1 to the sum without touching the EEPROM.
      const int stored = GpDB(m, lane, 3);
      int level = 1;
      if (stored == preset) {
        int size = kGxDataSize, version = kGxRecordVersion;
        TQ27m_BurnEepr_GxData(LinkModSx(Sx, m), mode, size, version, m, lane, GpDB, FdfeDB, TulpDB, FpmaDB,
                              GxPresetAddr(lane, stored), level);
        if (verbose) ColourPrint(level == 0 ? kDbGood : kDbBad, level == 0 ? "OK" : "Error");
      } else if (verbose) {
        ColourPrint(kDbBad, "PresNbr missmatch");
      }
      if (verbose) s.NewLine();
      errSum += level;
      // Sets the colour back to grey after each lane's coloured result.
      s.SetFg(kDbPlain);
    }
  }
}
