// The two SFP ports of an older codec module (fpga.ip.map = old): a byte map in place of
// the stream cores (module offsets):
//   0x11E0, 0x1200          SFP1's and SFP2's words: + 0x00 IPv4 address, + 0x04 mask,
//                           + 0x08 gateway keep what was written; + 0x0C port pair and
//                           + 0x10 destination are written, and + 0x0C to + 0x1C read the
//                           port's receive counters (CRC errors, overflows, packet
//                           errors, good packets, pause frames; fpga.counters.codec sets
//                           them, as "<module>:11EC:<value>")
//   0x1001                  a write that sets bit 4 clears the counters of both ports
//   0x1400                  status byte, read only: SFP1's link bit 1 and its address
//                           resolution pending bit 5, SFP2's bits 0 and 4
//   0x1402, 0x1403          control bytes (SFP1, SFP2): bits 2-0 all set (0x87,
//                           configuring) drop the port's resolution request
//   0x1406, 0x1407          first stream number bytes: a write asks the destination's
//                           address for that stream, resolved once the same number has
//                           been written again fpga.ip.arp times (-1 never), as on the
//                           cores
// The other bytes of 0x1401 to 0x140D keep what was written. The links follow
// fpga.ip.link and fpga.ip.down (core 1 SFP1, 2 SFP2).
#pragma once
#include <array>
#include <cstdint>

#include "sim/fpga_module_regs.h"
#include "sim/host_space.h"

namespace sim {

class OldIpPorts final : public SpaceDevice {
 public:
  static constexpr uint32_t kSfp1 = 0x11E0, kSfp2 = 0x1200, kPortSize = 0x20;
  static constexpr uint32_t kPulse = 0x1001, kClearBit = 0x10;
  static constexpr uint32_t kStatus = 0x1400, kControl = 0x1402, kStream = 0x1406, kLast = 0x140D;

  OldIpPorts(HostSpace& space, uint32_t base, CounterRegs& counters, bool linkUp, long arpRewrites);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  uint8_t Status() const;
  void SetLink(int port, bool up) { ports_.at(size_t(port)).linkUp = up; }
  // The pulses that cleared the counters.
  long Clears() const { return clears_; }

 private:
  struct Port {
    bool linkUp = true;
    int asked = -1;  // the stream number of the request, -1 none
    long left = 0;
  };
  uint8_t ReadByte(uint32_t offset) const;
  void WriteByte(uint32_t offset, uint8_t value);

  HostSpace& space_;
  uint32_t base_;
  CounterRegs& counters_;
  long arpRewrites_;
  std::array<Port, 2> ports_;
  long clears_ = 0;
};

}  // namespace sim
