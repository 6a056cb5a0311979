// The temperature sensor of an FPGA module and its start-up history: sensor codes turned
// into temperatures, the one-point calibration of the module ID EEPROM's temperature
// record, and the fixed-width texts every temperature screen shows.
//
// Values: a sensor code is 0 to 1023, 0 meaning no reading. Whole degrees C carry the
// marks -999 (no data) and -99 (a history entry without a consistent reading). Fine
// temperatures are in 1/256 degree C with the marks -16384 (no history at all) and -8192
// (this history point has no reading). The calibration pair: TempRef, the ambient
// temperature at calibration (1/256 degree), and TempCal, the sensor code at the
// module's start extrapolated from its history, times 256; both 0 means uncalibrated.
//
// Registers, 32-bit, through the selector's road (Sx) at the transceiver block of the
// register map set last (TQ27m_SetGxRegMap):
//   + 0x1068  the sensor: the whole word is the code
//   + 0x1060  the history: write an entry index (0 or 1), then read the entry's word:
//             bits 9-0 first code, 15-12 the index echoed, 25-16 second code, 31-28 valid
//             (0 no history, 1 present). Entry 0 holds Temp0 and Temp3S, entry 1 Temp8S
//             and Temp16S: codes the module took at its start and 3, 8 and 16 s later.
//   + 0x1058  the long log: write an entry index 0 to 2047, then read its code.
// The routines show no messages of their own: the road reports its faults, and whatever
// was read is used.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kTempNoData = -999, kTempNoEntry = -99;
inline constexpr int kTempNoHistory = -16384, kTempNoPoint = -8192;

// Whole degrees of a code: ((code x 693 + 512) >> 10) - 265; code 0 gives -999.
int TempFromCode(int code);
// TempRef minus the sensor's reading at the module's start, in 1/256 degree; 0 when
// either member of the pair is 0.
int TempCalOfs(int TempRef, int TempCal);
// The fine temperature of a code with the pair's offset (code 0 is not special here).
int TempCalFromCode(int code, int TempRef, int TempCal);
// TempCal from the first two history codes: the start code extrapolated back, x 256.
int TempCalCompute(int temp0, int temp3s);

// Exactly 2 characters: "??" no data, "ER" no consistent reading, "LL" below -9, "HH"
// above 99, else the zero-padded value ("07", "-5").
std::string TempStr2(int degrees);
// Exactly 4 characters: "Err " no history, "????" no reading, "LLLL" below zero, "25.3";
// 100.0 to 199.9 degrees with "!" for the point ("05!3"); "EE.E" from 200 degrees.
std::string TempCalStr(int fine);
// The calibration offset as "+06.5", or "XXXXX" when the module is not calibrated.
std::string TempCalOfsStr(int TempRef, int TempCal);
// " dd/mm/yy hh:mm Ta=24.0 THist=19.3 23.3 26.2" of a temperature record's fields.
std::string TQ27m_TempInfoStr(int64_t date, int TempRef, int hist1, int hist2, int hist3);

// The calibration pair from the module's temperature record at the EEPROM address: ok 1
// when the record reads sound and its size and version tag are those expected; else
// all three are 0. Every caller passes the primary record: 0xDA01, 24, 256.
void TQ27m_GetTempCal(int Sx, int version, int size, int address, int& TempRef, int& TempCal, int& ok);

// The sensor in whole degrees.
void TQ27m_RdTemp(int Sx, int& temp);
// The sensor calibrated: whole degrees (nearest, halves up) and its TempCalStr text.
void TQ27m_RdTempCalStr(int Sx, int TempRef, int TempCal, int& temp, std::string& text);
// Entry index of the long log: its code and whole degrees.
void TQ27m_RdTempHist(int Sx, int index, int& temp, int& code);
// One history entry split into its fields; returns the echo.
int TQ27m_RdTempHistEntry(int Sx, int entry, int& code1, int& code2, int& valid, int& echo);
// The four history codes, each entry read up to 5 times until its echo matches (codes 0
// when it never does); valid is the valid field of the last read; mask has bit 0 for a
// non-zero Temp0 up to bit 3 for Temp16S. Entry 0 reading valid 0: all 0.
void TQ27m_RdTempHistSafe(int Sx, int& temp0, int& temp3s, int& temp8s, int& temp16s, int& valid, int& mask);
// The four history points in whole degrees and as "19.26.33.40" (each entry read once:
// an echo that does not match gives -99, "ER"); without a history all four are -999 and
// the text is "No Temp Log".
void TQ27m_TempLogStr(int Sx, int& t0, int& t3s, int& t8s, int& t16s, std::string& text);
// The same calibrated, from the safe read: four fine values and "19.3 23.3 26.2 33.0"
// (a point without reading -8192, "????"); without a history -16384 and "No Temp Log".
void TQ27m_TempLogCalStr(int Sx, int TempRef, int TempCal, int& t0, int& t3s, int& t8s, int& t16s,
                         std::string& text);
