// The GS12141 equalisers and GS12181 cable drivers of a GS board: up to four chips on one
// SPI chain behind the board's PIC, reached in its debug mode (the caller opens it)
// through the ESC 0x0E exchange of the PIC bridge (sdi_bridge.h), on either serial layer.
//
// A command word is 6 bytes:
//   0  bit 7 read (0 write), bit 6 broadcast (every unit), bit 5 = 1, bit 4 = 0,
//      bits 3-0 unit address bits 4-1
//   1  bit 7 unit address bit 0, bits 6-0 register address bits 22-16
//   2  register address bits 15-8       3  register address bits 7-0
//   4  data bits 15-8                   5  data bits 7-0 (0 for a read)
// The chain answers 6 bytes: the first four echo the word, bytes 4 and 5 are the
// register's value, high byte first. Only the low 5 bits of the unit, 23 bits of the
// register address and 16 bits of the data are sent.
//
// G.gGsSpiTrace, for both layers: 0 quiet; 1 every word is printed with the bytes
// waiting in the receive FIFO before and after it ("DW: " and "DR: " lines) and a key
// is awaited; 2 only a word whose answer does not echo it or leaves bytes behind in the
// FIFO is printed ("DW/DR Match not OK" for the echo), then a key is awaited.
//
// After a reset of the chips (a broadcast write of 0xAD00 to register 0x7F of unit 0)
// every chip answers unit 0 until GS_SetUnitAdd gives them units 1 to 4.
#pragma once
#include <string>

#include "pic/sdi_link.h"

inline constexpr int kGsResetReg = 0x7F, kGsResetData = 0xAD00;
// Addresses at or above this one are read-only registers (and the "_" group).
inline constexpr int kGsFirstReadOnly = 0x80;

// Written once for both layers. GsSpiCmd returns bytes 4 and 5 of the answer.
int GsSpiCmd(const SdiLink& link, int read, int broadcast, int unit, int reg, int data);
// Register 0 of unit 0, without broadcast, is written 0x4000, then 1, 2, 3 and 4, with
// the trace off (and then as it was).
void GsSetUnitAdd(const SdiLink& link);
// Writes the entries of a register set below kGsFirstReadOnly into the unit, in order.
void GsWrRegSet(const SdiLink& link, int set, int unit);
// Set set becomes the reference set 0's names and addresses with the unit's values, and
// takes the name given.
void GsRdRegSet(const SdiLink& link, const std::string& name, int set, int unit);
// Every line that starts with "Word" (after leading blanks; three words separated by
// blanks, commas or tabs: a name, a register address and data, both hexadecimal) shows
// its name at row 1, column 60 and is written to every unit (unit 0, broadcast). A file
// that cannot be read sends nothing.
void GsLdWordFile(const SdiLink& link, const std::string& path);

// The Zulp layer (by selector) and the Tulp layer (on G.gTulpCh).
int Zulp_GS_SPI_Cmd(int Sx, int read, int broadcast, int unit, int reg, int data, int& result);
void Zulp_GS_SetUnitAdd(int Sx);
void Zulp_GS_WrRegSet(int Sx, int set, int unit);
void Zulp_GS_RdRegSet(int Sx, const std::string& name, int set, int unit);
void Zulp_GS_LdWordFile(int Sx, const std::string& path);
int Tulp_GS_SPI_Cmd(int read, int broadcast, int unit, int reg, int data, int& result);
void Tulp_GS_SetUnitAdd();
void Tulp_GS_WrRegSet(int set, int unit);
void Tulp_GS_RdRegSet(const std::string& name, int set, int unit);
void Tulp_GS_LdWordFile(const std::string& path);
