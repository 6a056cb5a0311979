// The audio board's flash images: where a JIC file's image lies, its header patch, and the
// version taken from an image file's name.
#include <algorithm>
#include <string_view>
#include <vector>

#include "audio/j3m_flash_image.h"
#include "fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  std::vector<uint8_t> bytes(data, data + std::min<size_t>(size, size_t(kJicBufBytes)));
  const JicImage image = FindJicImage(bytes);
  if (image.fault == JicImage::Fault::kNone && image.header >= 0 && image.header + 75 <= int64_t(bytes.size()))
    PatchJicHeader(bytes, image.header);
  J3mVersionFromName(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
