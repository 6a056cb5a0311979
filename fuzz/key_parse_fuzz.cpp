// The bytes a terminal sends: the key decoder takes them apart, in any pieces.
#include <algorithm>
#include <string_view>

#include "fuzz_console.h"
#include "platform/terminal_key_parse.h"
#include "platform/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  // The first byte cuts the rest into pieces of 1 to 16 bytes, as reads of a terminal
  // may come; the pieces arrive 0 to 15 ms apart.
  const uint8_t cut = in.Byte();
  const std::string_view bytes = in.RestText();
  // One key at the front of the bytes, and what they amount to when nothing follows.
  if (!bytes.empty()) {
    const plat::ParsedKey k = plat::ParseKey(bytes);
    if (k.used > bytes.size() || (k.step != plat::ParsedKey::kWait && k.used == 0)) __builtin_trap();
    if (k.step == plat::ParsedKey::kWait) plat::GiveUpKey(bytes);
  }
  plat::KeyDecoder decoder;
  int64_t now = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = std::min<size_t>(bytes.size() - at, 1 + (cut & 15));
    decoder.Feed(bytes.substr(at, n), now);
    at += n;
    now += cut >> 4;
    while (decoder.Pending()) decoder.Next();
  }
  decoder.Flush(now + 1000);
  while (decoder.Pending()) decoder.Next();
  for (int scan : {0x01, 0x1C, 0x48, 0x8D}) decoder.IsHeld(scan, now);
  return 0;
}
