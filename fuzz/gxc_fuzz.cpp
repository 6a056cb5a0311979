// The transceiver configuration files (".gxc"): read into the reader's tables, keeping or
// clearing what an earlier file gave.
#include <string>
#include <vector>

#include "base/barray.h"
#include "fpga_module/gx_db.h"
#include "fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  fuzz::Input in(data, size);
  const int keep = in.Byte() & 1;
  std::vector<std::string> lines;
  std::string line;
  for (char c : in.RestText()) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  BArr3<int32_t> gp, tulp, fpga;
  GxcVarDim(gp, tulp, fpga);
  int status = 0;
  GxcReadLines("fuzz.gxc", lines, keep, gp, tulp, fpga, status);
  return 0;
}
