/*
 * Turns key names into KeyCodes and letters into PC scan codes. BuildNames fills one name-to-code
 * table, which KeyByName builds once on its first call and then only reads. AltLetterScan and the
 * Alt-letter entries of that table both pair kAltLetters with kLetterScan by index, so the two
 * arrays must keep the same order.
 */
#include "platform/keys.h"

#include <cctype>
#include <map>

namespace plat {

namespace {

constexpr const char* kAltLetters = "QWERTYUIOPASDFGHJKLZXCVBNM";
// PC scan codes of the letter keys in the order of kAltLetters.
constexpr int kLetterScan[26] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};

std::map<std::string, KeyCode> BuildNames() {
  std::map<std::string, KeyCode> m;
  // Each function key's four codes sit in separate runs; for example F3 (i = 2) gives 0x3D,
  // Shift-F3 0x56, Ctrl-F3 0x60 and Alt-F3 0x6A.
  for (int i = 0; i < 10; ++i) {
    std::string n = "F" + std::to_string(i + 1);
    m[n] = ExtKey(0x3B + i);
    m["Shift-" + n] = ExtKey(0x54 + i);
    m["Ctrl-" + n] = ExtKey(0x5E + i);
    m["Alt-" + n] = ExtKey(0x68 + i);
  }
  m["F11"] = ExtKey(0x85);
  m["F12"] = ExtKey(0x86);
  m["Shift-F11"] = ExtKey(0x87);
  m["Shift-F12"] = ExtKey(0x88);
  m["Ctrl-F11"] = ExtKey(0x89);
  m["Ctrl-F12"] = ExtKey(0x8A);
  m["Alt-F11"] = ExtKey(0x8B);
  m["Alt-F12"] = ExtKey(0x8C);
  m["Up"] = ExtKey(0x48);
  m["Down"] = ExtKey(0x50);
  m["Left"] = ExtKey(0x4B);
  m["Right"] = ExtKey(0x4D);
  m["PgUp"] = ExtKey(0x49);
  m["PgDn"] = ExtKey(0x51);
  m["Home"] = ExtKey(0x47);
  m["End"] = ExtKey(0x4F);
  m["Ins"] = ExtKey(0x52);
  m["Del"] = ExtKey(0x53);
  m["Shift-Tab"] = ExtKey(0x0F);
  m["Ctrl-Left"] = ExtKey(0x73);
  m["Ctrl-Right"] = ExtKey(0x74);
  m["Ctrl-Up"] = ExtKey(0x8D);
  m["Ctrl-Down"] = ExtKey(0x91);
  m["Ctrl-PgUp"] = ExtKey(0x84);
  m["Ctrl-PgDn"] = ExtKey(0x76);
  m["Ctrl-Home"] = ExtKey(0x77);
  m["Ctrl-End"] = ExtKey(0x75);
  m["Ctrl-Ins"] = ExtKey(0x92);
  m["Ctrl-Del"] = ExtKey(0x93);
  m["Tab"] = KeyCode(1, '\t');
  m["Enter"] = KeyCode(1, '\r');
  m["Esc"] = KeyCode(1, '\x1b');
  m["Backspace"] = KeyCode(1, '\b');
  m["Space"] = KeyCode(1, ' ');
  for (int i = 0; i < 26; ++i) {
    // Ctrl-letter is the control character of that letter: Ctrl-A gives 1, Ctrl-R gives 18.
    m[std::string("Ctrl-") + char('A' + i)] = KeyCode(1, char(i + 1));
    m[std::string("Alt-") + kAltLetters[i]] = ExtKey(kLetterScan[i]);
  }
  // d % 10 lets d = 10 name "Alt-0", which gets 0x81; Alt-1 gets 0x78.
  for (int d = 1; d <= 10; ++d) m["Alt-" + std::to_string(d % 10)] = ExtKey(0x77 + d);
  return m;
}

}  // namespace

int AltLetterScan(char letter) {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (int i = 0; i < 26; ++i)
    if (kAltLetters[i] == up) return kLetterScan[i];
  return 0;
}

KeyCode KeyByName(const std::string& name) {
  static const std::map<std::string, KeyCode> names = BuildNames();
  // A one-character name is its own code, so "a" gives "a" without a look-up.
  if (name.size() == 1) return name;
  auto it = names.find(name);
  return it == names.end() ? KeyCode() : it->second;
}

}  // namespace plat
