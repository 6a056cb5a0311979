// Host mailbox commands on the codec channels: the channel data areas of the codec
// modules (read and written in blocks of 32 bytes), the channel tables, the output
// control, the interpolation mode and the channel configuration of the boot. Each is one
// command with the 100 ms wait and the status check.
#pragma once
#include <cstdint>
#include <span>

// Channel indexes of the channel-table and playback commands: the module in the low
// bits, the channel above it (from bit 4, or from bit 7 for the record tables).
constexpr int ChanIndex16(int module, int channel) { return channel * 16 | module; }
constexpr int ChanIndex128(int module, int channel) { return channel * 128 | module; }

// Channel data area: an area address a is block a / 32, offset a mod 32.
// Writes the low bytes of the first count elements of data at the area address (code
// 0x52). The count travels in one byte: counts outside 0 to 255 are refused
// ("WrChBlock - Count out of range: ") and nothing is sent.
void WrChBlock(int module, int address, std::span<const int32_t> data, int count);
// Reads one block of 32 bytes (code 0x55) into data elements start to start + 31 (only
// those the array has).
void RdChBlock32(int module, int block, std::span<int32_t> data, int start);
// The byte at one area address.
void RdChBlock(int module, int address, int& value);
// Writes one byte at the area address of modules first to last: the value, or for -1
// the byte there minus 1, for -2 plus 1 (both within 0 to 255).
void SetCodDprByte(int firstModule, int lastModule, int address, int value);
// Reads the codec configuration bytes of module gMod0 (block 31: gCodExtReg,
// gCodMpgReg, gCod3E3Reg and the modes bit 5 of the first implies; block 0:
// gCodVancReg).
void RdCodCfgRegs();

// Channel tables of 64 entries. The read (code 0xA2, codec form) gives 8 bytes of each
// entry to the first table and 4 bytes to the second, in entry order; the write (code
// 0xA4) sends the low bytes of the first 512 elements (0 for those the array lacks).
void RdChTable(int module, int channel, int tableIndex, std::span<int32_t> first, std::span<int32_t> second);
void WrChTable(int module, int channel, int tableIndex, std::span<const int32_t> table);

// Output control of a channel (code 0xA3): the 16-bit value goes high byte first.
void SetOutCtrl(int channel, int value);
// Interpolation mode (code 0xA7).
void SetInterpMode(int mode);
// Channel configuration (code 0xAA): field-rate flag, and the line flag + 2 in SD mode
// (gHdMd 0). The extended form adds a byte per channel: bit 7 set for a channel whose
// flag has bit 0 clear.
void CodChCfg(int fieldRate, int lineFlag);
void CodChCfgEx(int fieldRate, int lineFlag, std::span<const int32_t> channelFlags);
