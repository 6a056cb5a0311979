// The address space of the simulated host processor, as the host-space commands of the
// mailbox reach it: its memory from address 0, and the registers of the host FPGA module
// from 0xFF200000 on. Every byte starts at 0 and reads back what was written, except where
// a device (SpaceDevice) answers a part of the space; storage is taken only for the pages
// that are written.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace sim {

// A part of a space with a behaviour of its own (a register block that does more than
// keep what was written). It is given the address within the space.
class SpaceDevice {
 public:
  virtual ~SpaceDevice() = default;
  virtual uint32_t Read(uint32_t address, int width) = 0;
  virtual void Write(uint32_t address, int width, uint32_t value) = 0;
};

class HostSpace {
 public:
  static constexpr uint32_t kFpgaBase = 0xFF200000u;

  // Little-endian accesses of 1 to 4 bytes; addresses wrap at 4 GB. An access whose
  // first byte lies in a device's range goes to that device.
  uint32_t Read(uint32_t address, int width) const;
  void Write(uint32_t address, int width, uint32_t value);

  static bool IsFpgaRegister(uint32_t address) { return address >= kFpgaBase; }

  // Lets a device answer the bytes first..last (inclusive) from now on; the device must
  // outlive the space's use. Ranges attached later take precedence.
  void Attach(uint32_t first, uint32_t last, SpaceDevice& device);
  // The plain store, devices aside.
  uint32_t Plain(uint32_t address, int width) const;
  void SetPlain(uint32_t address, int width, uint32_t value);

 private:
  // Storage comes in small blocks: the unit presets a few registers in each of many
  // spaces at start-up, and a block of a whole page each would be memory touched for
  // nothing.
  static constexpr uint32_t kBlock = 64;
  using Block = std::array<uint8_t, kBlock>;
  struct Mapped {
    uint32_t first, last;
    SpaceDevice* device;
  };
  SpaceDevice* DeviceAt(uint32_t address) const;
  std::map<uint32_t, Block> blocks_;  // by address / kBlock
  std::vector<Mapped> devices_;
};

}  // namespace sim
