// The packet transfer engines of the host board's FPGA module: the KWAY engine at module
// offset 0x19C0, which sends through the stream core at 0x16C0 and receives its own
// transfers back, and the proxy engine at 0x17C0, which sends through the core at 0x1780
// and has no receive side. Offsets below are from the engine's base.
//
//   0x40 n + 0x00   transmit interface n (0 to 7), word 0: bit 31 valid
//   0x40 n + 0x04   the transfer identifier in bits 31-16
//   0x40 n + 0x10   bit 31 start, bits 30-0 the size x 0x800; a write with bit 31 set
//                   while word 0 is valid sends the transfer: one packet per 1024 bytes
//                   begun, counted at 0x40 n + 0x34 (read only)
//   0x38            interrupt status: bit n a transfer of interface n sent (tx end of
//                   transfer), bit 8 + c one received whole on receive channel c (rx end
//                   of transfer), bit 16 + c one that found no room or no stream there
//                   (rx time-out), bit 24 a receive error; writing bits clears them
//   receive side (the KWAY engine only):
//   0x200           the identifier of the buffers that follow; channel c = id AND 7
//   0x204           control; a write with bit 0 set (reset) drops every buffer
//   0x208, 0x20C    a buffer's address / 128, its size in bytes (this write adds it)
//   0x210 + 4 k     the bytes still free on channels 2 k (bits 15-0) and 2 k + 1 (31-16)
// A sent transfer is received back when the engine's stream core carries a stream
// (StreamCores::Ready) and its channel has room for it: the room shrinks by its size
// and the core's received packet count (+ 0x18) grows by its packets.
// Other words read back what was written. A write of a read-only packet count is a
// protocol fault.
//
// Scenario: fpga.kway.late n: the status shows the bits of a transfer from the n + 1st
// read after it was sent on; fpga.kway.bad_from n (0: never): from the n-th reset of the
// receive side on, a transfer received back raises the receive error instead of its end
// bit.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "sim/host_space.h"
#include "sim/protocol_faults.h"

namespace sim {

class CounterRegs;
class StreamCores;

class KwayEngine final : public SpaceDevice {
 public:
  static constexpr uint32_t kKway = 0x19C0, kProxy = 0x17C0;
  static constexpr int kKwayCore = 2, kProxyCore = 3;  // StreamCores::kHostCores
  static constexpr uint32_t kIrq = 0x38, kRxId = 0x200, kRxControl = 0x204, kRxAddress = 0x208, kRxSize = 0x20C,
                            kRxFree = 0x210;
  static constexpr int kInterfaces = 8, kChannels = 8;
  static constexpr uint32_t kRxError = 1u << 24;

  // The engine at offset of the module whose register offset 0 is at base, sending
  // through core of cores.
  KwayEngine(HostSpace& space, uint32_t base, uint32_t offset, StreamCores& cores, CounterRegs& counters, int core,
             bool receiveSide, long late, long badFrom);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  uint32_t Status() const { return status_ | pending_; }
  long Packets(int interface) const { return packets_.at(size_t(interface)); }
  int Transfers() const { return transfers_; }
  long RxResets() const { return resets_; }
  uint32_t Free(int channel) const;
  FaultPort& Faults() { return faults_; }

 private:
  uint32_t WordValue(uint32_t off);
  void Send(int interface);

  uint32_t base_, offset_;
  StreamCores& cores_;
  CounterRegs& counters_;
  int core_;
  bool receive_;
  long late_, badFrom_;
  std::vector<uint32_t> words_;
  std::array<long, kInterfaces> packets_{};
  uint32_t status_ = 0, pending_ = 0;
  long lateLeft_ = 0;
  std::array<uint32_t, kChannels> free_{};
  long resets_ = 0;
  int transfers_ = 0;
  FaultPort faults_{"transfer engine"};
};

}  // namespace sim
