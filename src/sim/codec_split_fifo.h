// The 12G split FIFO of each codec module, as module register 0x1038 (32 bits) shows it:
// bits 16-25 the FIFO's fill level (10 bits, middle 512), read only; bits 0-15 keep what
// the program writes there (bits 8-9 the FIFO phase select minus 1, bits 14 and 15
// control bits the program pulses). The level is the scenario's codec.split_fifo.level
// until a test sets another.
//
// The register lies in the module's register space (CodecRegs), so every road to the
// module meets it. With fpga.wiring = single each module keeps its own FIFO.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecSplitFifo final : public Model {
 public:
  static constexpr uint32_t kReg = 0x1038;
  static constexpr int kModules = 8;
  // Writes remembered per module (the oldest are dropped).
  static constexpr size_t kHistory = 256;

  explicit CodecSplitFifo(const Scenario& scenario);
  ~CodecSplitFifo() override;
  const char* Name() const override { return "codec split FIFOs"; }
  // Places the register in each module's space: after CodecRegs and FpgaModules.
  void Attach(Unit& unit) override;

  int Level(int module) const;
  void SetLevel(int module, int level);
  // The values written to the register, 32-bit writes at 0x1038 whole, in order.
  const std::vector<uint32_t>& Writes(int module) const;

 private:
  class Fifo;
  std::array<std::unique_ptr<Fifo>, kModules> fifos_;
};

}  // namespace sim
