// The unit's control bytes in the legacy I/O window: the unit reset (port 0x2A4: 0xFF
// asserted, 0 released), the host board's flag byte (port 0x2A5, read-only, from the
// scenario's host.flags) and the codec module power (port 0x3FC: 0 off, 3 on).
//
// The boards come back from a unit reset one by one: while the reset is asserted and for
// their boot time after its release (unit.boot_ms.genlock, unit.boot_ms.codec,
// unit.boot_ms.q4m; -1: never again) the genlock board, the codec base boards and the
// host board read their ID as 0xFF (the models of those boards ask Booting). Each release
// of the reset and each switch of the module power from off to on is a restart of the
// codec modules; from restart codec.lost_after on, the PICs of the modules in codec.lost
// stay silent (CodecModulePics asks Lost).
//
// Protocol faults: a write of the flag byte, a unit reset value other than 0xFF and 0, a
// module power value other than 0 and 3.
#pragma once
#include <cstdint>

#include "sim/unit.h"

namespace sim {

class UnitControl final : public Model {
 public:
  static constexpr int kUnitResetPort = 0x2A4;
  static constexpr int kHostFlagsPort = 0x2A5;
  static constexpr int kModulePowerPort = 0x3FC;
  enum class Board { Genlock, CodecBase, Host };

  explicit UnitControl(const Scenario& scenario);
  const char* Name() const override { return "unit control"; }
  void Attach(Unit& unit) override;
  uint32_t Read(Unit& unit, uint32_t off, int width) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;

  bool UnitInReset() const { return reset_ != 0; }
  uint8_t ModulePower() const { return power_; }
  // Whether the board still reads its ID as 0xFF now.
  bool Booting(Board board) const;
  // Whether codec module m has not come back from the restarts so far.
  bool Lost(int m) const { return restarts_ >= lostAfter_ && (lost_ >> (m & 7) & 1) != 0; }
  int Restarts() const { return restarts_; }

 private:
  uint8_t flags_;
  uint8_t reset_ = 0;
  uint8_t power_ = 0;
  long bootMs_[3];
  long lost_, lostAfter_;
  int restarts_ = 0;
  bool released_ = false;  // the reset has been released at least once
  double releasedAt_ = 0;  // clock seconds of the last release
};

}  // namespace sim
