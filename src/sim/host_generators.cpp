/*
 * Regs puts both generator blocks into the host processor's space and hands their accesses to
 * ReadRegs and WriteRegs. Their values live in the space's plain store, except the status byte,
 * which reads the scenario's value. A write that covers the count byte runs DoMove, which copies
 * bursts in the HostServices picture memory.
 */
#include "sim/host_generators.h"

#include <string>

#include "base/numtext.h"
#include "sim/genlock.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim/scenario.h"

namespace sim {

// Both register blocks, over the host processor's space; what they keep is the space's
// plain store.
class HostGenerators::Regs final : public SpaceDevice {
 public:
  Regs(HostGenerators& gen, HostSpace& space) : gen_(gen) {
    space.Attach(kSource, kMoveLast, *this);
    space.Attach(kSelect, kPatLast, *this);
  }
  uint32_t Read(uint32_t address, int width) override { return gen_.ReadRegs(address, width); }
  void Write(uint32_t address, int width, uint32_t value) override { gen_.WriteRegs(address, width, value); }

 private:
  HostGenerators& gen_;
};

HostGenerators::HostGenerators(const Scenario& s) : status_(uint8_t(s.Number("host.patgen.status"))) {}

HostGenerators::~HostGenerators() = default;

void HostGenerators::Attach(Unit& unit) {
  unit_ = &unit;
  cpu_ = unit.Find<HostCpu>();
  services_ = unit.Find<HostServices>();
  // Without either model no registers are attached, so ReadRegs and WriteRegs, which use cpu_, are
  // never reached.
  if (!cpu_ || !services_) return;
  regs_ = std::make_unique<Regs>(*this, cpu_->Space());
}

uint32_t HostGenerators::ReadRegs(uint32_t address, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i);
    // Built byte by byte, so a 4-byte read at 0x104 still carries the status in bits 15 to 8.
    const uint32_t byte = a == kStatus ? status_ : cpu_->Space().Plain(a, 1);
    v |= byte << (8 * i);
  }
  return v;
}

void HostGenerators::WriteRegs(uint32_t address, int width, uint32_t value) {
  cpu_->Space().SetPlain(address, width, value);
  writes_.push_back({address, width, value});
  // The value is stored first so DoMove reads the new count; a write at 0xC6 of width 4 covers
  // 0xC8 and moves, one at 0xC9 does not.
  if (address <= kCount && kCount < address + uint32_t(width)) DoMove();
}

void HostGenerators::DoMove() {
  HostSpace& space = cpu_->Space();
  Move m{space.Plain(kSource, 4), space.Plain(kDest, 4), space.Plain(kCount, 2), -1, false};
  m.flag = (m.source & kFlagBit) != 0;
  if (const Genlock* glk = unit_->Find<Genlock>(); glk && glk->Present()) {
    int line = 0;
    glk->Position(line, m.field);
  }
  PictureMemory& hbuf = services_->Hbuf();
  const uint32_t from = m.source & kAddressBits;
  // Every burst is read before any is written: source 0, destination 1, count 2 copies old bursts
  // 0 and 1, not burst 0 twice.
  std::vector<PictureMemory::Burst> bursts(m.count);
  for (uint32_t i = 0; i < m.count; ++i) bursts[i] = hbuf.Read(from + i);
  for (uint32_t i = 0; i < m.count; ++i) hbuf.Write(m.dest + i, bursts[i]);
  moves_.push_back(m);
  if (unit_->Tracing())
    unit_->Event("MOVE " + std::to_string(m.count) + " bursts " + Hex(m.source, 8) + " -> " + Hex(m.dest, 8) +
                 " field " + std::to_string(m.field));
}

}  // namespace sim
