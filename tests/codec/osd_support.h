// Font files for the on-screen display tests: the program reads them from its own
// folder; each test makes its own.
#pragma once
#include <string>

#include "host_files.h"

// A font of size bytes in which byte i is (i x 7 + seed) mod 256; returns its bytes.
inline std::string WriteFont(const std::string& folder, const std::string& name, size_t size, int seed = 3) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + size_t(seed)) & 0xFF);
  WriteRaw(folder + "/" + name, bytes);
  return bytes;
}
