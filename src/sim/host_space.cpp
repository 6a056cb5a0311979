#include "sim/host_space.h"

namespace sim {

uint32_t HostSpace::Read(uint32_t address, int width) const {
  if (SpaceDevice* d = DeviceAt(address)) return d->Read(address, width);
  return Plain(address, width);
}

void HostSpace::Write(uint32_t address, int width, uint32_t value) {
  if (SpaceDevice* d = DeviceAt(address)) return d->Write(address, width, value);
  SetPlain(address, width, value);
}

void HostSpace::Attach(uint32_t first, uint32_t last, SpaceDevice& device) {
  // A module's space gets most of its devices at once while the unit is built: room for
  // them in one step.
  if (devices_.empty()) devices_.reserve(8);
  devices_.push_back({first, last, &device});
}

SpaceDevice* HostSpace::DeviceAt(uint32_t address) const {
  for (auto it = devices_.rbegin(); it != devices_.rend(); ++it)
    if (address >= it->first && address <= it->last) return it->device;
  return nullptr;
}

uint32_t HostSpace::Plain(uint32_t address, int width) const {
  uint32_t v = 0;
  const Block* block = nullptr;
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i);
    if (i == 0 || a % kBlock == 0) {
      auto it = blocks_.find(a / kBlock);
      block = it == blocks_.end() ? nullptr : &it->second;
    }
    if (block) v |= uint32_t((*block)[a % kBlock]) << (8 * i);
  }
  return v;
}

void HostSpace::SetPlain(uint32_t address, int width, uint32_t value) {
  Block* block = nullptr;
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i);
    if (i == 0 || a % kBlock == 0) block = &blocks_.try_emplace(a / kBlock).first->second;
    (*block)[a % kBlock] = uint8_t(value >> (8 * i));
  }
}

}  // namespace sim
