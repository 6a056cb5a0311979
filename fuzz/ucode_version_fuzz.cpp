// The storage board's version text as its microcode check reads it: the old format's
// code, the new format's flags, whatever text the board answers.
#include <cstdint>
#include <string>

#include "fuzz_console.h"
#include "host_storage/l4m_board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  const std::string text(reinterpret_cast<const char*>(data), size);
  L4mReadUcodeVersion(text);
  return 0;
}
