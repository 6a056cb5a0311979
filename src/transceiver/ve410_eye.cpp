/*
 * Reads the VE410 retimer's eye-opening map over I2C, sorts each sample count into one of four
 * colour classes, and hands the map to the shared EOM drawing and text-saving routines.
 */
#include <cstdint>
#include <span>

#include "access/tq27m_i2c_spi.h"
#include "pic/ve410_eom.h"
#include "transceiver/retimer_screens.h"

namespace {
// Black, yellow, light red, grey.
constexpr int kVe410EyeColours[] = {0, 14, 12, 8};
}  // namespace

void VE410_RdEom(int Sx, int bus, int address, int channel, int range, int value2A, int n, EomMap& map) {
  // The register accessors capture Sx, bus and address by value, so the shared reader passes only
  // register fields.
  const I2cRegAccess io{[=](int reg, int mask, int value) { TQ27m_I2cRmw(Sx, bus, address, reg, mask, value); },
                        [=](int reg, int count, std::span<int32_t> data) {
                          TQ27m_I2cWrRd(Sx, bus, address, reg, count, data);
                        }};
  Ve410RdEom(io, "VE410_RdEom", channel, range, value2A, n, map);
}

// Colour index by count: 0 black, 1 to 7 yellow, 8 to 63 light red, 64 and up grey. For example, a
// count of 10 gives class 2.
int Ve410EyeClass(int count) {
  if (count == 0) return 0;
  if (count < 8) return 1;
  if (count < 64) return 2;
  return 3;
}

void VE410_DrawEye(int p, int shift, const EomMap& map) {
  DrawEomMapIn(p, shift, map, Ve410EyeClass, kVe410EyeColours);
}

void VE410_SaveEom(const EomMap& map) { SaveEomTxtAs(map, "EOM410.txt", "VE410_SaveEom"); }
