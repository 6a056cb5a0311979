/*
 * Serves the byte map of the two ports by splitting every access into single bytes at offsets from
 * the module base. A read of the status byte is built from the two Port records, counter bytes
 * come from CounterRegs, and every other byte comes from the host space's plain storage. A write
 * is stored in plain storage first and then acted on: the pulse byte may clear the counters, the
 * control bytes may drop a request, and the stream bytes start or count down an address request.
 */
#include "sim/old_ip_ports.h"

namespace sim {

namespace {

// The status bits of each port: link, resolution pending.
constexpr std::array<uint8_t, 2> kOipLink = {0x02, 0x01}, kOipPending = {0x20, 0x10};

// The counter bytes of each port are +0x0C through +0x1F, so 0x11EC-0x11FF and 0x120C-0x121F; the
// port's address, mask and gateway words below them are plain bytes.
bool IsOipCounter(uint32_t offset) {
  for (uint32_t port : {OldIpPorts::kSfp1, OldIpPorts::kSfp2})
    if (offset >= port + 0x0C && offset < port + OldIpPorts::kPortSize) return true;
  return false;
}

}  // namespace

OldIpPorts::OldIpPorts(HostSpace& space, uint32_t base, CounterRegs& counters, bool linkUp, long arpRewrites)
    : space_(space), base_(base), counters_(counters), arpRewrites_(arpRewrites) {
  for (Port& p : ports_) p.linkUp = linkUp;
  space.Attach(base + kSfp1, base + kSfp2 + kPortSize - 1, *this);
  counters.LeaveCores(kSfp1, kSfp2 + kPortSize - 1);
  space.Attach(base + kPulse, base + kPulse, *this);
  space.Attach(base + kStatus, base + kLast, *this);
}

uint8_t OldIpPorts::Status() const {
  uint8_t s = 0;
  for (size_t p = 0; p < ports_.size(); ++p) {
    if (ports_[p].linkUp) s |= kOipLink[p];
    // Pending means a request stands and its countdown has not reached 0; with fpga.ip.arp at -1
    // the countdown never drops, so the bit stays set until the request is dropped.
    if (ports_[p].asked >= 0 && ports_[p].left != 0) s |= kOipPending[p];
  }
  return s;
}

uint8_t OldIpPorts::ReadByte(uint32_t offset) const {
  if (offset == kStatus) return Status();
  // Picks one byte of the aligned counter word, low byte first: offset 0x11EE gives bits 23-16 of
  // the word at 0x11EC.
  if (IsOipCounter(offset)) return uint8_t(counters_.Value(offset & ~3u) >> (8 * (offset & 3)));
  return uint8_t(space_.Plain(base_ + offset, 1));
}

void OldIpPorts::WriteByte(uint32_t offset, uint8_t value) {
  if (offset == kStatus) return;  // read only
  // Pulse, control and stream bytes are stored too, so they read back what was written.
  space_.SetPlain(base_ + offset, 1, value);
  if (offset == kPulse && (value & kClearBit)) {
    ++clears_;
    for (uint32_t port : {kSfp1, kSfp2})
      for (uint32_t c = port + 0x0C; c < port + kPortSize; c += 4) counters_.Set(c, 0);
  }
  if (offset == kControl || offset == kControl + 1) {
    // 0x1402 selects SFP1 and 0x1403 SFP2; any value whose low three bits are all set (0x87, 0x0F)
    // drops the request.
    if ((value & 7) == 7) ports_[offset - kControl].asked = -1;
  }
  if (offset == kStream || offset == kStream + 1) {
    Port& p = ports_[offset - kStream];
    // A new number restarts the countdown at fpga.ip.arp; the same number counts it down and then
    // leaves it at 0. With arp 2, writing 5, 5, 5 resolves on the third write. A value never
    // equals -1, so the first write after a drop always starts a request.
    if (value != p.asked) {
      p.asked = value;
      p.left = arpRewrites_;
    } else if (p.left > 0) {
      --p.left;
    }
  }
}

uint32_t OldIpPorts::Read(uint32_t address, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint32_t(ReadByte(address - base_ + uint32_t(i))) << (8 * i);
  return v;
}

void OldIpPorts::Write(uint32_t address, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) WriteByte(address - base_ + uint32_t(i), uint8_t(value >> (8 * i)));
}

}  // namespace sim
