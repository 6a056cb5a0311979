#include "access/udp_pci.h"

#include "access/udp_access.h"

namespace {

constexpr uint32_t kCapPointer = 0x34;
constexpr int kPcieCapId = 0x10;
constexpr int kMaxCaps = 48;

}  // namespace

int32_t UPciCfgRd(int bus, int device, int function, uint32_t reg) {
  int32_t value = 0;
  return UPciCfg(0, bus, device, function, reg, value) < 0 ? -1 : value;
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
