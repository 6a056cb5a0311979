// The audio board's version block as the version manager shows it: firmware numbers, the
// six slot descriptors with their CRCs, time stamps and lengths, the remote-update mode,
// status, states and watchdog words, whatever bytes the board answers.
#include <array>
#include <cstdint>

#include "audio/j3m_mailbox.h"
#include "audio/j3m_remote_upd.h"
#include "fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  fuzz::Input in(data, size);
  std::array<int32_t, J3mVersionBlk::kBytes> block{};
  for (int32_t& cell : block) cell = in.Byte();
  DrawJ3mVersionScreen(block);
  return 0;
}
