/*
 * Models the shared memory for both sides: the host processor's window accesses and the PC's
 * counter ports all pass through Cell for address decoding and Get for the stuck bit. Every access
 * first lets the watcher catch up with the clock. Every write is stored and then reported to the
 * watcher.
 */
#include "sim/host_dpr8k.h"

#include "sim/scenario.h"

namespace sim {

Dpr8k::Dpr8k(const Scenario& scenario)
    : stuckBit_(int(scenario.Number("host.dpr8k.stuck_bit"))),
      stuckLevel_(int(scenario.Number("host.dpr8k.stuck_level"))),
      addressLine_(int(scenario.Number("host.dpr8k.address_line"))) {}

size_t Dpr8k::Cell(int offset) const {
  int at = offset & (kBytes - 1);
  if (addressLine_ >= 0) at &= ~(1 << addressLine_);
  return size_t(at);
}

uint8_t Dpr8k::Get(int offset) const {
  uint8_t v = mem_[Cell(offset)];
  // Applied on every read by either side: bit 3 stuck at level 1 reads a stored 0x00 as 0x08.
  if (stuckBit_ >= 0) v = uint8_t((v & ~(1 << stuckBit_)) | (stuckLevel_ << stuckBit_));
  return v;
}

uint32_t Dpr8k::Read(uint32_t address, int width) {
  CatchUp();
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint32_t(Get(int(address - kHostAt) + i)) << (8 * i);
  return v;
}

void Dpr8k::Write(uint32_t address, int width, uint32_t value) {
  CatchUp();
  for (int i = 0; i < width; ++i) {
    Set(int(address - kHostAt) + i, uint8_t(value >> (8 * i)));
    // The watcher hears the decoded cell, so an aliased write is reported where it was stored.
    Heard(int(address - kHostAt) + i, uint8_t(value >> (8 * i)));
  }
}

uint8_t Dpr8k::PortRead(int pair, int index) {
  int& a = address_[size_t(pair)];
  switch (index) {
    case kAddrLow: return uint8_t(a);
    case kAddrHigh: return uint8_t(a >> 8);
    default: {
      CatchUp();
      const uint8_t v = Get(a);
      a = (a + 1) & (kBytes - 1);
      return v;
    }
  }
}

void Dpr8k::PortWrite(int pair, int index, uint8_t value) {
  int& a = address_[size_t(pair)];
  switch (index) {
    case kAddrLow: a = (a & 0x1F00) | value; break;
    // Only bits 4 to 0 are kept, so writing 0x3F sets the high byte to 0x1F.
    case kAddrHigh: a = (a & 0x00FF) | (value & 0x1F) << 8; break;
    default:
      CatchUp();
      Set(a, value);
      Heard(a, value);
      a = (a + 1) & (kBytes - 1);
      break;
  }
}

}  // namespace sim
