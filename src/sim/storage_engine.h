// The transfer engine between the host board's FPGA module (TQ27Q) and the storage
// board's (TQ27L): 1 KB packets over the link of the two modules' stream cores at
// 0x1300, between the host board's picture memory (PictureMemory, the memory of the
// mailbox moves) and the storage board's DDR (BoardMemory, the memory of its UDP DDR
// commands). Words are most significant byte first in both. Register offsets are module
// register offsets; the engine answers them on both modules' register spaces, whichever
// road reaches them.
//
// Host module:
//   0x1140         transfer status: bit 4 + ID a transfer received whole (end), bit 12 +
//                  ID one that lost packets on the link (time-out), bit 20 a packet
//                  error; writing ones clears those bits
//   0x1380 + 0/8/12 send command: the ID word, then segments (address in 128-byte units
//                  at + 8, length in 2 KB units at + 12). A length with bit 31 set ends
//                  the command: every segment of it is sent, length x 2 KB from its
//                  address, to the storage receive of ID (low byte of the ID word AND 7)
//   0x13C0 + 0/8/12 receive command: the same form; the last segment (bit 31) arms the ID
//                  for the sum of its segments. Blocks land in order through the
//                  segments; the last one sets the end bit. A packet for an ID not armed
//                  (or whose length has come) is dropped as an overflow.
//   0x13C4         receive mode (kept); a write with bit 0 set disarms every ID
//   0x13D0 + 4 i   the KB still due of IDs 2 i (bits 15-0) and 2 i + 1 (bits 31-16)
// Storage module:
//   0x1140         as the host's, for the transfers it receives
//   0x2400 + 64 ID + 4 k, 0x2600 + 4 ID   the buffer table and control word of an ID (N+
//                  bits 23-20, N bits 19-16, n1KB - 1 bits 15-0; n = N + 1 - N+ data
//                  buffers). A write of the control word starts the ID's reception
//                  afresh. Block b of a transfer goes to buffer b mod n at offset b div n;
//                  with N+ >= 1 the XOR of each row goes to buffer n (N+ = 2: also to
//                  buffer n + 1). Once n1KB blocks came, bit ID of 0x2628 and the end bit
//                  of 0x1140 are set and the next transfer of the ID starts at block 0
//   0x2628         receive status flags, bit ID; writing ones clears them
//   0x2200, 0x2240, 0x2300, 0x2340   transmit channels 0 to 3 (C): C + 4 the rebuild
//                  address (1 KB units; C + 8 kept), C + 16 (L - 1) << 16 | blocks - 1,
//                  C + 20 G << 20 | S << 16 | X << 8 | F << 4 | h - 1, C + 24 the buffer
//                  queue (address1KB | u << 23; a write of C + 4 empties it, at most 16 are
//                  kept)
//   0x2200, 0x2300 also the group controls: a write with bit 0 set runs the group's two
//                  channels with the words they hold (one with no queue stays idle): with
//                  F = 1 buffer X is rebuilt as the XOR of the first h queued buffers and
//                  written from the rebuild address (L blocks); unless G = 1 the channel
//                  sends its blocks in stripe order (block b from buffer b mod h at offset
//                  b div h, buffer X from the rebuild area when F = 1) to the host receive
//                  of ID S
//   0x23F8         a done bit per channel (bit c); writing ones clears them
//   0x23F4         blocks the channels sent (writes change nothing)
// The other registers of those ranges keep what is written.
//
// Every packet received adds 1 to the receiver's core 0x1300 good-packet counter (+ 0x18).
// A transfer moves only while both cores 0x1300 carry a stream (StreamCores::Ready), else
// it is lost whole. Data moves when the command is written.
//
// Scenario: storage.link.fault = crc | header: every storage.link.fault.every-th packet on
// the link (both ways, counted from the unit's start) is lost, counted as a CRC error
// (+ 0x0C) or a packet error (+ 0x14, and bit 20 of the receiver's 0x1140); the ID it
// belonged to stays armed and gets its time-out bit when the sender is done.
// storage.engine.late n: the end, time-out and error bits of 0x1140 and 0x2628 show from
// the n + 1st read of the register after they came. storage.engine.parity = bad: bit 0 of
// every parity word is written inverted.
//
// The engine is fitted where both modules are (the boards wiring, with a host processor
// and a storage board on the UDP road).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/unit.h"

