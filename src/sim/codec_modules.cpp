#include "sim/codec_modules.h"

namespace sim {

int CodecModules::Boot(uint32_t mask, const std::string& folder) {
  uint8_t asked = uint8_t(mask & 0xFF);
  booted_ |= uint8_t(asked & fitted_);
  folder_ = folder;
  // Bits above module 7 name no module and cannot boot.
  return int((mask & ~uint32_t(fitted_)));
}

}  // namespace sim
