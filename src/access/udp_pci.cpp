#include "access/udp_pci.h"

#include "access/udp_access.h"
#include "console/msgline.h"

namespace {

constexpr uint32_t kCapPointer = 0x34;
constexpr int kPcieCapId = 0x10;
constexpr int kMaxCaps = 48;
constexpr uint32_t kLinkControl = 0x90;
constexpr int32_t kLinkDisable = 0x10;
constexpr int32_t kLinkRetrain = 0x20;

// The root port's link control register written back with a bit set; nothing when it
// cannot be read (all ones would be written over it).
void SetLinkControlBit(int32_t bit) {
  const int32_t value = UPciCfgRd(0, 0, 0, kLinkControl);
  if (value != -1) UPciCfgWr(0, 0, 0, kLinkControl, value | bit);
}

}  // namespace

int32_t UPciCfgRd(int bus, int device, int function, uint32_t reg) {
  int32_t value = 0;
  return UPciCfg(0, bus, device, function, reg, value) < 0 ? -1 : value;
}

int UPciCfgWr(int bus, int device, int function, uint32_t reg, int32_t value) {
  return UPciCfg(1, bus, device, function, reg, value);
}

void UPciLinkRetrain() {
  SetLinkControlBit(kLinkDisable);
  PressAnyKey();
  SetLinkControlBit(kLinkRetrain);
}

int UPciFindPcieCap(int bus, int device, int function) {
  int offset = UPciCfgRd(bus, device, function, kCapPointer) & 0xFF;
  for (int n = 0; offset != 0 && n < kMaxCaps; ++n) {
    const int32_t cap = UPciCfgRd(bus, device, function, uint32_t(offset));
    if ((cap & 0xFF) == kPcieCapId) return offset;
    offset = cap >> 8 & 0xFF;
  }
  return 0;
}
