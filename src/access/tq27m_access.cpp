/*
 * Each access looks up the selector's road through SxRoadFor and calls its entry, so a refused
 * selector or a missing entry prints one message and does nothing. The masked write and the busy
 * wait are built on these reads and writes. The UDP batch post bypasses the roads and needs path
 * 3.
 */
#include "access/tq27m_access.h"

#include "access/settings.h"
#include "access/sx_road.h"
#include "access/tq27m_select.h"
#include "access/udp_batch.h"
#include "base/numtext.h"
#include "console/msgline.h"

namespace {

// Busy wait on the transceiver block: the last byte read.
int WaitGx(int Sx) {
  int byte = 0;
  // The loop ends early on the first read with bit 6 clear. After 3000 busy reads the last byte
  // still has the bit set, and callers report that as a timeout.
  for (int i = 0; i < kGxBusyReads; ++i) {
    Tq27m_Rd(Sx, G.GxCfgReg, byte);
    if (!(byte & kGxBusyBit)) break;
  }
  return byte;
}

}  // namespace

void Tq27m_Wr(int Sx, int32_t offset, int byte) {
  if (const SxRoad* road = SxRoadFor("Tq27m_Wr", Sx, &SxRoad::wr8)) road->wr8(Sx, offset, byte);
}

void Tq27m_Rd(int Sx, int32_t offset, int& byte) {
  if (const SxRoad* road = SxRoadFor("Tq27m_Rd", Sx, &SxRoad::rd8)) road->rd8(Sx, offset, byte);
}

void Tq27m_Wr32(int Sx, int32_t offset, int32_t value) {
  if (const SxRoad* road = SxRoadFor("Tq27m_Wr32", Sx, &SxRoad::wr32)) road->wr32(Sx, offset, value);
}

void Tq27m_Rd32(int Sx, int32_t offset, int32_t& value) {
  if (const SxRoad* road = SxRoadFor("Tq27m_Rd32", Sx, &SxRoad::rd32)) road->rd32(Sx, offset, value);
}

void Tq27m_Rd32(int Sx, int32_t offset, uint32_t& value) {
  // The unsigned overload reuses the signed one. Converting the value in first keeps it unchanged
  // when the read is refused.
  int32_t v = int32_t(value);
  Tq27m_Rd32(Sx, offset, v);
  value = uint32_t(v);
}

void Tq27m_Wr16(int Sx, int32_t, int) { SxRefuse("Tq27m_Wr16", Sx); }

void Tq27m_Rd16(int Sx, int32_t, int&) { SxRefuse("Tq27m_Rd16", Sx); }

void TQ27m_RdWr32(int Sx, int32_t offset, int32_t mask, int32_t value) {
  // Checked once: a refused selector would otherwise repeat its message for every one
  // of the busy reads.
  if (!SxCheck("TQ27m_RdWr32", Sx)) return;
  int32_t old = 0;
  Tq27m_Rd32(Sx, offset, old);
  // Example: old 0x12345678, mask 0x0000FF00 and value 0xAAAAAAAA write 0x1234AA78.
  Tq27m_Wr32(Sx, offset, (old & ~mask) | (mask & value));
  const int last = WaitGx(Sx);
  if (last & kGxBusyBit) ErrMsg("TimeOut TQ27m_RdWr32 - Rd @GxCfgReg=0x" + Hex(unsigned(last)));
}

int TQ27m_WaitGxCfg(int Sx) {
  if (!SxCheck("TQ27m_WaitGxCfg", Sx)) return 1;
  const int last = WaitGx(Sx);
  if (last & kGxBusyBit) ErrMsg("TimeOut TQ27m_RdWr32 - Rd @GxCfgReg=0x" + Hex(unsigned(last)));
  // Bit 6 of the last byte: 1 on a timeout, 0 otherwise. A refused selector also gives 1.
  return last >> 6 & 1;
}

int TQ27m_PostRwMultiple(int Sx) {
  if ((Sx & 0xFF) != kSxPathUdp) {
    SxRefuse("TQ27m_PostRwMultiple", Sx);
    return -1;
  }
  TQ27m_SelIP_Brd(Sx);
  // The batch length is the distance between the put position and the start position in the shared
  // settings.
  return UPostRwMultiple(G.gUdpBatchStart, G.gUdpBatchPut - G.gUdpBatchStart);
}

void TQ27m_RdDDR(int Sx, int64_t address, std::span<int32_t> words, int count) {
  if (const SxRoad* road = SxRoadFor("TQ27m_RdDDR", Sx, &SxRoad::rdDdr)) road->rdDdr(Sx, address, words, count);
}

void TQ27m_WrDDR(int Sx, int64_t address, std::span<const int32_t> words, int count) {
  if (const SxRoad* road = SxRoadFor("TQ27m_WrDDR", Sx, &SxRoad::wrDdr)) road->wrDdr(Sx, address, words, count);
}
