/*
 * Serves the unit's control bytes. Attach claims the reset and flag ports and the module power
 * port, and seeds the flag byte. Write checks and stores each byte, and turns changes of the reset
 * and the power into boot timing and restart counts. Read puts the flag byte back before giving
 * memory. Booting and Lost answer from that state and the platform timer.
 */
#include "sim/unit_control.h"

#include <string>

#include "platform/io.h"
#include "sim/trace.h"

namespace sim {

namespace {
constexpr uint32_t Port(int p) { return kLegacyIo + uint32_t(p); }
}  // namespace

UnitControl::UnitControl(const Scenario& scenario)
    : flags_(uint8_t(scenario.Number("host.flags"))),
      bootMs_{scenario.Number("unit.boot_ms.genlock"), scenario.Number("unit.boot_ms.codec"),
              scenario.Number("unit.boot_ms.q4m")},
      lost_(scenario.Number("codec.lost")),
      lostAfter_(scenario.Number("codec.lost_after")) {}

void UnitControl::Attach(Unit& unit) {
  unit.AttachPorts(*this, kUnitResetPort, 2);  // 0x2A4 and 0x2A5
  unit.AttachPorts(*this, kModulePowerPort, 1);
  unit.Poke(Port(kHostFlagsPort), 1, flags_);
}

bool UnitControl::Booting(Board board) const {
  // An asserted reset keeps every board booting, whatever its boot time.
  if (reset_ != 0) return true;
  if (!released_) return false;  // up since the unit was built
  const long ms = bootMs_[int(board)];
  // Compares the milliseconds since the release with the board's boot time. The 1e-6 slack lets a
  // wait of exactly boot_ms end the booting despite rounding.
  return ms < 0 || (plat::Timer() - releasedAt_) * 1000.0 < double(ms) - 1e-6;
}

uint32_t UnitControl::Read(Unit& unit, uint32_t off, int width) {
  // The flag byte cannot be overwritten; the others read back what was written.
  unit.Poke(Port(kHostFlagsPort), 1, flags_);
  return unit.Peek(off, width);
}

void UnitControl::Write(Unit& unit, uint32_t off, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    uint32_t o = off + uint32_t(i);
    uint8_t b = uint8_t(value >> (8 * i));
    if (o == Port(kHostFlagsPort)) {
      unit.ProtocolFault(Name(), "write of " + Hex2(b) + " to the read-only host flag byte");
      // The flag byte keeps its value, and the rest of a wider write still goes on.
      continue;
    }
    if (o == Port(kUnitResetPort) && b != 0 && b != 0xFF)
      unit.ProtocolFault(Name(), "unit reset written " + Hex2(b) + ", not FF or 0");
    if (o == Port(kModulePowerPort) && b != 0 && b != 3)
      unit.ProtocolFault(Name(), "module power written " + Hex2(b) + ", not 0 or 3");
    unit.Poke(o, 1, b);
    if (o == Port(kUnitResetPort) && b != reset_) {
      reset_ = b;
      if (b == 0) {
        released_ = true;
        releasedAt_ = plat::Timer();
        ++restarts_;
      }
      unit.Event(b ? "UNIT reset asserted" : "UNIT reset released");
    } else if (o == Port(kModulePowerPort) && b != power_) {
      // Power going from 0 to 3 is a restart; going from 3 to 0 is not.
      if (power_ == 0) ++restarts_;
      power_ = b;
      unit.Event(b ? "UNIT module power on" : "UNIT module power off");
    }
  }
}

}  // namespace sim
