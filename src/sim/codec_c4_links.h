// The links between the base-board FPGA of a codec base board ("C4") and each of its
// codec modules, with an error counter set and an error generator at both ends.
//
// C4 end, base-board registers of module position i (0 to 3) on its board's port:
//   0x10 + 4i  read: single-error count; written: generator rate
//   0x11 + 4i  read: double-error count; written: generator pattern bits 7-0
//   0x12 + 4i  read: fatal-error count;  written: generator pattern bits 15-8
//   0x13 + 4i  read: the OK flag, 1 while the C4 end's fatal count is 0
// A write of the pattern's high byte completes a setting of the C4 generator.
// Module end, module register 0x1100 (32 bits): read: the counts (bits 7-0 single, 15-8
// double, 23-16 fatal); written: pattern << 16 OR rate, each write a setting.
//
// A generator setting with a rate and a pattern that are both not 0 injects errors once:
// its rate is added to the counts of the other end that the pattern's bits 0, 1 and 2
// choose (single, double, fatal). Counts are 8 bits and stop at 255; nothing clears
// them. codec.c4link.counts gives a module's link counts at power-up, at both ends.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "sim/unit.h"

namespace sim {

class CodecC4Links final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr int kFirstReg = 0x10, kRegs = 16;  // base-board registers, 4 a position
  static constexpr uint32_t kModuleReg = 0x1100;
  static constexpr int kSingle = 0, kDouble = 1, kFatal = 2;
  using Counts = std::array<uint8_t, 3>;

  explicit CodecC4Links(const Scenario& scenario);
  ~CodecC4Links() override;
  const char* Name() const override { return "codec C4 links"; }
  // Over the base boards' registers and the modules' register files: after both.
  void Attach(Unit& unit) override;

  // The counts of module m's link at the C4 end and at the module end.
  const Counts& C4Counts(int m) const { return links_[size_t(m & 7)].c4; }
  const Counts& ModuleCounts(int m) const { return links_[size_t(m & 7)].mod; }

 private:
  struct Link {
    Counts c4{}, mod{};
    uint8_t c4Rate = 0;
    uint16_t c4Pattern = 0;
    uint32_t modWord = 0;
  };
  class ModuleReg;
  static void Inject(Counts& counts, uint32_t rate, uint32_t pattern);
  uint8_t BaseRead(int board, int reg) const;
  void BaseWrite(int board, int reg, uint8_t value);

  std::array<Link, kModules> links_;
  std::array<std::unique_ptr<ModuleReg>, kModules> regs_;
};

}  // namespace sim
