// What the audio player test reads back from the host buffer and from the operator: a
// sample block of any length and content (its header may claim any count), and a typed
// hexadecimal answer.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/nios_hbuf.h"
#include "audio/nios_menu.h"
#include "fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  fuzz::Input in(data, size);
  const size_t longs = in.Byte() * 4u;
  std::vector<uint32_t> block(longs);
  for (uint32_t& l : block)
    for (int i = 0; i < 4; ++i) l = l << 8 | in.Byte();
  const std::vector<int32_t> samples = UnpackNiosBlock(block);
  if (samples.size() * 3 > block.size() * 4) __builtin_trap();  // more samples than the block holds
  for (int32_t s : samples)
    if (s < -8388608 || s > 8388607) __builtin_trap();
  NiosHexAnswer(std::string(in.RestText()));
  return 0;
}
