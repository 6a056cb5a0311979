// The settings files of the settings folder: the parameter file ("Q3MParam.prm") and the
// code sub-folder file ("Q3MCfg.cfg"), read as the program reads them at start-up.
#include <string>

#include "console/param_file.h"
#include "fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fuzz::Console();
  fuzz::WriteFile("Q3MParam.prm", data, size);
  GetParam(folder, "Q3MParam.prm");
  fuzz::WriteFile("Q3MCfg.cfg", data, size);
  GetCodeSubDir(folder, "Q3MCfg.cfg");
  return 0;
}
