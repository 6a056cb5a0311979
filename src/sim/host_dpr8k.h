// The host board's 8 KB DPRAM, which the PC and the host processor share.
//
// PC side: the index registers 0x30 (address low byte), 0x31 (address high byte, bits 4
// to 0) and 0x32 (data; each read or write moves the address on by one, from 0x1FFF back
// to 0) of the register pairs 0x350, 0x354 and 0x356 (HostRegFile), each pair with an
// address counter of its own; reads of 0x30 and 0x31 give the counter's bytes. Host
// side: the bytes at 0xFF228000 + offset (gPcDprBase + 0x8000), accesses of 1, 2 or 4
// bytes, first byte lowest.
//
// Faults: host.dpr8k.stuck_bit reads at host.dpr8k.stuck_level in every byte, by every
// road; host.dpr8k.address_line is not decoded (the offsets with it set reach those
// without it).
#pragma once
#include <array>
#include <cstdint>

#include "sim/host_space.h"

namespace sim {

class Scenario;

// A device on the far side of a part of the DPRAM (the ZEZ): it catches up with the
// clock before every access and hears every byte written, by either side.
class Dpr8kWatcher {
 public:
  virtual ~Dpr8kWatcher() = default;
  virtual void CatchUp() = 0;
  virtual void Written(int offset, uint8_t value) = 0;
};

class Dpr8k final : public SpaceDevice {
 public:
  static constexpr int kBytes = 0x2000;
  static constexpr uint32_t kHostAt = 0xFF228000u;
  static constexpr int kAddrLow = 0x30, kAddrHigh = 0x31, kData = 0x32;
  static constexpr int kPairs = 3;

  explicit Dpr8k(const Scenario& scenario);
  // The host processor's accesses.
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // Whether an index of a pair's register file is one of the DPRAM's.
  static bool Serves(int index) { return index >= kAddrLow && index <= kData; }
  // The PC's accesses through pair 0 to 2 (0x350, 0x354, 0x356).
  uint8_t PortRead(int pair, int index);
  void PortWrite(int pair, int index, uint8_t value);

  // A byte as stored (faults aside), and a pair's address counter.
  uint8_t Stored(int offset) const { return mem_[size_t(offset) & (kBytes - 1)]; }
  int Address(int pair) const { return address_[size_t(pair)]; }
  // The watcher (null: none), and its own writes, which it does not hear.
  void Watch(Dpr8kWatcher* watcher) { watcher_ = watcher; }
  void Store(int offset, uint8_t value) { Set(offset, value); }

 private:
  size_t Cell(int offset) const;
  uint8_t Get(int offset) const;
  void Set(int offset, uint8_t value) { mem_[Cell(offset)] = value; }

  std::array<uint8_t, kBytes> mem_{};
  std::array<int, kPairs> address_{};
  int stuckBit_, stuckLevel_, addressLine_;
  Dpr8kWatcher* watcher_ = nullptr;
  void CatchUp() {
    if (watcher_) watcher_->CatchUp();
  }
  void Heard(int offset, uint8_t value) {
    if (watcher_) watcher_->Written(int(Cell(offset)), value);
  }
};

}  // namespace sim