namespace sim {

class BoardMemory;
class CounterRegs;
class HostSpace;
class PictureMemory;
class StreamCores;

class StorageEngine final : public Model {
 public:
  // The interrupt mask word beside the status (plain, its writes recorded).
  static constexpr uint32_t kIrqMask = 0x1144;
  static constexpr uint32_t kStatus = 0x1140, kTxCmd = 0x1380, kRxCmd = 0x13C0, kRxMode = 0x13C4,
                            kRemaining = 0x13D0;
  static constexpr uint32_t kTable = 0x2400, kControl = 0x2600, kRxFlags = 0x2628, kTxBlocks = 0x23F4,
                            kTxDone = 0x23F8, kStorageFirst = 0x2200, kStorageLast = 0x27FF;
  static constexpr std::array<uint32_t, 4> kChannels = {0x2200, 0x2240, 0x2300, 0x2340};
  static constexpr int kIds = 8, kQueueMost = 16;
  static constexpr uint32_t kCoreCrc = 0x130C, kCoreOverflow = 0x1310, kCorePacketError = 0x1314,
                            kCoreGood = 0x1318;
  static constexpr uint32_t kPacketError = 1u << 20;

  explicit StorageEngine(const Scenario& scenario);
  ~StorageEngine() override;
  const char* Name() const override { return "storage transfer engine"; }
  // Finds both modules and the two memories; attaches nothing when one is missing.
  void Attach(Unit& unit) override;

  bool Fitted() const { return host_ != nullptr; }
  // Packets that went onto the link (lost ones included) since the unit was built.
  long LinkPackets() const { return linkPackets_; }
  // Runs of a transmit channel (0 to 3) that found a queue.
  int Runs(int channel) const { return runs_.at(size_t(channel)); }
  // The register writes of both modules' engine ranges while recording is on, in order
  // (the word as written at its word offset), the latest kWritesKept.
  struct Written {
    bool host;
    uint32_t offset, value;
    bool operator==(const Written&) const = default;
  };
  static constexpr size_t kWritesKept = 4096;
  void RecordWrites(bool on) {
    recording_ = on;
    writes_.clear();
  }
  const std::vector<Written>& Writes() const { return writes_; }

 private:
  class Regs;
  // A status register whose bits show late (storage.engine.late).
  struct Flags {
    uint32_t shown = 0, pending = 0;
    long left = 0;
    void Raise(uint32_t bits, long late);
    uint32_t Read();
    void Clear(uint32_t bits);
  };
  struct Segment {
    uint32_t address;  // 128-byte units
    uint32_t units;    // 2 KB units
  };
  struct Command {
    uint32_t idWord = 0, address = 0;
    std::vector<Segment> segments;
  };
  struct HostRx {
    std::vector<Segment> segments;
    size_t segment = 0;
    uint32_t at = 0;         // KB into the segment
    uint32_t remaining = 0;  // KB still due; 0: not armed
  };
  using Block = std::array<uint8_t, 1024>;
  struct StorageRx {
    bool programmed = false;
    uint32_t count = 0;  // blocks of the transfer so far
    Block parity{};      // of the row so far
  };
  struct Queue {
    std::vector<uint32_t> words;
  };
  enum class Arrival { kGood, kLost };

  // Register accesses (offset from the module's register 0).
  uint32_t HostRead(uint32_t off);
  void HostWrite(uint32_t off, uint32_t word, uint32_t written);
  void Record(bool host, uint32_t off, uint32_t word);
  uint32_t StorageRead(uint32_t off);
  void StorageWrite(uint32_t off, uint32_t word, uint32_t written);

  bool LinkUp() const;
  // A packet onto the link towards the module whose counters and status are given.
  Arrival Cross(CounterRegs& counters, Flags& status);
  // The command written ends: its segments are sent, or armed.
  void HostSend();
  void HostArm();
  void HostReceive(int id, const Block& block);
  void RunGroup(int group);
  void RunChannel(int channel);

  // 1 KB of picture memory from a burst address on.
  void ReadHost(uint64_t burst, Block& block) const;
  void WriteHost(uint64_t burst, const Block& block);
  void ReadStorage(uint32_t address1KB, Block& block) const;
  void WriteStorage(uint32_t address1KB, const Block& block);

  int fault_;  // 0 none, 1 crc, 2 header
  long every_, late_;
  bool badParity_;
  long linkPackets_ = 0;

  Unit* unit_ = nullptr;
  HostSpace* host_ = nullptr;  // the host processor's space: the module from kFpgaBase
  HostSpace* storage_ = nullptr;
  PictureMemory* hbuf_ = nullptr;
  BoardMemory* ddr_ = nullptr;
  StreamCores *hostCores_ = nullptr, *storageCores_ = nullptr;
  CounterRegs *hostCounters_ = nullptr, *storageCounters_ = nullptr;
  std::unique_ptr<Regs> hostRegs_, storageRegs_;

  Flags hostStatus_, storageStatus_, rxFlags_;
  Command tx_, rx_;
  std::array<HostRx, kIds> hostRx_{};
  std::array<StorageRx, kIds> storageRx_{};
  std::array<Queue, 4> queues_{};
  std::array<int, 4> runs_{};
  bool recording_ = false;
  std::vector<Written> writes_;
  uint32_t txDone_ = 0, txBlocks_ = 0;
};

}  // namespace sim
