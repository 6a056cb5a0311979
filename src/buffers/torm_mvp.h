// The MVP block of a generation-3 codec module: its TORM control blocks (32-bit registers
// and a memory per codec channel) and its DDR memory, both reached only through a window
// of 16-bit codec registers at M = gN3mAMvp with indirect address and data registers;
// and the inspection screens built on them: the control block register dump, the log
// capture of the control block memory, and the DDR viewer.
//
// Page: channel + 1 selects the channel's control block; page + 4 its burst mode, in
// which M + 10 reads give two dropped halves and then 32 words from the address.
#pragma once
#include <cstdio>
#include <string>

// Window registers, relative to gN3mAMvp.
inline constexpr int kMvpAddrHigh = 8, kMvpAddrLow = 9, kMvpData = 10, kMvpReadData = 11, kMvpIrq = 12,
                     kMvpDdrHigh = 16, kMvpDdrLow = 17, kMvpDdrCtl = 18, kMvpDdrData = 19;
// The DDR is read in units of 128 bytes; the first unit of the viewer's last screen.
inline constexpr int kMvpUnitBytes = 128;
inline constexpr int kMvpLastScreenUnit = 0x3FFFFC;

// The indirect address: M + 8 := address bits 23-16 and the page (+ 4 with the burst
// flag 1) in bits 15-8, M + 9 := address bits 15-0.
void TormSetAddr(int& page, int& address, int& burst, int& module);
// One 32-bit control block word: two dropped reads of M + 10, then M + 11 twice, bits
// 31-16 first.
void TormRd32(int& page, int& address, int& value, int& module);
// M + 10 := bits 31-16, then bits 15-0.
void TormWr32(int& page, int& address, int& value, int& module);
// Starts a DDR read at the unit address: the control reset, the address, the start, at
// most 101 polls of the ready bit (silent when it stays 0) and one dropped data read.
// The caller then takes the stream from M + 19, 128 bytes a unit.
void MvpDdrRdStart(int& unitAddress, int& module);
// Writes count bursts of the control block memory from the address to the open text
// file: a heading line, then 4 lines of 32 bytes a burst; the address runs on by 32 a
// line. After each burst one look at the keyboard: F10 closes the file and ends the
// program (QuitPrg), any other key is dropped.
void TormBurstDump(int& page, int& address, int& count, int& module, std::FILE*& file);

// The live register dump of a channel's control block; the generation-3 debug menu
// passes channel 0 and "Dump MVP Torm Reg". Runs until Esc.
void TormCtlRegDump(int& channel, std::string& title, int& module);
// The log capture "LogMvp_M<m>_C<c>.txt" (replaced) in the current folder.
void TormLogMenu(int& channel, int& module);

// The DDR viewer: 4 units of 128 bytes a screen from the unit address (0 to 0x3FFFFC),
// the 2- and 3-byte searches and the binary save. Both arguments keep their last values.
void MvpDdrDump(int& unitAddress, int& module);
// The save's stream: one read start at the first unit, then 128 bytes a unit to the last
// (inclusive; none when it lies below the first), each unit's address shown at row 1,
// column 70.
void MvpDdrToFile(int& first, int last, int& module, std::FILE* file);
