// The IP configuration file: the input is the file, decoded into the command table,
// written to the dump file, and sent to every codec module of the simulated unit.
#include <cstdint>
#include <string>

#include "settings/global_vars.h"
#include "fuzz_console.h"
#include "ip/cfi_file.h"
#include "ip/cfi_menu.h"
#include "platform/paths.h"

namespace {

bool UnitWithAllModules() {
  fuzz::InstallUnit();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool unit = UnitWithAllModules();
  fuzz::WriteFile("input.cfi", data, size);
  int count = 0;
  const std::string here = plat::CurDir();
  Cfi_DecFile(here, "input.cfi", CfiCmd(), count);
  Cfi_DumpFile(here, "CfiDump.txt", CfiCmd(), count);
  Cfi_Apply(G.gModAllowMask, CfiCmd(), count);
  return 0;
}
