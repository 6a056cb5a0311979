// The codec command frame and the codec tunnel: a frame for one codec module, carried by
// the host processor (host mailbox command 0x74) to the module and its reply frame back.
//
// CodCmdFrame: byte 0 the operation, byte 1 the acknowledge (sent as 0, or 0xFF by the
// multi-register, I2C and I/O board frames; the reply holds 0 when the module accepted
// the operation), bytes 2 and 3 = 1 and 0 for the register operations (parameters in the
// other frames), then the register address and the data, both low byte first. The
// address takes 2 bytes only in the 8- and 16-bit writes to an N3M codec board, 4 bytes
// everywhere else. Routines hold a frame in integers of which only the low byte travels.
#pragma once
#include <array>
#include <cstdint>
#include <span>

inline constexpr int kCodFrameLen = 32;
using CodCmdFrame = std::array<int32_t, kCodFrameLen>;

// Frame layout.
inline constexpr int kCodOp = 0;
inline constexpr int kCodAck = 1;
inline constexpr int kCodNoAckYet = 0xFF;  // the acknowledge byte as sent, before an answer
inline constexpr int kCodParam2 = 2;
inline constexpr int kCodParam3 = 3;
inline constexpr int kCodAddr = 4;

// Operations of the codec modules.
namespace CodOp {
inline constexpr int WrReg16 = 8;
inline constexpr int RdReg16 = 9;
inline constexpr int WrReg8 = 10;
inline constexpr int RdReg8 = 11;
inline constexpr int WrReg32 = 19;
inline constexpr int RdReg32 = 20;
inline constexpr int I2c = 21;
inline constexpr int Status = 31;
inline constexpr int IoBrdMgt = 33;
inline constexpr int CmdAllMod = 41;
inline constexpr int CmdDprv = 42;
inline constexpr int MultiReg = 46;
}  // namespace CodOp

// A register frame: zeroed, op, acknowledge 0, 1, 0, then the address in addrBytes bytes
// (2 or 4). Returns the index of the first data byte.
int CodFrameReg(CodCmdFrame& frame, int op, uint32_t address, int addrBytes);
// count bytes of value, low byte first, from index at.
void CodFramePut(CodCmdFrame& frame, int at, uint32_t value, int count);
// count bytes from index at, low byte first.
uint32_t CodFrameGet(const CodCmdFrame& frame, int at, int count);

// The longest frame the mailbox carries from byte 8 without reaching the host processor's
// reset byte.
inline constexpr int kCodTunnelMax = 0x7FFD - 8;

// One exchange with codec module `module`: the low bytes of the first bytesOut frame
// elements go out, and the first bytesBack elements take the reply, zero-extended. The
// host processor is waited for 300 ms with the status check when gEnQ3M is 1 or more,
// else 500 ms without it. The reply is copied whatever the wait gave (without a host
// board it is the request itself). Both counts are cut to 0..kCodTunnelMax and to what
// the frame holds.
void CodTunnelXfer(int module, int bytesOut, int bytesBack, std::span<int32_t> frame);
// The same with a byte buffer.
void CodTunnelXferB(int module, int bytesOut, int bytesBack, std::span<uint8_t> frame);
