/*
 * Models each generation-3 module's debug registers. A Module attaches to one module's register
 * space and derives every read from the genlock's field count instead of a running counter: bus
 * errors are the fields elapsed since the FPGA's last reset write times the configured per-field
 * rate, and the field count runs from the last enabling write of the field-control word. The
 * constructor reads the rates; Attach builds the modules, and until then queries answer 0 or
 * false.
 */
#include "sim/codec_n3m_debug.h"

#include <string>

#include "sim/codec_regs.h"
#include "sim/genlock.h"
#include "sim/host_space.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

class CodecN3mDebug::Module final : public SpaceDevice {
 public:
  Module(HostSpace& space, const Genlock* glk, const std::array<uint32_t, 3>& perField)
      : glk_(glk), perField_(perField) {
    for (uint32_t a : kCtl) space.Attach(a, a, *this);
    space.Attach(kFieldCtl, kFieldCtl, *this);
  }

  uint32_t Read(uint32_t address, int width) override {
    if (address == kFieldCtl) return width == 1 ? fieldCtl_ & 0xFF : fieldCtl_;
    const int f = Fpga(address);
    // Example: reset at field 4 with 3 errors a field, read at field 14, gives 30; read at field
    // 104, the 300 is clamped to 0xFF. Fields before the reset count as none.
    const int64_t fields = Field() - resetAt_[size_t(f)];
    const uint64_t n = uint64_t(fields < 0 ? 0 : fields) * perField_[size_t(f)];
    return uint32_t(n > kMaxCount ? kMaxCount : n);
  }

  void Write(uint32_t address, int width, uint32_t value) override {
    if (address == kFieldCtl) {
      // A byte write replaces only the low byte, so bit 15 survives from the last word write, and
      // while it is set a byte write restarts the count too.
      fieldCtl_ = width == 1 ? (fieldCtl_ & 0xFF00) | (value & 0xFF) : value & 0xFFFF;
      if (fieldCtl_ & kFieldOn) {
        counting_ = true;
        fieldAt_ = Field();
      }
      return;
    }
    const int f = Fpga(address);
    control_[size_t(f)] = value & 0xFF;
    if (value & kResetBit[size_t(f)]) resetAt_[size_t(f)] = Field();
  }

  uint32_t Control(int f) const { return control_[size_t(f)]; }
  bool FieldCount(uint32_t& count) const {
    if (!counting_) return false;
    // The field of the enabling write counts as 1: enabled at field 5 and read at field 7 gives 3.
    const int64_t n = Field() - fieldAt_ + 1;
    count = uint32_t(n < 1 ? 1 : n);
    return true;
  }

 private:
  static int Fpga(uint32_t address) { return address == kCtl[0] ? 0 : address == kCtl[1] ? 1 : 2; }
  int64_t Field() const { return glk_ ? glk_->Fields() : 0; }

  const Genlock* glk_;
  std::array<uint32_t, 3> perField_;
  std::array<uint32_t, 3> control_{};
  std::array<int64_t, 3> resetAt_{};
  uint32_t fieldCtl_ = 0;
  bool counting_ = false;
  int64_t fieldAt_ = 0;
};

CodecN3mDebug::CodecN3mDebug(const Scenario& scenario) : gen3_(scenario.Number("codec.generation") == 3) {
  for (const std::string& entry : ListEntries(scenario.Value("codec.vbus.errors"))) {
    int m = 0, f = 0;
    uint32_t n = 0;
    if (ParseVbusErrors(entry, m, f, n)) perField_[size_t(m)][size_t(f)] = n;
  }
}

CodecN3mDebug::~CodecN3mDebug() = default;

void CodecN3mDebug::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  // Nothing is built without the register model or off generation 3, which leaves Control at 0 and
  // FieldCount false.
  if (!regs || !gen3_) return;
  const Genlock* glk = unit.Find<Genlock>();
  for (int m = 0; m < kModules; ++m)
    modules_[size_t(m)] = std::make_unique<Module>(regs->Space(m), glk, perField_[size_t(m)]);
}

uint32_t CodecN3mDebug::Control(int m, int f) const {
  const Module* mod = modules_[size_t(m & 7)].get();
  return mod ? mod->Control(f) : 0;
}

bool CodecN3mDebug::FieldCount(int m, uint32_t& count) const {
  const Module* mod = modules_[size_t(m & 7)].get();
  return mod && mod->FieldCount(count);
}

}  // namespace sim
