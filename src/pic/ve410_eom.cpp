/*
 * Runs the DS125VE410 eye-opening monitor read through an I2cRegAccess pair of callbacks, so one
 * sequence serves both the Zulp bridge and the Tulp bridge at 0x30 with 64 counts per read.
 * Ve410RdEom checks n and shapes the map. It then writes the set-up steps, drops the leading bytes
 * of register 0x25, reads 64 rows of 64 counts and writes the restore steps.
 */
#include "pic/ve410_eom.h"

#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/sdi_bridge.h"

namespace {

constexpr int kChannelSelect = 0xFF, kFirstChannelSet = 4;
constexpr int kEomData = 0x25, kEomDummyBytes = 4;
constexpr int kEomAutoRange = 4;

struct EomStep {
  int reg, mask, value;
};
// The monitor back to its idle state after the sweep.
constexpr EomStep kEomRestore[] = {{0x24, 0x81, 0}, {0x2C, 0x40, 0x40}, {0x11, 0x20, 0x20}, {0x3E, 0x80, 0x80}};

I2cRegAccess BridgeRegs(const SdiI2c& i2c, int address) {
  return {[=](int reg, int mask, int value) { BridgeI2cRmw(i2c, address, reg, mask, value); },
          [=](int reg, int n, std::span<int32_t> data) { BridgeI2cRd(i2c, address, reg, n, data); }};
}

}  // namespace

void Ve410RdEom(const I2cRegAccess& io, const char* who, int channel, int range, int value2A, int n, EomMap& map) {
  // n must split a row evenly: n = 16 gives 4 reads of 32 bytes per phase step, while n = 3 would
  // write past column 63.
  if (n < 1 || n > kEomSteps || kEomSteps % n != 0) {
    ErrMsg(std::string(who) + " - Counts per read must divide 64: " + StrT(n));
    return;
  }
  // The map is redimensioned unless dimension 1 starts exactly at 0, dimension 2 starts at 0 or
  // below, and both reach 63.
  if (map.Lo(1) != 0 || map.Hi(1) < kEomSteps - 1 || map.Lo(2) > 0 || map.Hi(2) < kEomSteps - 1) DimEomMap(map);
  const EomStep setUp[] = {
      {kChannelSelect, 0xFF, channel + kFirstChannelSet},
      {0x2A, 0xFF, value2A},
      {0x3E, 0x80, 0},
      {0x2C, 0x40, range == kEomAutoRange ? 0x40 : 0},
      {0x11, 0xE0, range * 64},
      {0x22, 0x80, 0},
      {0x24, 0x81, 0x81},
  };
  for (const EomStep& s : setUp) io.rmw(s.reg, s.mask, s.value);
  std::vector<int32_t> bytes(size_t(2 * n));
  io.rd(kEomData, kEomDummyBytes, bytes);
  for (int r = 0; r < kEomSteps; ++r) {
    for (int t = 0; t < kEomSteps; t += n) {
      io.rd(kEomData, 2 * n, bytes);
      // Each count is two bytes, high byte first, so 0x12 then 0x34 gives 0x1234.
      for (int k = 0; k < n; ++k) map(r, t + k) = (bytes[size_t(2 * k)] & 0xFF) << 8 | (bytes[size_t(2 * k + 1)] & 0xFF);
    }
  }
  for (const EomStep& s : kEomRestore) io.rmw(s.reg, s.mask, s.value);
}

void Zulp_VE410_RdEom(int Sx, int bus, int address, int channel, int range, int value2A, int n, EomMap& map) {
  Ve410RdEom(BridgeRegs(ZulpI2c(Sx, bus), address), "Zulp_VE410_RdEom", channel, range, value2A, n, map);
}

void Tulp_VE410_RdEom(int channel, int range, int value2A, EomMap& map) {
  Ve410RdEom(BridgeRegs(TulpI2c(), kVe410Address), "Tulp_VE410_RdEom", channel, range, value2A, kEomSteps, map);
}
