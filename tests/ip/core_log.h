// Records every write to a codec module's two stream cores (module offsets 0x1300 to
// 0x137F), in order with the clock's milliseconds, and hands every access on to the
// cores; a hook may act on each write after the cores took it.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/io.h"
#include "sim/host_space.h"
#include "sim/stream_cores.h"

class CoreLog final : public sim::SpaceDevice {
 public:
  struct Entry {
    uint32_t address, value;
    double ms;
  };
  CoreLog(sim::HostSpace& space, sim::StreamCores& cores) : cores_(cores) { space.Attach(0x1300, 0x137F, *this); }
  uint32_t Read(uint32_t a, int w) override { return cores_.Read(a, w); }
  void Write(uint32_t a, int w, uint32_t v) override {
    writes.push_back({a, v, plat::TheIo().clock->Seconds() * 1000});
    cores_.Write(a, w, v);
    if (onWrite) onWrite(a, v);
  }
  // The writes as address and value.
  std::vector<std::pair<uint32_t, uint32_t>> Pairs() const {
    std::vector<std::pair<uint32_t, uint32_t>> v;
    for (const auto& w : writes) v.emplace_back(w.address, w.value);
    return v;
  }
  // The values written to one address, in order.
  std::vector<uint32_t> At(uint32_t address) const {
    std::vector<uint32_t> v;
    for (const auto& w : writes)
      if (w.address == address) v.push_back(w.value);
    return v;
  }

  std::vector<Entry> writes;
  std::function<void(uint32_t, uint32_t)> onWrite;

 private:
  sim::StreamCores& cores_;
};
