#include "sim/sas_flash_image.h"

#include <string_view>

namespace sim {

std::vector<uint8_t> SasControllerImage() {
  constexpr size_t kSize = 0x10000;
  constexpr std::string_view kHead = "q3m desk MV1495SPI.BIN\n";
  std::vector<uint8_t> image(kHead.begin(), kHead.end());
  image.reserve(kSize);
  for (size_t i = 0; image.size() < kSize; ++i) image.push_back(uint8_t(i * 29 + (i >> 9) * 5 + 0x5A));
  return image;
}

}  // namespace sim
