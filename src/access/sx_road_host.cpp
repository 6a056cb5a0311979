// Path 1: the host board's own FPGA module, through the host mailbox. Registers are
// reached at the module bus address; module memory is the host picture memory, moved
// in bursts.
#include <algorithm>
#include <vector>

#include "access/host_buffer.h"
#include "access/host_cmds.h"
#include "access/host_qmm.h"
#include "access/settings.h"
#include "access/sx_road.h"

namespace {

void HostWr8(int Sx, int32_t offset, int byte) {
  TQ27m_SelDprMod(Sx);
  WrQmm8(Tq27mBus(offset), byte);
}

void HostRd8(int Sx, int32_t offset, int& byte) {
  TQ27m_SelDprMod(Sx);
  byte = RdQmm8(Tq27mBus(offset));
}

void HostWr32(int Sx, int32_t offset, int32_t value) {
  TQ27m_SelDprMod(Sx);
  WrQmm32(Tq27mBus(offset), value);
}

void HostRd32(int Sx, int32_t offset, int32_t& value) {
  TQ27m_SelDprMod(Sx);
  RdQmm32(Tq27mBus(offset), value);
}

void HostRd16(int Sx, int32_t offset, int32_t& value) {
  TQ27m_SelDprMod(Sx);
  int v = 0;
  RdQmm16(Tq27mBus(offset), v);
  value = v;
}

void HostI2c(int Sx, int bus, int address, int writeCount, int readCount, int& status, std::span<int32_t> data) {
  TQ27m_SelDprMod(Sx);
  I2cCmd(bus, address, writeCount, readCount, status, data);
}

// Moves words [address, address + count) of the host picture memory in whole bursts of
// 32 words, as many bursts per command as the mailbox holds. Bursts that the range
// covers only in part are read first, so that a write keeps their other words.
void HbufMove(bool write, int64_t address, std::span<int32_t> in, std::span<const int32_t> out, int count) {
  if (count <= 0) return;
  const uint64_t first = uint64_t(address), end = first + uint64_t(count);
  const uint64_t u = kHbufUnitWords;
  uint64_t burst = first / u;
  const uint64_t lastBurst = (end + u - 1) / u;
  std::vector<int32_t> tmp;
  while (burst < lastBurst) {
    const int n = int(std::min<uint64_t>(lastBurst - burst, kHbufMaxUnits));
    const uint64_t base = burst * u, top = base + uint64_t(n) * u;
    tmp.assign(size_t(n) * u, 0);
    const uint32_t unit = uint32_t(burst);  // the burst address keeps its low 32 bits
    if (!write || base < first || top > end) RdHbuf(unit, n, tmp);
    for (uint64_t w = std::max(base, first); w < std::min(top, end); ++w) {
      const size_t at = size_t(w - first), k = size_t(w - base);
      if (write) tmp[k] = at < out.size() ? out[at] : 0;
      else if (at < in.size()) in[at] = tmp[k];
    }
    if (write) WrHbuf(unit, n, tmp);
    burst += uint64_t(n);
  }
}

void HostRdDdr(int, int64_t address, std::span<int32_t> words, int count) {
  HbufMove(false, address, words, {}, count);
}

void HostWrDdr(int, int64_t address, std::span<const int32_t> words, int count) {
  HbufMove(true, address, {}, words, count);
}

}  // namespace

const SxRoad kSxRoadHost = {
    .usable = [] { return G.gPath1Avail == 1; },
    .wr8 = HostWr8,
    .rd8 = HostRd8,
    .wr32 = HostWr32,
    .rd32 = HostRd32,
    .i2c = HostI2c,
    .rdUartStatus = HostRd16,
    .rdUartFifo = nullptr,
    .rdDdr = HostRdDdr,
    .wrDdr = HostWrDdr,
};
