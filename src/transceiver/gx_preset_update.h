// The transceiver data base against the hardware on both ends of the link lanes: the SDI
// I/O board channels that face the lanes (lane 17 channel 2, lane 19 channel 3), a ".gxc"
// configuration file applied and kept as a preset, and a stored preset brought up to
// what the hardware holds after tuning. Module loops as gx_link_db.h says; only modules
// with an SDI I/O board (gTulpPresence) take part.
#pragma once
#include <cstdint>

#include "base/barray.h"
#include "transceiver/gx_link_db.h"

// Per module: at 12.5G first each selected lane's channel parameters (the speed byte
// 0x77, then its TulpDB entries 0 to 7; a lane whose GpDB speed byte is not 0x77 shows
// "Zulp_2U2S_GXDB_IPini - MOD<module + 1> LCH<lane> Speed Err Exp/Gp: 0x77/0x<byte>" and
// stops the set-up for this module and all later ones); then channels 2 and 3 to the
// speed and channels 0 and 1 to rate 0; then linkCfg to indirect register 61.
void Zulp_2U2S_GXDB_IPini(int Sx, const ModEnPat& pat, int speed, BArr3<int32_t>& GpDB, BArr3<int32_t>& TulpDB,
                          int linkCfg);
// Lets the operator choose a ".gxc" file in the program folder (F1 switches the preset
// between 1 and 2, Esc leaves), applies it at 12.5G to the FPGA and the SDI I/O boards
// (configuration byte 0x74), trains the DFE and stores the result in its own data base;
// on confirmation writes the preset to the EEPROMs in the write mode (1 verify, 2 write,
// 3 write then verify, also recorded as the tools version).
void Zulp_SelGxcCfg(int Sx, const ModEnPat& pat, int& preset, int mode);
// Reads the stored preset of the modules of the lane masks (only those: another module
// may hold none) and compares each selected lane with the DFE, SDI I/O board channel and
// PMA settings the hardware holds, shows "-" (equal), "X" (differs: the hardware's value
// is taken) or "?" (an adaptive CTLE, not compared) per value, and on confirmation writes
// the lanes that differ back as the preset (tools id 2). errSum: the fault levels of the
// read or of the writes.
void Zulp_N4mIP_HUpd_GXDB(int Sx, const ModEnPat& pat, int preset, int toolsVersion, BArr3<int32_t>& GpDB,
                          BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int& errSum);
