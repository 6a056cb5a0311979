// The single steps that set a codec module's link lanes 17 and 19 up for 10G (Speed_Tulp
// 5: PLL and rate set 0, fixed PMA settings, no DFE) or 12.5G (7: set 1, the data base's
// PMA settings and DFE taps), and its UDP/IP stream cores for test traffic over them.
// Module loops and lane selection as gx_link_db.h says; each step reports its own faults
// on the error line and returns nothing. Verbose above 0 prints progress lines.
//
// The module's link configuration byte (GxLinkCfg, indirect register 61): the speed in
// bits 7-4 and the preset in bits 3-0 (0x50 at 10G, 0x70 + preset at 12.5G).
#pragma once
#include <cstdint>

#include "base/barray.h"
#include "transceiver/gx_link_db.h"
#include "transceiver/pma_presets.h"

// The PMA settings of every 10G lane: PO1 -8, PO2 0, PR1 0, PR2 0, VOD 28, DCG 5, ACG 11,
// VGA 2, TRM 2, HiR 0, BwE 1, SLR 5, BwO 3.
inline constexpr PmaSet kPma10G = {-8, 0, 0, 0, 28, 5, 11, 2, 2, 0, 1, 5, 3};
// Indirect registers of the link: the configuration byte and the SFP pass-through value.
inline constexpr int32_t kIndLinkCfg = 61, kIndSfpPass = 62;

// Both stream cores of each present module of the mask: core 1 as 192.168.0.11 and core 2
// as 192.168.0.12 (MAC addresses 3 and 4 of the module's ID EEPROM), each then streaming
// (stream 0) to the other; then 0x130 to the stream block at + 0x1400.
void TQ27m_N4m1719_IpIni(int Sx, int moduleMask);
// The genlock board's SFP speed bit (register 9 bit 5) and, per present module of the
// mask, both transmit PLLs and the rates of lanes 17 and 19 (each then calibrated). A
// speed other than 5 or 7: "TQ27m_N4m1719_Gx_Ini - Invalid Speed_Tulp: <speed>", nothing
// written.
void TQ27m_N4m1719_Gx_Ini(int Sx, int moduleMask, int speed, int verbose);
// The PMA settings of the selected lanes: at 10G kPma10G; at 12.5G entries 0 to 12 of the
// lane's FpmaDB, for a lane whose GpDB speed byte is 0x77 ("... - MOD<module + 1> LCH<lane>
// Speed Err Exp/Gp: 0x77/0x<byte>" stops the step at the first lane that is not). Another
// speed: "TQ27m_N4m1719_IniFpma - Invalid Speed_Tulp: <speed>", nothing written.
void TQ27m_N4m1719_IniFpma(int Sx, const ModEnPat& pat, int speed, BArr3<int32_t>& GpDB, BArr3<int32_t>& FpmaDB);
// The DFE of the selected lanes held at the FdfeDB taps (at 12.5G with a tap count not 0;
// otherwise off), then each lane calibrated.
void TQ27m_N4m1719_DfeSet(int Sx, const ModEnPat& pat, int speed, BArr3<int32_t>& FdfeDB, int verbose);
// A calibration of each selected lane.
void TQ27m_N4m1719_UsrCal(int Sx, const ModEnPat& pat, int verbose);
// The DFE of each selected lane adapting with its FdfeDB tap count (0: off), count times;
// the taps averaged (rounded, halves up) and, with store 1, kept in FdfeDB (register form)
// with the lane's GpDB stamped (preset, tools version).
void TQ27m_N4m1719_DfeIni(int Sx, const ModEnPat& pat, BArr3<int32_t>& GpDB, BArr3<int32_t>& FdfeDB, int preset,
                          int toolsVersion, int count, int store, int verbose);
