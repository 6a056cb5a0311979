// Single codec registers of 8, 16 and 32 bits, one codec tunnel exchange each. The module
// argument is the codec module the host processor addresses.
//
// A reply whose acknowledge is not 0 shows "<routine> - Bad DPRAM ACK!" on the error line
// and then waits for one more key; the caller is not told, and reads return the reply
// bytes as they came. The 32-bit routines serve N4M codec boards only (gEnN4M not 0).
#pragma once
#include <cstdint>
#include <string>

// 8-bit register (operation 10): on an N3M board the address goes in 2 bytes.
void WrCod(uint32_t address, int value, int module);
// 16-bit register (operation 8) from its two bytes, or from the low 16 bits of a value.
void WrCod16(uint32_t address, int low, int high, int module);
void WrCod16W(uint32_t address, int value, int module);
// 32-bit register (operation 19); on N3M "WrCod32 not available on N3M" and nothing sent.
void WrCod32(uint32_t address, int32_t value, int module);
// The 32-bit write to every module of the mask at once (through WrCmdNMM, 500 ms).
void WrCod32_BCast(uint32_t address, int32_t value, int mask);

// 8-bit register (operation 11) as two upper-case hexadecimal digits.
void RdCod(uint32_t address, std::string& result, int module);
// 16-bit register (operation 9): its two bytes, or four hexadecimal digits high first.
void RdCod16(uint32_t address, int& low, int& high, int module);
void RdCod16Hex(uint32_t address, std::string& result, int module);
// 32-bit register (operation 20); on N3M "RdCod32 not available on N3M", value unset.
void RdCod32(uint32_t address, int32_t& value, int module);
