// Intel HEX images of the PIC firmware, read into the code image as the PIC menus read
// them before programming.
#include "fuzz_console.h"
#include "pic/hex_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  fuzz::WriteFile("code.hex", data, size);
  // Odd sizes read the file as the byte-wide PIC's.
  GetHexCode("code.hex", int(size & 1));
  HexCodeFit("fuzz", "programmed");
  return 0;
}
