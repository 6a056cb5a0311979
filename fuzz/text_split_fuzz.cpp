// Words, numbers, quoted texts, key=value pairs and bit lists cut out of a line of a file
// or of a typed answer (the transceiver configuration files' and the test menus' bit
// lists among them), and the flags in a UDP peer's version text. The input's first byte
// is the bit list's base, the rest the line. A reader walks a line by calling these
// again and again from the position the last call left: a call that leaves the position
// where it was, or moves it back, would keep such a walk going for ever, so it traps.
#include <string>

#include "access/udp_tools.h"
#include "base/text_split.h"
#include "fuzz_console.h"

namespace {

// Each call from pos must move it on while something was found, and never back.
template <class Step>
void Walk(const std::string& text, Step step) {
  int pos = 1, found = 1;
  for (size_t calls = 0; found != 0; ++calls) {
    const int before = pos;
    step(pos, found);
    if (pos < before || (found != 0 && pos == before) || calls > text.size() + 1) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Console();
  fuzz::Input in(data, size);
  const int base = in.Byte() % 4 - 1;
  const std::string text(in.RestText());

  std::string word, name, value, quoted;
  int number = 0;
  Walk(text, [&](int& pos, int& found) { GetWord(text, pos, word, found); });
  Walk(text, [&](int& pos, int& found) { GetToken(text, pos, ",;=", word, found); });
  Walk(text, [&](int& pos, int& found) { GetNextInt(text, pos, number, found); });
  Walk(text, [&](int& pos, int& found) { GetQuoted(text, pos, quoted, found); });

  std::string list = text;
  int mask = 0, error = 0;
  StrToBitMask(list, base, mask, error);
  if (error != 0 && mask != 0) __builtin_trap();

  std::string line = text;
  for (size_t calls = 0; !line.empty(); ++calls) {
    if (calls > text.size()) __builtin_trap();
    SplitKeyVal(line, word, name, value);
  }
  SplitPath(text, name, value);
  SplitComment(text, name, value);

  int32_t flags = 0;
  UParseFlags(text, flags);
  return 0;
}
