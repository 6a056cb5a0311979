// Records every write to a range of a codec module's registers, in order with the
// clock's milliseconds, and hands every access on to whatever answered that address
// before the spy came (a model, or the plain store).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/io.h"
#include "sim/host_space.h"

class RegSpy final : public sim::SpaceDevice {
 public:
  struct Entry {
    uint32_t address;
    int width;
    uint32_t value;
    double ms;
  };
  RegSpy(sim::HostSpace& space, uint32_t first, uint32_t last) : space_(space), first_(first) {
    for (uint32_t a = first; a <= last; ++a) before_.push_back(space.DeviceAt(a));
    space.Attach(first, last, *this);
  }
  uint32_t Read(uint32_t a, int w) override {
    sim::SpaceDevice* d = before_[a - first_];
    return d ? d->Read(a, w) : space_.Plain(a, w);
  }
  void Write(uint32_t a, int w, uint32_t v) override {
    writes.push_back({a, w, v, plat::TheIo().clock->Seconds() * 1000});
    if (sim::SpaceDevice* d = before_[a - first_]) d->Write(a, w, v);
    else space_.SetPlain(a, w, v);
  }
  using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
  Pairs PairsOf() const {
    Pairs v;
    for (const Entry& e : writes) v.emplace_back(e.address, e.value);
    return v;
  }
  std::vector<uint32_t> At(uint32_t address) const {
    std::vector<uint32_t> v;
    for (const Entry& e : writes)
      if (e.address == address) v.push_back(e.value);
    return v;
  }
  // The first write to the address (its index in writes), -1 when none.
  int IndexOf(uint32_t address, uint32_t value) const {
    for (size_t i = 0; i < writes.size(); ++i)
      if (writes[i].address == address && writes[i].value == value) return int(i);
    return -1;
  }

  std::vector<Entry> writes;

 private:
  sim::HostSpace& space_;
  uint32_t first_;
  std::vector<sim::SpaceDevice*> before_;
};
