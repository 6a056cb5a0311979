// The records behind the production record in a module ID EEPROM, each with its header
// (checksum of bytes 4 to size - 1, signature 0x1B514F4C, version, size; id_eeprom.h):
//   256 to 279  TempInfBlk 1, version 0xDA01;  280 to 303  TempInfBlk 2, version 0xDA02
//   304 to 815  eight GxDataBlk slots of 64 bytes (version 0xDB01)
//
// TempInfBlk, 24 bytes: 12 date stamp (4 bytes, seconds since 1970 of the local clock),
// 16 ambient temperature at calibration in 1/256 degree, 18, 20, 22 three temperature
// history codes (2 bytes each).
// GxDataBlk, 64 bytes: one lane of the transceiver data base, each byte the low 8 bits of
// an entry: 12-27 GpDB entries 0-15, 28-39 FdfeDB 0-11, 40-47 TulpDB 0-7, 48-63 FpmaDB
// 0-15 (entries 0 to 3 of FpmaDB are signed bytes).
//
// Modes of both routines: 0 read, 1 verify, 2 write, 3 write then verify. Status: in mode
// 0, 0 sound, +1 checksum wrong, +2 signature wrong; 1 after a verify that found
// differing bytes (counted on the error line); 5 an illegal transceiver record address.
#pragma once
#include <cstdint>

#include "base/barray.h"

enum EeprRecordMode { kEeprRead = 0, kEeprVerify = 1, kEeprWrite = 2, kEeprWriteVerify = 3 };

inline constexpr int kTempInfSize = 24;
inline constexpr int kGxDataSize = 64;
inline constexpr int kGxDataFirst = 304, kGxDataLast = 815;

// Modes 1 to 3 build the record from the arguments; mode 0 fills them from the EEPROM
// (a size above 255 reads as 255) and sets the status. Other modes leave the status as it
// was unless a verify finds differing bytes.
void TQ27m_BurnEepr_TempInf1(int Sx, int mode, int& size, int& version, int64_t& date, int& ambient, int& hist1,
                             int& hist2, int& hist3, int address, int& status);

// The record of (module, lane) of the four data bases, at an address from 304 to 815
// (another: "TQ27m_BurnEepr_GxData Illegal Base address: " and the address, status 5).
// Status 0 at entry. Mode 0 gives version and size, and copies a sound record into the
// data bases; each byte of a verify that differs is printed at the cursor as "RRRR-EEEE "
// (read, expected).
void TQ27m_BurnEepr_GxData(int Sx, int mode, int& size, int& version, int module, int lane, BArr3<int32_t>& GpDB,
                           BArr3<int32_t>& FdfeDB, BArr3<int32_t>& TulpDB, BArr3<int32_t>& FpmaDB, int address,
                           int& status);
