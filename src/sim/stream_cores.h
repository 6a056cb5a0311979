// The UDP/IP stream cores of an FPGA module, sixteen 32-bit words each: at module offsets
// 0x1300 (core 0, the first SFP port) and 0x1340 (core 1), and on the host board's
// module two more beside its transfer engines, at 0x16C0 (core 2) and 0x1780 (core 3).
// A word reads back what was written to it, except:
//   + 0x0C to + 0x1C  written: port pair, destination, stream number, MAC address; read:
//                     the core's receive counters (CRC errors, overflows, packet errors,
//                     good packets, pause frames), as CounterRegs holds them (0 unset)
//   + 0x20            the control word, kept by CounterRegs (a write with bit 10 set
//                     clears the core's counters)
//   + 0x30            written: the hash table word the index at + 0x24 selects; read:
//                     that word as loaded
//   + 0x3C            written: the stream control; read: the status, bit 0 the link (up
//                     unless the scenario says otherwise), bit 4 an address resolution
//                     pending
// Address resolution: a write of a stream number to + 0x14 asks the destination's MAC
// address for that stream; it is resolved once the same number has been written again
// the core's rewrite count of times (fpga.ip.arp: 0 at once, -1 never). Another stream
// number starts a new request; a control word with bits 2-0 all set (configuring) drops
// the request.
//
// The loop cable (a codec module's two SFP cages joined, FitLoopCable): a core streams
// from the write of 2 x s + 1 to + 0x3C while its stream s is resolved (Ready) until
// that no longer holds or + 0x3C is written again. Its packets reach the other of the
// first two cores when both links are up, that core is configured and running (control
// bits 7 and 2-0 = 0x80), and the destination is its own address (+ 0x00) or a multicast
// group (224.0.0.0 up) whose four checksum bits its stream hash table (indexes 128 to
// 159) holds; there they grow the good-packet counter (+ 0x18) by one every
// kLoopPacketNs of the clock. A core whose link is down sends and receives nothing.
//
// Stream table: each write of a stream number to + 0x14 also keeps the destination
// written to + 0x10 as that stream's entry (Entry), for the video channels that send
// the streams of their core (smpte_channels.h).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "sim/fpga_module_regs.h"
#include "sim/host_space.h"

namespace sim {

class StreamCores final : public SpaceDevice {
 public:
  static constexpr uint32_t kAt = 0x1300, kCoreSize = 0x40;
  static constexpr int kCores = 2;
  // The offsets of the cores of every module, and of the host board's module.
  static constexpr std::array<uint32_t, 2> kModuleCores = {0x1300, 0x1340};
  static constexpr std::array<uint32_t, 4> kHostCores = {0x1300, 0x1340, 0x16C0, 0x1780};
  static constexpr uint32_t kLocal = 0x00, kMask = 0x04, kGateway = 0x08, kPorts = 0x0C, kDest = 0x10,
                            kStream = 0x14, kMacLow = 0x18, kMacHigh = 0x1C, kControl = 0x20, kHashIndex = 0x24,
                            kHashData = 0x30, kStatus = 0x3C;
  static constexpr long kNever = -1;
  // The good-packet counter of a core, and how often a looped stream delivers a packet.
  static constexpr uint32_t kGoodPackets = 0x18;
  static constexpr int64_t kLoopPacketNs = 10000;

  // The cores of the module whose register offset 0 is at base, at the offsets given;
  // counters serves the counter words and the control word.
  StreamCores(HostSpace& space, uint32_t base, CounterRegs& counters, bool linkUp, long arpRewrites,
              std::initializer_list<uint32_t> offsets = {kModuleCores[0], kModuleCores[1]});
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // What the program wrote last to a word of a core (offset from the core's base).
  uint32_t Written(int core, uint32_t offset) const;
  // Writes to a word since the unit was built.
  long Writes(int core, uint32_t offset) const;
  // The hash table word loaded under an index value written to + 0x24 (0 when none).
  uint32_t HashWord(int core, uint32_t index) const;
  // The status word as a read gives it.
  uint32_t Status(int core) const;
  // Whether a core carries a stream: configured and running (control word bits 7 and
  // 2-0 = 0x80), its link up and its destination resolved.
  bool Ready(int core) const;
  // The module offset of a core.
  uint32_t Offset(int core) const { return offsets_.at(size_t(core)); }
  int Cores() const { return int(offsets_.size()); }

  void SetLink(int core, bool up);
  void SetArpRewrites(int core, long rewrites) { At(core).arpRewrites = rewrites; }
  // Joins the first two cores by the loop cable.
  void FitLoopCable() { cable_ = true; }
  // Whether a core sends its stream (started and still resolved).
  bool Streaming(int core) const;
  // Whether a multicast group's four checksum bits are in a core's stream hash table.
  bool GroupPasses(int core, uint32_t group) const;
  bool LinkUp(int core) const { return At(core).linkUp; }
  bool Cabled() const { return cable_; }
  // The destination of a stream of the table; false when the stream was never written.
  bool Entry(int core, uint32_t stream, uint32_t& destination) const;
  // Told before a write or a link change takes effect (a device whose traffic depends on
  // the cores counts up to then).
  void BeforeChange(std::function<void()> tell) { before_ = std::move(tell); }

 private:
  struct Core {
    std::array<uint32_t, kCoreSize / 4> words{};
    std::array<long, kCoreSize / 4> writes{};
    std::map<uint32_t, uint32_t> hash;
    std::map<uint32_t, uint32_t> entries;  // destination by stream number
    bool linkUp = true;
    long arpRewrites = 0;
    int64_t asked = -1;  // the stream number of the request, -1 none
    long left = 0;       // rewrites still needed (kNever: never resolved)
    int64_t started = -1;  // the stream started on the loop cable, -1 none
    int64_t sinceNs = 0;   // when it started
    int64_t sent = 0;      // packets it sent since then, as counted so far
  };
  Core& At(int core) { return cores_.at(size_t(core)); }
  const Core& At(int core) const { return cores_.at(size_t(core)); }
  // The core whose words hold a module offset.
  int CoreAt(uint32_t offset) const;
  uint32_t WordValue(int core, uint32_t offset) const;
  void Written(int core, uint32_t offset, uint32_t word);
  // Whether a core's stream reaches the other core over the cable now.
  bool Delivers(int from, int to) const;
  // Counts the packets the cable carried up to now, before anything changes.
  void Settle();
  // Ends the streams that no longer hold.
  void DropStopped();

  bool cable_ = false;
  std::function<void()> before_;
  uint32_t base_;
  CounterRegs& counters_;
  std::vector<uint32_t> offsets_;
  std::vector<Core> cores_;
};

}  // namespace sim
