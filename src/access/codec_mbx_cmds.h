// Register, byte-block, item-block and I2C commands of the codec modules over the
// codec-board mailbox. Each fills gVMbxReq (byte 1 = 0xFF), runs one exchange with the
// default wait (150000 ACK reads) on the module(s) VSelMod selected last, and takes its
// result from gVMbxRsp. Addresses go in 4 bytes, values low byte first.
//
// Counts are checked against what one request carries: a count out of range shows
// "<routine> - Count out of range: <count>" on the error line and nothing is sent.
// Elements a caller's array lacks go out as 0; reply bytes beyond it are dropped.
#pragma once
#include <cstdint>
#include <span>

// Command codes.
namespace VCmd {
inline constexpr int Wr16 = 8;
inline constexpr int Rd16 = 9;
inline constexpr int Wr8 = 10;
inline constexpr int Rd8 = 11;
inline constexpr int WrBytes = 12;
inline constexpr int RdBytes = 13;
inline constexpr int Version = 16;
inline constexpr int Wr32 = 19;
inline constexpr int Rd32 = 20;
inline constexpr int I2c = 21;
inline constexpr int Wr32Ext = 28;
inline constexpr int Rd32Ext = 29;
inline constexpr int Info = 33;
inline constexpr int File = 34;
inline constexpr int RbfSlots = 39;
inline constexpr int Blk = 46;
}  // namespace VCmd

// Bus address of module register offset 0 (commands 28 and 29).
inline constexpr uint32_t kVBusBase = 0xFF200000u;
// Largest counts: data bytes of one byte-block request, bytes of one item block, bytes
// each way of one I2C transfer (the slot holds 1024 bytes, the I2C data start at 16).
inline constexpr int kVBytesMax = 1016;
inline constexpr int kVBlkMax = 256;
inline constexpr int kVI2cMax = 1008;
// The status of an I2C transfer refused for its counts: nothing was sent.
inline constexpr int kVXferRefused = -1;

// Registers of 8, 16 and 32 bits.
int VRd8(uint32_t address);
int VRd16(uint32_t address);
void VWr8(uint32_t address, int value);
void VWr16(uint32_t address, int value);
// An offset above 0xFFFF (compared as a signed number) goes as bus address
// 0xFF200000 + offset with command 29 or 28; otherwise command 20 or 19.
uint32_t VRd32(int32_t offset);
void VWr32(int32_t offset, uint32_t value);
// The bus address as given (commands 29 and 28).
uint32_t VRd32Ext(uint32_t address);
void VWr32Ext(uint32_t address, uint32_t value);

// count bytes from consecutive byte addresses (commands 13 and 12), count 0 to 1016;
// the read fills bytes from index 0.
void VRdBytes(uint32_t address, int count, std::span<int32_t> bytes);
void VWrBytes(uint32_t address, int count, std::span<const int32_t> bytes);

// Item blocks (command 46): count bytes (1 to 256) moved in accesses of the width code
// (0 8-bit, 1 16-bit, 2 32-bit), the address advancing by step per access. The read
// fills data from index start on.
void VRdBlk(uint32_t address, int width, int count, int step, std::span<int32_t> data, int start);
void VWrBlk(uint32_t address, int width, int count, int step, std::span<const int32_t> data);
// Any count, in requests of at most 256 bytes; after each the address advances by the
// accesses made times the step (chunk × step / 4, / 2 or × 1 by width code, rounded to
// the nearest integer).
void VWrBlkLong(uint32_t address, int width, int count, int step, std::span<const int32_t> data);

// One I2C transaction (command 21) on a module bus: writeCount bytes from data, then
// readCount bytes back into data from index 0; status 0 when the device answered. The
// counts go as 16-bit fields (bytes 4-5 and 6-7), whose high bytes are 0 up to 255.
// Counts outside 0 to kVI2cMax are refused with a message and status kVXferRefused.
void VXfer(int bus, int device, int writeCount, int readCount, int& status, std::span<int32_t> data);
