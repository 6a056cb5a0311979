// The module-DPRAM register queue: register writes into the DPRAMs of the codec modules,
// gathered in G.gMDprvBuf (4096 byte entries) and sent to the host processor as one
// command (code 0xA9), which carries them out.
//
// An entry group is one write: the address word low byte first (bits 10-0 register,
// 13-11 lane of the selector or 7 for every module, 15-14 the DPRAM), then the count
// (bits 5-0) with bit 2 of the selector in bit 7, then the data bytes.
//
// The register writers take the send mode first, then the selector and the DPRAM
// (-1 each: all). Send mode 4 only appends; any other mode empties the queue, appends
// and sends it with SndMDprvCmd in that mode. The queue stays as sent until the next
// writer empties it.
#pragma once
#include <cstdint>
#include <span>

inline constexpr int kMDprvQueueSize = 4096;
// Number of entries in the queue; 0 empties it.
extern int gMDprvQLen;

// Appends one entry group per DPRAM of the range (0 to gNmmNbrDpr - 1 for a negative
// DPRAM). A group that would leave the length above 4096 (the entries the queue holds)
// is not appended and shows "WrMDprvDat: Too late, Idx overflow! " with that length; a
// count above 63, which the count field cannot hold, is refused ("WrMDprvDat - Count out
// of range: ").
void WrMDprvDat(int selector, int dpram, int reg, int count, std::span<const int32_t> data);
// Sends the queue. Mode 0 sends it with flag 0, other modes with 1; mode 2 first waits
// for the previous queue to be executed, mode 3 afterwards.
void SndMDprvCmd(int mode);
// Asks the host processor whether the last queue has been executed, up to
// kMDprvStatusRequests times 1 ms apart; then "WrMDprvCmd - Check Cmd Complete TimeOut"
// and a key.
inline constexpr int kMDprvStatusRequests = 41;
void WrMDprvCmd();

// Register writers (register: bytes).
// gMixEffect = m; 24: m low, m high | (gSelMvpOut bit 0) << 6, n low, n high; 30: c0,
// c1; 1008: d0, d1, d2.
void WrMDprvRegs3(int mode, int selector, int dpram, int m, int n, int c0, int c1, int d0, int d1, int d2);
// 12: a (2 bytes); 1016: b (2 bytes); 28: c.
void WrMDprvRegs3b(int mode, int selector, int dpram, int a, int b, int c);
// 24: (value & 0xBFFF) | (flag bit 0) << 14, 2 bytes.
void WrMDprvReg24(int mode, int selector, int dpram, int value, int flag);
// 16: a (2 bytes); 6: b (2 bytes).
void WrMDprvRegs2(int mode, int selector, int dpram, int a, int b);
void WrMDprv8(int mode, int selector, int dpram, int reg, int b0);
void WrMDprv16(int mode, int selector, int dpram, int reg, int b0, int b1);
void WrMDprv24(int mode, int selector, int dpram, int reg, int b0, int b1, int b2);
void WrMDprv32(int mode, int selector, int dpram, int reg, int b0, int b1, int b2, int b3);

// The queue empty (program start).
void ResetMDprvQueue();
