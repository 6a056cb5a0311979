#include "sim/host_space.h"

#include <algorithm>
#include <bit>
#include <cstring>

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
  span_ = {1, 0, nullptr};  // answers nothing until the next look-up
}

SpaceDevice* HostSpace::DeviceAt(uint32_t address) const {
  // Every byte a block command moves comes here, mostly on the addresses next to the
  // last: the stretch of addresses the last look-up found answered alike answers at once.
  if (address >= span_.first && address <= span_.last) return span_.device;
  // The latest device wins. (Plain indexing keeps unoptimised builds from spending their
  // time in iterator calls.)
  const Mapped* d = devices_.data();
  size_t found = devices_.size();
  for (size_t i = devices_.size(); i-- > 0;)
    if (address >= d[i].first && address <= d[i].last) {
      found = i;
      break;
    }
  // The stretch around the address with the same answer: inside the device found (or
  // anywhere without one), clear of every device that would win over it.
  uint64_t first = 0, last = 0xFFFFFFFFu;
  if (found < devices_.size()) {
    first = d[found].first;
    last = d[found].last;
  }
  for (size_t i = found < devices_.size() ? found + 1 : 0; i < devices_.size(); ++i) {
    if (d[i].last < address) first = std::max<uint64_t>(first, uint64_t(d[i].last) + 1);
    else if (d[i].first > address) last = std::min<uint64_t>(last, uint64_t(d[i].first) - 1);
  }
  span_ = {uint32_t(first), uint32_t(last), found < devices_.size() ? d[found].device : nullptr};
  return span_.device;
}

std::vector<HostSpace::Stretch> HostSpace::Beneath(uint32_t first, uint32_t last, size_t attached) const {
  // The devices that reach into the range, in the order attached (the latest wins): one
  // pass over them all, then each stretch is found among these few.
  std::vector<Mapped> over;
  const size_t count = std::min(attached, devices_.size());
  for (size_t i = 0; i < count; ++i)
    if (devices_[i].first <= last && devices_[i].last >= first) over.push_back(devices_[i]);
  std::vector<Stretch> out;
  for (uint64_t at = first; at <= last;) {
    const uint32_t a = uint32_t(at);
    size_t found = over.size();
    for (size_t i = over.size(); i-- > 0;)
      if (a >= over[i].first && a <= over[i].last) {
        found = i;
        break;
      }
    // The stretch ends where the device found ends or a device that wins over it begins.
    uint32_t end = found < over.size() ? std::min(over[found].last, last) : last;
    for (size_t i = found < over.size() ? found + 1 : 0; i < over.size(); ++i)
      if (over[i].first > a) end = std::min(end, over[i].first - 1);
    out.push_back({a, end, found < over.size() ? over[found].device : nullptr});
    at = uint64_t(end) + 1;
  }
  return out;
}

uint8_t* HostSpace::Page::At(uint32_t offset) const {
  if (whole) return bytes.get() + offset;
  const int block = int(offset >> kBlockBits);
  const uint64_t below = (uint64_t(1) << block) - 1;
  if (!(present >> block & 1)) return nullptr;
  return bytes.get() + (size_t(std::popcount(present & below)) << kBlockBits) + (offset & (kBlock - 1));
}

uint8_t* HostSpace::Page::Make(uint32_t offset) {
  if (uint8_t* at = At(offset)) return at;
  const int block = int(offset >> kBlockBits);
  const int count = std::popcount(present);
  if (count == kSparseMost) {
    // One block more than a sparse page keeps: the page becomes whole.
    auto page = std::make_unique<uint8_t[]>(kPageSize);
    int k = 0;
    for (int b = 0; b < kBlocks; ++b)
      if (present >> b & 1) std::memcpy(page.get() + (size_t(b) << kBlockBits), bytes.get() + (size_t(k++) << kBlockBits), kBlock);
    bytes = std::move(page);
    whole = true;
    present = ~uint64_t(0);
    room = 0;
    return bytes.get() + offset;
  }
  // The new block goes between the blocks below and above it; the room doubles when
  // it is full.
  const size_t at = size_t(std::popcount(present & ((uint64_t(1) << block) - 1))) << kBlockBits;
  const size_t used = size_t(count) << kBlockBits;
  if (count == room) {
    room = uint8_t(room == 0 ? 1 : 2 * room);
    auto grown = std::make_unique_for_overwrite<uint8_t[]>(size_t(room) << kBlockBits);
    if (used) {
      std::memcpy(grown.get(), bytes.get(), at);
      std::memcpy(grown.get() + at + kBlock, bytes.get() + at, used - at);
    }
    bytes = std::move(grown);
  } else {
    std::memmove(bytes.get() + at + kBlock, bytes.get() + at, used - at);
  }
  std::memset(bytes.get() + at, 0, kBlock);
  present |= uint64_t(1) << block;
  return bytes.get() + at + (offset & (kBlock - 1));
}

const HostSpace::Page* HostSpace::FindPage(uint32_t page) const {
  if (found_ && foundNumber_ == page) return found_;
  auto it = pages_.find(page);
  if (it == pages_.end()) return nullptr;
  // (The map's elements stay where they are while others are added.)
  found_ = &it->second;
  foundNumber_ = page;
  return found_;
}

HostSpace::Page& HostSpace::MakePage(uint32_t page) {
  if (!made_ || madeNumber_ != page) {
    made_ = &pages_[page];
    madeNumber_ = page;
  }
  return *made_;
}

uint32_t HostSpace::Plain(uint32_t address, int width) const {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i);
    const Page* page = FindPage(a >> kPageBits);
    const uint8_t* byte = page ? page->At(a & (kPageSize - 1)) : nullptr;
    if (byte) v |= uint32_t(*byte) << (8 * i);
  }
  return v;
}

void HostSpace::SetPlain(uint32_t address, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i);
    *MakePage(a >> kPageBits).Make(a & (kPageSize - 1)) = uint8_t(value >> (8 * i));
  }
}

// Block by block of 64 bytes: the transfer engines move megabytes at a time.
void HostSpace::ReadPlain(uint32_t address, uint8_t* bytes, size_t count) const {
  while (count > 0) {
    const uint32_t in = address & (kBlock - 1);
    const size_t n = std::min<size_t>(count, kBlock - in);
    const Page* page = FindPage(address >> kPageBits);
    const uint8_t* at = page ? page->At(address & (kPageSize - 1)) : nullptr;
    if (at)
      std::memcpy(bytes, at, n);
    else
      std::memset(bytes, 0, n);
    bytes += n;
    count -= n;
    address += uint32_t(n);
  }
}

void HostSpace::WritePlain(uint32_t address, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const uint32_t in = address & (kBlock - 1);
    const size_t n = std::min<size_t>(count, kBlock - in);
    std::memcpy(MakePage(address >> kPageBits).Make(address & (kPageSize - 1)), bytes, n);
    bytes += n;
    count -= n;
    address += uint32_t(n);
  }
}

}  // namespace sim
