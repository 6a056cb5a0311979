// The transceiver data base of the codec modules' link lanes 17 and 19 (GxDB) and its
// presets in the module ID EEPROMs: read a preset into a data base, write or verify the
// selected lanes' records, append a log of them, and the dump screen.
//
// GxDB: four parts of byte values by module (0 to 7) and lane (0 to 23), of which only
// lanes 17 and 19 are used (gx_db.h of the FPGA module tools names the entries): GpDB the
// lane's general record (entry 1 the link speed, 0x77 = 12.5G both ways; entry 3 the
// preset), FdfeDB the DFE tap count and taps, TulpDB the SDI I/O board channel's settings,
// FpmaDB the PMA settings. Each user keeps a data base of its own for the whole run.
//
// Presets 1 to 4 of a lane lie in the ID EEPROM as 64-byte records (version 0xDB01) at
// preset x 128 + 176 (lane 17) and preset x 128 + 240 (lane 19). Fault levels of a record:
// 1 checksum wrong, 2 signature wrong, 3 both, 5 an address outside the preset area.
//
// ModEnPat: the module masks of lane 17 (element 0) and lane 19 (element 1), bit n for
// codec module n. A loop takes module n (0 to gModMax) when it is present (gModAct) and in
// the union of both masks, and a lane of it when n is in that lane's mask; it reaches the
// module by the selector (Sx AND 0xF2) OR n x 256.
#pragma once
#include <array>
#include <cstdint>

#include "base/barray.h"

using ModEnPat = std::array<int32_t, 2>;

inline constexpr std::array<int, 2> kLinkLanes = {17, 19};
// Link speeds (Speed_Tulp) the link lanes run at.
inline constexpr int kSpeed10G = 5, kSpeed12G5 = 7;
inline constexpr int kGxRecordVersion = 0xDB01;

struct GxDB {
  BArr3<int32_t> GpDB, FdfeDB, TulpDB, FpmaDB;
  GxDB() { Clear(); }
  // Every entry back to 0.
  void Clear();
};

// The selector of module n of a loop, and whether the loop takes it.
inline int LinkModSx(int Sx, int module) { return (Sx & 0xF2) | module << 8; }
bool LinkModuleTaken(int module, int mask);
// The highest module a loop visits: gModMax, within the data base.
int LinkLastModule();
// Index 0 (lane 17) or 1 (lane 19) of ModEnPat; whether the lane of the module is selected.
inline int LaneIndex(int lane) { return lane == 17 ? 0 : 1; }
inline bool LaneTaken(const ModEnPat& pat, int module, int lane) { return pat[size_t(LaneIndex(lane))] >> module & 1; }
// The EEPROM address of a preset of a lane.
int GxPresetAddr(int lane, int preset);

// Reads the preset of lanes 17 and 19 of every present module into the data base; a
// sound record fills the lane's four parts, a faulty one leaves them and adds its level
// to the sum (which starts at 0), shown unless quiet: "TQ27m_N4m1719_GxDB_RdEepr - nMod:"
// module " Lch:" lane " Pres:" preset " Add:" address "  ErrLev=" level.
void TQ27m_N4m1719_GxDB_RdEepr(int Sx, int preset, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                               BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int quiet, int& errSum);
// The same for the modules of a mask only.
void GxDbRdEeprMods(int Sx, int moduleMask, int preset, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                    BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int quiet, int& errSum);

// Writes (mode 2), verifies (1) or writes and verifies (3) the selected lanes' records of
// the preset. A lane's record goes to the address of the preset its own GpDB names; a
// lane whose GpDB names another preset is not written and fails with level 1 ("PresNbr
// missmatch"). The levels add up in the sum (which starts at 0). Verbose prints a line
// per lane.
void TQ27m_BurnGxDbAll(int Sx, const ModEnPat& pat, int preset, int mode, BArr3<int32_t>& GpDB,
                       BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int verbose,
                       int& errSum);

// Appends to "TQ27n_<serial>_GXC.log" in the program folder of each present module of the
// mask: the title, date and time, then per preset the four views of lanes 17 and 19 or
// its read failure. Preset selector 0: presets 1 and 2 from the EEPROM; 1 or 2: that
// preset; any other: the data base as it is (the selector becomes -1). The presets are
// read into the data base, quiet; failures counts the presets that did not read (from
// 0). A module without a sound info block (serial number) is reported and skipped.
void TQ27m_N4m1719_GxDB_Log(int Sx, int moduleMask, int& presetSel, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                            BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int verbose, int& failures);

// The dump screen "GxDB Dump for N4M LCH17 & LCH19" until Q or Esc: view 0 GpDB, 1 FdfeDB,
// 2 TulpDB, 3 FpmaDB of every present module (keys G, D, S, P), 4 all four of one module
// (F1 to F8 a present module). Module and view stay as the operator left them.
void TQ27m_GxDbDump(int Sx, int& module, int& view, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB,
                    BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB);
