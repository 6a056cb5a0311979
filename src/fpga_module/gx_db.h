// The transceiver data base GxDB and its configuration files (".gxc").
//
// GxDB: four arrays of 32-bit entries indexed by codec module (0 to 7), link lane (0 to
// 23) and entry, one lane of all four being the GxDataBlk record of the module ID EEPROM
// (id_eeprom_records.h): GpDB 16 entries (lane, link speeds, configuration id, preset,
// date stamp, temperature code, FPGA and tools ids, module, spare), FdfeDB 12 (DFE tap
// count and taps), TulpDB 8 (the SDI I/O board's equaliser and driver, receive side 0-3
// and transmit side 4-7), FpmaDB 16 (the FPGA's PMA settings). Callers own them, and may
// keep several sets.
//
// A configuration file: first line "#GXData_V0"; then per line, before any "'" comment,
// "#LCH <lanes>" (0 to 23, as "17,19" or "0-23"; at start all), "#MOD <modules>" (1 to 8;
// at start all) or "<name> = <value>", the value decimal or hexadecimal after "0X",
// stored into the reader's scratch tables for every selected module and lane. The names:
// "GP_" with RX_LNK_SPEED, TX_LNK_SPEED, TULP_CFG_ID, RBF_ID_MAJ, RBF_ID_MIN, TOOLS_ID,
// TOOLS_VERSION, SPARE1 (variables 1 to 8); "TULP_" with RX_ and TX_ CLTE, LIMITING, VOD,
// EMPH, SPARE1, SPARE2 (1 to 12); "FPGA_" with DFE_NTAP, TX_EMPH_PO1, TX_EMPH_PO2,
// TX_EMPH_PR1, TX_EMPH_PR2, TX_VOD, RX_DCG, RX_ACG, RX_VGA, RX_TRM, RX_HIR, RX_BW_EQ,
// TX_SLR, RX_BW_ODI, SPARE1 to SPARE3 (1 to 17).
//
// A module of a loop is reached by the selector (Sx AND 0xF2) OR module x 256.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/barray.h"

inline constexpr int kGxModules = 8, kGxLanes = 24;
inline constexpr int kGpEntries = 16, kFdfeEntries = 12, kTulpEntries = 8, kFpmaEntries = 16;
// Variables of the three groups of a configuration file.
inline constexpr int kGxcGpVars = 8, kGxcTulpVars = 12, kGxcFpgaVars = 17;

// Status of a file read: good, a line without a known name or "=" (reading went on), a
// bad "#LCH" or "#MOD" list (reading stopped), no header (or no file).
enum GxcStatus { kGxcGood = 0, kGxcBadLine = 1, kGxcBadList = 2, kGxcNoHeader = 3 };

// The four data bases dimensioned (module, lane, entry), every entry 0.
void GxDbDim(BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB);
// Scratch tables of the reader dimensioned (module, lane, variable from 1), every entry 0.
void GxcVarDim(BArr3<int32_t>& gp, BArr3<int32_t>& tulp, BArr3<int32_t>& fpga);

// Reads a configuration file into the scratch tables; keep 1 adds to what they hold, any
// other value clears them first. Each fault is shown on the error line (naming the file
// and line) and given in status.
void TQ27m_GXC_File_NxVar(const std::string& fileName, int keep, BArr3<int32_t>& gp, BArr3<int32_t>& tulp,
                          BArr3<int32_t>& fpga, int& status);
// The same on the lines of a file already read (no lines: no header); the name is only
// shown.
void GxcReadLines(const std::string& fileName, const std::vector<std::string>& lines, int keep, BArr3<int32_t>& gp,
                  BArr3<int32_t>& tulp, BArr3<int32_t>& fpga, int& status);

// Reads the file into the reader's own scratch tables and, when it is good, builds the
// data base of every present module (gModAct) of the mask (bit m for module m): the file's
// values, the preset, the date stamp of now and the module's sensor code. A file with a
// fault leaves the data base as it was.
void TQ27m_GXC_ReadFile(int Sx, const std::string& fileName, int preset, int moduleMask, BArr3<int32_t>& GpDB,
                        BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int& status);
// Stamps one lane of a present module: lane, preset, date of now, the module's sensor
// code, tools version and module; the other entries stay.
void TQ27m_GxDbGpSet(int Sx, int module, int lane, BArr3<int32_t>& GpDB, int preset, int toolsVersion);

// The header and value line of one part of one lane. The GpDB line shows the stamp's
// temperature calibrated by the module's temperature record; without one (or without
// the module) it says so on the error line and shows "....".
void TQ27m_GXC_Gp_Str(int Sx, int module, int lane, BArr3<int32_t>& GpDB, std::string& header, std::string& line);
void GxDbFdfeStr(int module, int lane, BArr3<int32_t>& FdfeDB, std::string& header, std::string& line);
void GxDbTulpStr(int module, int lane, BArr3<int32_t>& TulpDB, std::string& header, std::string& line);
void GxDbFpmaStr(int module, int lane, BArr3<int32_t>& FpmaDB, std::string& header, std::string& line);

// Switches the IP stream cores of every present module of the mask: the enable value to
// the core control register and to indirect register 62; a non-zero one then brings up
// core 1 (node 1) and core 2 (node 2).
void TQ27m_IpCoreIniAll(int Sx, int moduleMask, int enable);
