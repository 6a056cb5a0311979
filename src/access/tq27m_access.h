// FPGA module registers and memory by selector: one register of 8 or 32 bits along the
// road the selector names, the masked write of the transceiver registers with its busy
// wait, the UDP batch post and the memory-block transfers.
//
// Offsets are module register offsets. The host mailbox (path 1) and UDP (path 3) reach
// them as the module bus address 0xFF200000 + offset; the codec-board mailbox (path 0)
// and the codec tunnel (path 2) take them as they are. Each access selects its road
// first (codec-board select and module for paths 0 to 2, UDP routing for path 3).
// A selector the routines do not serve is refused with "<routine> - Invalid value for
// Sx: 0x" and Sx; a refused read leaves its output unchanged.
#pragma once
#include <cstdint>
#include <span>

// Module bus address of register offset 0.
inline constexpr uint32_t kTq27mBusBase = 0xFF200000u;
// Reads of the transceiver busy flag before a masked write gives up.
inline constexpr int kGxBusyReads = 3000;
inline constexpr int kGxBusyBit = 0x40;

void Tq27m_Wr(int Sx, int32_t offset, int byte);
void Tq27m_Rd(int Sx, int32_t offset, int& byte);
void Tq27m_Wr32(int Sx, int32_t offset, int32_t value);
void Tq27m_Rd32(int Sx, int32_t offset, int32_t& value);
void Tq27m_Rd32(int Sx, int32_t offset, uint32_t& value);
// No road serves 16-bit accesses: always refused.
void Tq27m_Wr16(int Sx, int32_t offset, int value);
void Tq27m_Rd16(int Sx, int32_t offset, int& value);

// Read, merge (the mask's bits from value, the others kept), write back; then the busy
// wait on bit 6 of GxCfgReg, at most 3000 reads: still busy shows "TimeOut
// TQ27m_RdWr32 - Rd @GxCfgReg=0x" and the last byte (the write has been made).
void TQ27m_RdWr32(int Sx, int32_t offset, int32_t mask, int32_t value);
// The busy wait alone: the busy bit of the last read, 0 when the wait ended in time.
int TQ27m_WaitGxCfg(int Sx);

// Posts the UDP batch built since gUdpBatchStart (path 3 only). The result of the
// exchange (UPostRwMultiple: the reply length when one came); -1 for a refused selector.
int TQ27m_PostRwMultiple(int Sx);

// Module memory in 32-bit words at a word address, paths 1 (host picture memory moves)
// and 3 (UDP DDR commands). Path 1 moves bursts of 32 words, as many per command as the
// mailbox holds; a range that starts or ends inside a burst is moved all the same (for a
// write the burst is read first, so that its other words stay). On path 3 the module
// holds the words byte-reversed; words of a chunk that got no reply are left as they
// were. The caller's words are never changed by a write.
void TQ27m_RdDDR(int Sx, int64_t address, std::span<int32_t> words, int count);
void TQ27m_WrDDR(int Sx, int64_t address, std::span<const int32_t> words, int count);
