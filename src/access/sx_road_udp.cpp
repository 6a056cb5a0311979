// Path 3: UDP datagrams that the host board sends to a board's Linux service. Registers
// are reached at the module bus address; module memory through the DDR commands, which
// carry the words byte-reversed.
#include <vector>

#include "access/settings.h"
#include "access/sx_road.h"
#include "access/udp_access.h"
#include "access/udp_blocks.h"
#include "access/udp_bus.h"
#include "base/bytes.h"

namespace {

void UdpWr8(int Sx, int32_t offset, int byte) {
  TQ27m_SelIP_Brd(Sx);
  UWr8(Tq27mBus(offset), byte);
}

void UdpRd8(int Sx, int32_t offset, int& byte) {
  TQ27m_SelIP_Brd(Sx);
  byte = int(URd8(Tq27mBus(offset)) & 0xFF);
}

void UdpWr32(int Sx, int32_t offset, int32_t value) {
  TQ27m_SelIP_Brd(Sx);
  UWr32(Tq27mBus(offset), value);
}

void UdpRd32(int Sx, int32_t offset, int32_t& value) {
  TQ27m_SelIP_Brd(Sx);
  value = int32_t(URd32(Tq27mBus(offset)));
}

void UdpI2c(int Sx, int bus, int address, int writeCount, int readCount, int& status, std::span<int32_t> data) {
  TQ27m_SelIP_Brd(Sx);
  UI2C(bus, address, writeCount, readCount, status, data);
}

void UdpRdDdr(int Sx, int64_t address, std::span<int32_t> words, int count) {
  // The words arrive in a reversed copy of the caller's words, so that words of a chunk
  // that got no reply come back as they were.
  std::vector<uint32_t> wire(words.begin(), words.end());
  for (uint32_t& w : wire) SwapBytes32(w);
  TQ27m_SelIP_Brd(Sx);
  URdDDR(uint32_t(address), wire, count);
  for (size_t k = 0; k < wire.size(); ++k) {
    SwapBytes32(wire[k]);
    words[k] = int32_t(wire[k]);
  }
}

void UdpWrDdr(int Sx, int64_t address, std::span<const int32_t> words, int count) {
  // The caller's array stays as it is.
  std::vector<uint32_t> wire(words.begin(), words.end());
  for (uint32_t& w : wire) SwapBytes32(w);
  TQ27m_SelIP_Brd(Sx);
  UWrDDR(uint32_t(address), wire, count);
}

}  // namespace

const SxRoad kSxRoadUdp = {
    .usable = [] { return G.gPath3Avail == 1; },
    .wr8 = UdpWr8,
    .rd8 = UdpRd8,
    .wr32 = UdpWr32,
    .rd32 = UdpRd32,
    .i2c = UdpI2c,
    .rdUartStatus = UdpRd32,
    .rdUartFifo = nullptr,
    .rdDdr = UdpRdDdr,
    .wrDdr = UdpWrDdr,
};
