// The SMPTE 2022 video channel blocks of a generation-4 codec module, channel k's at
// module offset 0x1400 + 0x40 k, as far as the streams between the module's SFP cages
// reach them:
//   + 0x00 (k 0 to 5)  transmit control: 0x10 sends the stream of entry k of SFP1's core
//                      (0x1300), 0x20 that of SFP2's core (0x1340); any other value
//                      sends nothing
//   + 0x20 (k 0 to 3)  written: the receive control (0x12 on); read: the packet-buffer
//                      status: written packets bits 15-0, frames bits 23-16, the read page
//                      bits 27-24
//   + 0x28 (k 0 to 3)  the multicast group the channel takes
//   + 0x30 (k 0 to 3)  the receive mode: 0x20005 on; a write with bit 14 set (0x24005)
//                      advances the read page (modulo 16) and leaves the channel on
// Every other byte of the blocks (+ 0x34 the output phase, 0x143C the test point among
// them) keeps what was written, and the words above read back as written too, except
// the status.
// A receive channel that is on (control 0x12, mode 0x20005 or 0x24005) takes its group
// while a transmit channel sends a stream to that group from one core over the loop
// cable to the other (stream_cores.h: both links up, and the receiving core's stream hash
// table passes the group); it then counts a written packet every kPacketNs of the clock
// and a frame every kFrameNs. Counts go on from where they stood when a channel comes on
// again.
#pragma once
#include <array>
#include <cstdint>

#include "sim/host_space.h"
#include "sim/stream_cores.h"

namespace sim {

class SmpteChannels final : public SpaceDevice {
 public:
  static constexpr uint32_t kAt = 0x1400, kStep = 0x40;
  static constexpr int kTx = 6, kRx = 4;
  static constexpr uint32_t kTxControl = 0x00, kRxControl = 0x20, kGroup = 0x28, kMode = 0x30;
  static constexpr uint32_t kTxSfp1 = 0x10, kTxSfp2 = 0x20, kRxOn = 0x12, kModeOn = 0x20005, kNextPage = 0x4000;
  static constexpr int64_t kPacketNs = 100000, kFrameNs = 40000000;

  // The blocks of the module whose register offset 0 is at base; cores are its two
  // stream cores, which tell the channels before they change.
  SmpteChannels(HostSpace& space, uint32_t base, StreamCores& cores);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // The status word of receive channel k as a read gives it.
  uint32_t Status(int k);
  // Whether receive channel k takes packets now.
  bool Receiving(int k) const;

 private:
  uint32_t Word(int k, uint32_t offset) const;
  // Counts the packets taken up to now, before anything changes.
  void Settle();

  HostSpace& space_;
  uint32_t base_;
  StreamCores& cores_;
  int64_t lastNs_;
  std::array<int64_t, kRx> takenNs_{};
  std::array<uint32_t, kRx> page_{};
};

}  // namespace sim
