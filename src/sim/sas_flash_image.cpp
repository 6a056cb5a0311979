#include "sim/sas_flash_image.h"

#include <algorithm>
#include <string_view>

namespace sim {

// Made once: every unit built (every test, often twice) fills a storage board's flash with it.
const std::vector<uint8_t>& SasControllerImage() {
  static const std::vector<uint8_t> image = [] {
    constexpr size_t kSize = 0x10000;
    constexpr std::string_view kHead = "q3m desk MV1495SPI.BIN\n";
    std::vector<uint8_t> bytes(kSize);
    std::copy(kHead.begin(), kHead.end(), bytes.begin());
    for (size_t i = 0; i < kSize - kHead.size(); ++i) bytes[kHead.size() + i] = uint8_t(i * 29 + (i >> 9) * 5 + 0x5A);
    return bytes;
  }();
  return image;
}

}  // namespace sim
