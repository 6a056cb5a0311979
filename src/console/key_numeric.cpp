#include "console/key_numeric.h"

#include <cctype>

#include "platform/io.h"

int NumKeyCode(const plat::KeyCode& key) {
  if (key.empty()) return kNumKeyNone;
  if (key.size() >= 2 && static_cast<unsigned char>(key[0]) == 0xFF)
    return kNumKeyExt + static_cast<unsigned char>(key[1]);
  return static_cast<unsigned char>(key[0]);
}

int KeyPoll() { return NumKeyCode(plat::Inkey()); }

namespace {
int WaitKeyText(bool upper) {
  for (;;) {
    plat::KeyCode k = plat::Inkey();
    if (!k.empty()) {
      // The whole text is upper-cased, scan code included, as every menu that
      // upper-cases its keys does: Ctrl-Left then reads as Del.
      if (upper)
        for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return NumKeyCode(k);
    }
    plat::WaitForKey();
  }
}
}  // namespace

int KeyWait() { return WaitKeyText(false); }

int KeyWaitUcase() { return WaitKeyText(true); }

int AnyKeyWait() {
  plat::Scr().Print("Any key to continue");
  return KeyWait();
}
