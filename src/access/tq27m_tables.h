// The transceiver register map of an FPGA module and the two transceiver tables the
// program loads once at start-up.
//
// GxRegMap: the lane reconfiguration registers sit at gGxBase (register word w of the
// selected lane at gGxBase + 4 × w); the module's transceiver control registers follow
// from gGxBase + 0x1000. gGxBase is 0x40000 for the QSFP board's selector path (5),
// else 0.
#pragma once
#include <cstdint>

// Offsets of the transceiver control registers from gGxBase.
inline constexpr int kGxBase5 = 0x40000;
inline constexpr int kGxCfgOff = 0x1000;       // channel select; bit 6 read = busy
inline constexpr int kGxBuildTimeOff = 0x100C;  // hours, minutes, seconds in BCD
inline constexpr int kGxBuildDateOff = 0x1010;  // day, month, four-digit year in BCD
inline constexpr int kGxIpCtlOff = 0x1034;
inline constexpr int kGxCalMaskTxOff = 0x1054;
inline constexpr int kGxCalMaskRxOff = 0x1058;
// The same register as the module's long temperature log (an entry index written, its
// code read back).
inline constexpr int kGxTempLogOff = 0x1058;
inline constexpr int kGxTempHistOff = 0x1060;
inline constexpr int kGxTempOff = 0x1068;
inline constexpr int kGxIndWinOff = 0x10C0;
inline constexpr int kGxIpCore0Off = 0x1300;
inline constexpr int kGxIpCore1Off = 0x1340;
// Lane register words the reconfiguration window holds (0 to 511).
inline constexpr int kGxLaneWords = 512;

// Entries of one rate profile, and the profiles.
inline constexpr int kRateEntries = 24;
inline constexpr int kRateProfiles = 5;

// The eye-monitor phase code of horizontal step i (1 to 128).
int OdiPhaseCode(int step);
// Entry e (0 to 23) of rate profile p (0 to 4): register word in bits 27-16, mask in
// bits 15-8, value in bits 7-0.
uint32_t RateProfileEntry(int profile, int entry);

// gGxBase from the selector's path and every address of the map from it.
void TQ27m_SetGxRegMap(int Sx);
// Fill gOdiPhaseTab (1..128) and gRateProfile (profile, field, entry) with the fields
// word, mask and value.
void TQ27m_LoadOdiPhaseTab();
void TQ27m_LoadRateProfiles();
