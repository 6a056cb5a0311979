#include "sim/unit.h"

#include <algorithm>
#include <stdexcept>

#include "platform/io.h"
#include "platform/paths.h"
#include "sim/sim_libraries.h"

namespace sim {

uint32_t Model::Read(Unit& unit, uint32_t off, int width) { return unit.Peek(off, width); }

void Model::Write(Unit& unit, uint32_t off, int width, uint32_t value) { unit.Poke(off, width, value); }

namespace {

uint32_t AllOnes(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }

void PutLe(uint8_t* p, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The configuration header of the host board's endpoint: vendor 0x1172, device 0x5680,
// memory space enabled, one 32-bit memory BAR.
void FillConfigSpace(uint8_t* c) {
  PutLe(c + 0x00, 2, 0x1172);
  PutLe(c + 0x02, 2, 0x5680);
  PutLe(c + 0x04, 2, 0x0006);
  PutLe(c + 0x06, 2, 0x0010);
  c[0x08] = 0x01;                   // revision
  PutLe(c + 0x09, 3, 0x058000);     // class: memory controller
  PutLe(c + 0x10, 4, 0xF7000000u);  // BAR0
  PutLe(c + 0x2C, 2, 0x1172);
  PutLe(c + 0x2E, 2, 0x0001);
  c[0x3C] = 0x0B;  // interrupt line
  c[0x3D] = 0x01;  // interrupt pin A
}

}  // namespace

Unit::Unit(const Scenario& scenario) : scenario_(scenario), mem_(kWindowSize, 0) {
  FillConfigSpace(config_);
  pciApi_ = MakePciLibrary(scenario_);
  if (const std::string& file = scenario_.Value("trace"); !file.empty()) trace_.Open(plat::HostPath(file));
  BuildModels(*this);
}

Unit::~Unit() { trace_.Close(); }

uint32_t Unit::Peek(uint32_t off, int width) const {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    uint32_t o = off + uint32_t(i);
    uint32_t b = o < kWindowSize ? mem_[o] : 0xFF;
    v |= b << (8 * i);
  }
  return v;
}

void Unit::Poke(uint32_t off, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    uint32_t o = off + uint32_t(i);
    if (o < kWindowSize) mem_[o] = uint8_t(value >> (8 * i));
  }
}

void Unit::AttachRange(Model& model, uint32_t first, uint32_t last) {
  if (last < first || last >= kWindowSize) throw std::logic_error(std::string(model.Name()) + ": range outside the window");
  for (const Range& r : ranges_)
    if (first <= r.last && r.first <= last)
      throw std::logic_error(std::string(model.Name()) + " overlaps " + r.model->Name());
  Range r{first, last, &model};
  ranges_.insert(std::upper_bound(ranges_.begin(), ranges_.end(), r,
                                  [](const Range& a, const Range& b) { return a.first < b.first; }),
                 r);
}

Model* Unit::Owner(uint32_t off) const {
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), off,
                             [](uint32_t o, const Range& r) { return o < r.first; });
  if (it == ranges_.begin()) return nullptr;
  --it;
  return off <= it->last ? it->model : nullptr;
}

// Whether the bytes off to off + width - 1 all have the owner of off: one look-up.
bool Unit::OneOwner(uint32_t off, int width, Model*& owner) const {
  const uint32_t last = off + uint32_t(width) - 1;
  auto next = std::upper_bound(ranges_.begin(), ranges_.end(), off,
                               [](uint32_t o, const Range& r) { return o < r.first; });
  if (next != ranges_.begin() && off <= std::prev(next)->last) {
    owner = std::prev(next)->model;
    return last <= std::prev(next)->last;
  }
  owner = nullptr;
  return next == ranges_.end() || last < next->first;
}

uint32_t Unit::Route(uint32_t off, int width, bool write, uint32_t value) {
  if (uint64_t(off) + uint64_t(width) > kWindowSize) return AllOnes(width);
  Model* first = nullptr;
  if (OneOwner(off, width, first)) {
    if (!first) {
      if (write) Poke(off, width, value);
      return write ? 0 : Peek(off, width);
    }
    if (write) {
      first->Write(*this, off, width, value);
      return 0;
    }
    return first->Read(*this, off, width);
  }
  // An access across the border of two owners reaches each byte on its own, lowest first.
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    uint32_t o = off + uint32_t(i);
    Model* m = Owner(o);
    if (write) {
      uint8_t b = uint8_t(value >> (8 * i));
      if (m) m->Write(*this, o, 1, b);
      else Poke(o, 1, b);
    } else {
      v |= (m ? m->Read(*this, o, 1) : Peek(o, 1)) << (8 * i);
    }
  }
  return v;
}

uint32_t Unit::Read(uint32_t off, int width) {
  uint32_t v = Route(off, width, false, 0) & AllOnes(width);
  trace_.Access(off, width, false, v);
  return v;
}

void Unit::Write(uint32_t off, int width, uint32_t value) {
  value &= AllOnes(width);
  // Logged before the model acts, so that what a write sets off follows it in the trace.
  trace_.Access(off, width, true, value);
  Route(off, width, true, value);
}

void Unit::ChargeReadNs(int64_t ns) {
  if (ns <= 0) return;
  plat::VirtualClock* clock = plat::TheIo().clock->AsVirtual();
  if (!clock) return;
  nsOwed_ += ns;
  clock->Advance(nsOwed_ / 1000);
  nsOwed_ %= 1000;
}

int Unit::Calls(const std::string& entry) const {
  auto it = calls_.find(entry);
  return it == calls_.end() ? 0 : it->second;
}

}  // namespace sim
