// The production batch files of the module ID EEPROMs: a batch read out of the lines of a
// file, for the file's own default batch and for a batch the input names.
#include <string>
#include <vector>

#include "fpga_module/id_batch.h"
#include "fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  fuzz::Input in(data, size);
  const int wanted = int(in.Byte()) - 1;
  std::vector<std::string> lines;
  std::string line;
  for (char c : in.RestText()) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  for (int batch : {-1, wanted}) {
    EeprImage image{};
    IdBatchRead read;
    int b = batch;
    ParseIdBatch(lines, image, b, read);
  }
  return 0;
}
