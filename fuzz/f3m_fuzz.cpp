// Picture dump files (".f3m"), read into the host board's picture memory and field table
// entries under each layout and operating mode, and into a byte array.
#include <array>
#include <cstdint>
#include <span>

#include "settings/global_vars.h"
#include "buffers/f3m_file.h"
#include "fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (fuzz::InstallUnit(), true);
  (void)installed;
  fuzz::Input in(data, size);
  // Two bytes of settings, then the file.
  const uint8_t mode = in.Byte(), where = in.Byte();
  G.gQ3mTDCh = mode & 1;
  G.gSlowDecMode = mode >> 1 & 1;
  G.gNmmFwOpMode = mode >> 2 & 15;
  G.gCodExtLC = mode >> 6 & 1;
  G.gCodAddInc = (where & 15) * 0x1000;
  fuzz::WriteFile("picture.f3m", in.Rest(), in.Left());
  uint32_t base = uint32_t(where >> 4) * 0x100000u;
  int lc = 0, entryIndex = where & 8, records = 0, count = 0;
  std::array<int32_t, 48> entries{};
  GetF3m_Sub("picture.f3m", base, lc, entryIndex, int(mode >> 7) - 1, entries);
  static std::array<int32_t, 4 * kF3mRecordBytes> bytes;
  GetF3m_Array("picture.f3m", bytes, lc, records, count);
  return 0;
}
