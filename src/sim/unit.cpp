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

Unit::Unit(const Scenario& scenario) : scenario_(scenario) {
  mem_.assign(kWindowSize, 0);
  faults_.TraceTo(&trace_);
  FillConfigSpace(config_);
  pciApi_ = MakePciLibrary(scenario_);
  if (const std::string& file = scenario_.Value("trace"); !file.empty()) trace_.Open(plat::ArgumentPath(file));
  BuildModels(*this);
}

Unit::~Unit() { trace_.Close(); }

void Unit::AttachRange(Model& model, uint32_t first, uint32_t last) {
  if (last < first || last >= kWindowSize) throw std::logic_error(std::string(model.Name()) + ": range outside the window");
  for (const Range& r : ranges_)
    if (first <= r.last && r.first <= last)
      throw std::logic_error(std::string(model.Name()) + " overlaps " + r.model->Name());
  if (ranges_.size() >= 0xFFFF) throw std::logic_error(std::string(model.Name()) + ": too many ranges");
  ranges_.push_back(Range{first, last, &model});
  rangeModelList_.push_back(&model);
  rangeModels_ = rangeModelList_.data();
  const uint16_t index = uint16_t(ranges_.size());
  // (No other range overlaps this one, so a page or line it covers whole is its alone.)
  for (uint32_t page = first >> kPageBits; page <= last >> kPageBits; ++page) {
    const uint32_t from = std::max(first, page << kPageBits), to = std::min(last, page << kPageBits | kPageMask);
    std::unique_ptr<SharedPage>& shared = shared_[page];
    if (!shared && (from & kPageMask) == 0 && (to & kPageMask) == kPageMask) {
      pageRange_[page] = index;
      continue;
    }
    if (!shared) {  // all plain memory: no range had the page
      shared = std::make_unique<SharedPage>();
      sharedAt_[page] = shared.get();
    }
    for (uint32_t line = from >> kLineBits; line <= to >> kLineBits; ++line) {
      const uint32_t a = std::max(from, line << kLineBits), b = std::min(to, line << kLineBits | kLineMask);
      const uint32_t at = line & (kLines - 1);
      std::unique_ptr<uint16_t[]>& bytes = shared->bytes[at];
      if (!bytes && (a & kLineMask) == 0 && (b & kLineMask) == kLineMask) {
        shared->lineRange[at] = index;
        continue;
      }
      if (!bytes) {
        bytes = std::make_unique<uint16_t[]>(kLineMask + 1);
        shared->byteRange[at] = bytes.get();
      }
      std::fill(bytes.get() + (a & kLineMask), bytes.get() + (b & kLineMask) + 1, index);
    }
  }
}

Model* Unit::Owner(uint32_t off) const {
  const uint16_t r = off < kWindowSize ? RangeAt(off) : 0;
  return r ? ranges_[r - 1u].model : nullptr;
}

uint32_t Unit::TracedRead(uint32_t off, int width) {
  const uint32_t v = Route(off, width, false, 0) & AllOnes(width);
  trace_.Access(off, width, false, v);
  return v;
}

void Unit::TracedWrite(uint32_t off, int width, uint32_t value) {
  // Logged before the model acts, so that what a write sets off follows it in the trace.
  trace_.Access(off, width, true, value);
  Route(off, width, true, value);
}

uint32_t Unit::RouteBytes(uint32_t off, int width, bool write, uint32_t value) {
  if (uint64_t(off) + uint64_t(width) > kWindowSize) return AllOnes(width);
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

void Unit::ChargeReadNs(int64_t ns) {
  if (ns > 0) ChargeRead(ns);
}

int64_t Unit::ChargeRead(int64_t ns) {
  plat::VirtualClock* clock = plat::TheIo().clock->AsVirtual();
  if (!clock) return -1;
  if (ns > 0) {
    nsOwed_ += ns;
    clock->Advance(nsOwed_ / 1000);
    nsOwed_ %= 1000;
  }
  return clock->NowUs();
}

int Unit::Calls(const std::string& entry) const {
  auto it = calls_.find(entry);
  return it == calls_.end() ? 0 : it->second;
}

}  // namespace sim
