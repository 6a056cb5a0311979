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
  devices_.push_back({first, last, &device});
}

SpaceDevice* HostSpace::DeviceAt(uint32_t address) const {
  for (auto it = devices_.rbegin(); it != devices_.rend(); ++it)
    if (address >= it->first && address <= it->last) return it->device;
  return nullptr;
}

uint32_t HostSpace::Plain(uint32_t address, int width) const {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    uint32_t a = address + uint32_t(i);
    auto it = pages_.find(a / kPage);
    if (it != pages_.end()) v |= uint32_t(it->second[a % kPage]) << (8 * i);
  }
  return v;
}

void HostSpace::SetPlain(uint32_t address, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    uint32_t a = address + uint32_t(i);
    auto& page = pages_.try_emplace(a / kPage).first->second;
    page[a % kPage] = uint8_t(value >> (8 * i));
  }
}

}  // namespace sim
