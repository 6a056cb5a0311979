// The ambient temperature file of the temperature-history burn ("Tamb.dat" in the
// program's folder): read, shown, turned into a record's ambient field and written back
// as the burn does.
#include <string>

#include "base/numtext.h"
#include "fpga_module/temp_logs.h"
#include "fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  fuzz::WriteFile("Tamb.dat", data, size);
  float degrees = 0;
  if (!ReadTambFile(degrees)) return 0;
  StrReal(degrees, 2, 1, "0");
  TambField(degrees);
  SaveTambFile(degrees);
  float again = 0;
  ReadTambFile(again);
  return 0;
}
