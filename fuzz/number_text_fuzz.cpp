// Numbers as the operator types them and as files and settings give them: the text
// readers of every form, the line inputs that read numbers (the transceiver test menu's
// answers too), and the fixed-point formatter given the text's bytes as its value,
// widths and flags.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/numinput.h"
#include "fuzz_console.h"
#include "platform/program_end.h"
#include "transceiver/xcvr_test_menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Val(text);
  ValLng(text);
  ValHex(text);
  int32_t ip = 0;
  IPdat_to_32(text, ip, 1);
  IPdat_to_32(text, ip, 0);
  try {
    std::string hex = text;
    Hex2Int(hex);
  } catch (const plat::ProgramEnded&) {
    // A text of no or too many digits ends the program: what it is meant to do.
  }
  // Typed at the line inputs (Enter ends an entry, so it cannot be part of one).
  std::string typed = text;
  typed.erase(std::remove(typed.begin(), typed.end(), '\r'), typed.end());
  int32_t v32 = 0;
  int64_t v64 = 0;
  int empty = 0;
  fuzz::Type(typed);
  InputNum("N");
  fuzz::Type(typed);
  InputHex("H", v32, empty);
  fuzz::Type(typed);
  InputHex64("H64", v64, empty);
  fuzz::Type(typed);
  InputHexDec64("HD");
  fuzz::Type(typed);
  XcvrAskHex("XH");
  fuzz::Type(typed);
  XcvrAskDec("XD");
  // The first bytes as a value, two widths and flags.
  float value = 0;
  std::memcpy(&value, text.data(), std::min(text.size(), sizeof value));
  int q = size > 4 ? data[4] % 40 - 4 : 1, r = size > 5 ? data[5] % 40 - 4 : 1;
  StrReal(value, q, r, size > 6 ? text.substr(6, 3) : "");
  StrFit(text, size > 6 ? data[6] % 90 - 4 : 0, size > 7 ? data[7] % 2 : 0);
  return 0;
}
