// The unit's control bytes in the legacy I/O window: the unit reset (port 0x2A4: 0xFF
// asserted, 0 released), the host board's flag byte (port 0x2A5, read-only, from the
// scenario's host.flags) and the codec module power (port 0x3FC: 0 off, 3 on).
#pragma once
#include <cstdint>

#include "sim/unit.h"

namespace sim {

class UnitControl final : public Model {
 public:
  static constexpr int kUnitResetPort = 0x2A4;
  static constexpr int kHostFlagsPort = 0x2A5;
  static constexpr int kModulePowerPort = 0x3FC;

  explicit UnitControl(const Scenario& scenario) : flags_(uint8_t(scenario.Number("host.flags"))) {}
  const char* Name() const override { return "unit control"; }
  void Attach(Unit& unit) override;
  uint32_t Read(Unit& unit, uint32_t off, int width) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;

  bool UnitInReset() const { return reset_ != 0; }
  uint8_t ModulePower() const { return power_; }

 private:
  uint8_t flags_;
  uint8_t reset_ = 0;
  uint8_t power_ = 0;
};

}  // namespace sim
