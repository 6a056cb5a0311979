#include "platform/terminal_key_parse.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal_cp437.h"

namespace plat {

namespace {

constexpr char kEsc = '\x1b';
// Parameter and intermediate bytes of a sequence, but for rxvt's '$', which ends one.
bool IsParameter(char c) { return c >= 0x20 && c <= 0x3F && c != '$'; }
bool IsFinal(char c) { return c == '$' || (c >= 0x40 && c <= 0x7E); }

enum Mod { kShift = 1, kAlt = 2, kCtrl = 4 };

// The extended keys that terminals send as escape sequences, with the PC codes of
// their modified forms. 0 where the PC has no code of its own: the plain key stands in,
// as on the PC, where Shift-Up reads as Up.
struct Ext {
  uint8_t plain, shift, ctrl, alt;
  uint8_t physical;  // make code of the key itself (F11 and F12 differ from their codes)
};

enum Id { kF1 = 0, kF11 = 10, kF12, kUp, kDown, kLeft, kRight, kPgUp, kPgDn, kHome, kEnd, kIns, kDel, kBackTab };

constexpr Ext kExt[] = {
    {0x3B, 0x54, 0x5E, 0x68, 0x3B}, {0x3C, 0x55, 0x5F, 0x69, 0x3C},  // F1 F2
    {0x3D, 0x56, 0x60, 0x6A, 0x3D}, {0x3E, 0x57, 0x61, 0x6B, 0x3E},  // F3 F4
    {0x3F, 0x58, 0x62, 0x6C, 0x3F}, {0x40, 0x59, 0x63, 0x6D, 0x40},  // F5 F6
    {0x41, 0x5A, 0x64, 0x6E, 0x41}, {0x42, 0x5B, 0x65, 0x6F, 0x42},  // F7 F8
    {0x43, 0x5C, 0x66, 0x70, 0x43}, {0x44, 0x5D, 0x67, 0x71, 0x44},  // F9 F10
    {0x85, 0x87, 0x89, 0x8B, 0x57}, {0x86, 0x88, 0x8A, 0x8C, 0x58},  // F11 F12
    {0x48, 0, 0x8D, 0, 0x48},  // Up
    {0x50, 0, 0x91, 0, 0x50},  // Down
    {0x4B, 0, 0x73, 0, 0x4B},  // Left
    {0x4D, 0, 0x74, 0, 0x4D},  // Right
    {0x49, 0, 0x84, 0, 0x49},  // PgUp
    {0x51, 0, 0x76, 0, 0x51},  // PgDn
    {0x47, 0, 0x77, 0, 0x47},  // Home
    {0x4F, 0, 0x75, 0, 0x4F},  // End
    {0x52, 0, 0x92, 0, 0x52},  // Ins
    {0x53, 0, 0x93, 0, 0x53},  // Del
    {0x0F, 0, 0, 0, 0x0F},     // Shift-Tab
};

// The keys of "ESC [ number ~": VT220 and xterm, the Linux console, rxvt, screen, tmux.
struct Numbered {
  uint8_t number, id, mods;
};
constexpr Numbered kNumbered[] = {
    {1, kHome, 0}, {2, kIns, 0}, {3, kDel, 0}, {4, kEnd, 0}, {5, kPgUp, 0}, {6, kPgDn, 0},
    {7, kHome, 0}, {8, kEnd, 0},  // rxvt
    {11, kF1, 0}, {12, kF1 + 1, 0}, {13, kF1 + 2, 0}, {14, kF1 + 3, 0}, {15, kF1 + 4, 0},
    {17, kF1 + 5, 0}, {18, kF1 + 6, 0}, {19, kF1 + 7, 0}, {20, kF1 + 8, 0}, {21, kF1 + 9, 0},
    {23, kF11, 0}, {24, kF12, 0},
    // F13-F20, which the Linux console and xterm's VT220 keyboard send for Shift-F1..F8.
    // rxvt instead sends F11 and F12 for Shift-F1 and F2; those stay F11 and F12, as
    // nothing tells them apart.
    {25, kF1, kShift}, {26, kF1 + 1, kShift}, {28, kF1 + 2, kShift}, {29, kF1 + 3, kShift},
    {31, kF1 + 4, kShift}, {32, kF1 + 5, kShift}, {33, kF1 + 6, kShift}, {34, kF1 + 7, kShift},
};

ParsedKey Key(KeyCode key, size_t used, int physical) {
  return ParsedKey{ParsedKey::kKey, used, std::move(key), physical};
}
ParsedKey Skip(size_t used) { return ParsedKey{ParsedKey::kSkip, used, {}, 0}; }
ParsedKey Wait() { return ParsedKey{}; }

// The PC takes one modifier per key code; Alt wins over Ctrl over Shift, as in the BIOS.
ParsedKey Extended(int id, int mods, size_t used) {
  const Ext& e = kExt[id];
  uint8_t code = e.plain;
  if ((mods & kAlt) && e.alt) {
    code = e.alt;
  } else if ((mods & kCtrl) && e.ctrl) {
    code = e.ctrl;
  } else if ((mods & kShift) && e.shift) {
    code = e.shift;
  }
  return Key(ExtKey(code), used, e.physical);
}

// rxvt sends Alt with a key as ESC before the key's own sequence.
ParsedKey WithAlt(ParsedKey k) {
  if (k.step != ParsedKey::kKey || k.key.size() != 2) return k;
  for (const Ext& e : kExt) {
    if (e.alt && (uint8_t(k.key[1]) == e.plain || uint8_t(k.key[1]) == e.shift)) {
      k.key = ExtKey(e.alt);
      break;
    }
  }
  return k;
}

// The PC make code of the key that types this character on a US keyboard.
int CharScan(unsigned char c) {
  switch (c) {
    case 27: return 0x01;
    case 8: return 0x0E;
    case 9: return 0x0F;
    case 13: return 0x1C;
    case ' ': return 0x39;
    default: break;
  }
  if (c >= 1 && c <= 26) return AltLetterScan(char('A' + c - 1));
  if (int scan = AltLetterScan(char(c))) return scan;
  struct Row { std::string_view plain, shifted; int first; };
  static constexpr Row kRows[] = {{"1234567890-=", "!@#$%^&*()_+", 0x02},
                                  {"[]", "{}", 0x1A},
                                  {";'`", ":\"~", 0x27},
                                  {"\\", "|", 0x2B},
                                  {",./", "<>?", 0x33}};
  for (const Row& r : kRows) {
    if (size_t i = r.plain.find(char(c)); i != std::string_view::npos) return r.first + int(i);
    if (size_t i = r.shifted.find(char(c)); i != std::string_view::npos) return r.first + int(i);
  }
  return 0;
}

ParsedKey PlainKey(unsigned char c) {
  if (c == 10 || c == 13) return Key("\r", 1, 0x1C);
  if (c == 0x7F || c == 8) return Key("\b", 1, 0x0E);
  if (c == 0) return Skip(1);  // Ctrl-Space: no key of the program's
  return Key(KeyCode(1, char(c)), 1, CharScan(c));
}

ParsedKey AltLetter(char letter, size_t used) {
  int scan = AltLetterScan(letter);
  return Key(ExtKey(scan), used, scan);
}

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8 (Meta counts as Alt).
int XtermMods(int param) {
  if (param < 2) return 0;
  int bits = param - 1;
  return (bits & (kShift | kAlt | kCtrl)) | ((bits & 8) ? kAlt : 0);
}

// Up to two numbers separated by ';'; anything else makes the parameters unknown.
struct Params {
  int n[2] = {0, 0};
  int count = 0;
  bool ok = true;
};

Params ReadParams(std::string_view text) {
  Params p;
  if (text.empty()) return p;
  p.count = 1;
  for (char c : text) {
    if (c == ';') {
      if (++p.count > 2) p.ok = false;
    } else if (c < '0' || c > '9') {
      p.ok = false;
    } else if (int& v = p.n[p.count - 1]; v < 10000) {
      v = v * 10 + (c - '0');
    }
    if (!p.ok) break;
  }
  return p;
}

ParsedKey NumberedKey(const Params& p, char final, size_t used) {
  if (p.count == 0) return Skip(used);
  int mods = p.count == 2 ? XtermMods(p.n[1]) : 0;
  switch (final) {
    case '^': mods |= kCtrl; break;             // rxvt
    case '$': mods |= kShift; break;            // rxvt
    case '@': mods |= kCtrl | kShift; break;    // rxvt
    default: break;
  }
  for (const Numbered& n : kNumbered) {
    if (n.number != p.n[0]) continue;
    if (n.mods && final != '~') return Skip(used);  // rxvt's modified F13 and up
    return Extended(n.id, mods | n.mods, used);
  }
  return Skip(used);
}

// "ESC [": xterm CSI forms, rxvt's '$' '^' '@' endings and the Linux console's "ESC [ [".
ParsedKey Csi(std::string_view s) {
  if (s.size() < 3) return Wait();
  if (s[2] == '[') {
    if (s.size() < 4) return Wait();
    if (s[3] >= 'A' && s[3] <= 'E') return Extended(kF1 + (s[3] - 'A'), 0, 4);
    return Skip(s[3] >= 0x20 && s[3] < 0x7F ? 4 : 3);
  }
  size_t end = 2;
  while (end < s.size() && IsParameter(s[end])) ++end;
  if (end >= s.size()) return Wait();
  if (!IsFinal(s[end])) return Skip(end);  // a byte no sequence holds: a new key
  const size_t used = end + 1;
  const char final = s[end];
  // The primary device attributes the terminal sends when asked: "ESC [ ? 62 ; 4 c".
  if (s[2] == '?' && final == 'c') return ParsedKey{ParsedKey::kReport, used, KeyCode(s.substr(3, end - 3)), 0};
  const Params p = ReadParams(s.substr(2, end - 2));
  if (!p.ok) return Skip(used);
  const int mods = p.count == 2 ? XtermMods(p.n[1]) : 0;
  switch (final) {
    case 'A': return Extended(kUp, mods, used);
    case 'B': return Extended(kDown, mods, used);
    case 'C': return Extended(kRight, mods, used);
    case 'D': return Extended(kLeft, mods, used);
    case 'a': return Extended(kUp, mods | kShift, used);  // rxvt's Shift-arrows
    case 'b': return Extended(kDown, mods | kShift, used);
    case 'c': return Extended(kRight, mods | kShift, used);
    case 'd': return Extended(kLeft, mods | kShift, used);
    case 'H': return Extended(kHome, mods, used);
    case 'F': return Extended(kEnd, mods, used);
    case 'P': case 'Q': case 'R': case 'S': return Extended(kF1 + (final - 'P'), mods, used);
    case 'Z': return Extended(kBackTab, 0, used);
    case '~': case '^': case '$': case '@': return NumberedKey(p, final, used);
    default: return Skip(used);
  }
}

// "ESC O": xterm's application cursor keys and F1-F4, keypad keys, rxvt's Ctrl-arrows.
ParsedKey Ss3(std::string_view s) {
  size_t end = 2;
  while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == ';')) ++end;
  if (end >= s.size()) return Wait();
  const unsigned char final = s[end];
  if (final < 0x40 || final > 0x7E) {
    // No sequence: Alt-Shift-O typed before something else.
    return end == 2 ? AltLetter('O', 2) : Skip(end);
  }
  const size_t used = end + 1;
  const Params p = ReadParams(s.substr(2, end - 2));
  if (!p.ok) return Skip(used);
  const int mods = p.count ? XtermMods(p.n[p.count - 1]) : 0;
  switch (final) {
    case 'A': return Extended(kUp, mods, used);
    case 'B': return Extended(kDown, mods, used);
    case 'C': return Extended(kRight, mods, used);
    case 'D': return Extended(kLeft, mods, used);
    case 'a': return Extended(kUp, mods | kCtrl, used);
    case 'b': return Extended(kDown, mods | kCtrl, used);
    case 'c': return Extended(kRight, mods | kCtrl, used);
    case 'd': return Extended(kLeft, mods | kCtrl, used);
    case 'H': return Extended(kHome, mods, used);
    case 'F': return Extended(kEnd, mods, used);
    case 'P': case 'Q': case 'R': case 'S': return Extended(kF1 + (final - 'P'), mods, used);
    case 'M': return Key("\r", used, 0x1C);  // keypad Enter
    case 'X': return Key("=", used, 0);
    default: break;
  }
  // The keypad in application mode: ESC O j .. ESC O y.
  constexpr std::string_view kFrom = "jklmnopqrstuvwxy", kTo = "*+,-./0123456789";
  if (size_t i = kFrom.find(char(final)); i != std::string_view::npos) return Key(KeyCode(1, kTo[i]), used, 0);
  return Skip(used);
}

ParsedKey Escape(std::string_view s) {
  if (s.size() < 2) return Wait();
  const unsigned char b = s[1];
  if (b == '[') return Csi(s);
  if (b == 'O') return Ss3(s);
  if (b == kEsc) {
    if (s.size() < 3) return Wait();
    if (s[2] == '[' || s[2] == 'O') {
      ParsedKey inner = Escape(s.substr(1));
      if (inner.step == ParsedKey::kWait) return inner;
      inner.used += 1;
      return WithAlt(std::move(inner));
    }
    return Key("\x1b", 1, 0x01);
  }
  if (b == '\t') return Extended(kBackTab, 0, 2);  // the Linux console's Shift-Tab
  if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return AltLetter(char(b), 2);
  if (b >= '0' && b <= '9') {
    const int scan = b == '0' ? 0x81 : 0x78 + (b - '1');
    return Key(ExtKey(scan), 2, CharScan(b));
  }
  // Esc typed ahead of a key that Alt does not combine with: both keys count.
  return Key("\x1b", 1, 0x01);
}

ParsedKey Utf8(std::string_view s) {
  const unsigned char lead = s[0];
  size_t len;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07;
  } else {
    return Skip(1);
  }
  for (size_t k = 1; k < len; ++k) {
    if (k >= s.size()) return Wait();
    const unsigned char c = s[k];
    if ((c & 0xC0) != 0x80) return Skip(k);
    cp = (cp << 6) | (c & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[len]) return Skip(len);  // over-long forms are not characters
  const int byte = UnicodeToCp437(cp);
  if (byte < 0) return Skip(len);
  return Key(KeyCode(1, char(byte)), len, 0);
}

}  // namespace

ParsedKey ParseKey(std::string_view bytes) {
  const unsigned char b = bytes[0];
  if (b == kEsc) return Escape(bytes);
  if (b >= 0x80) return Utf8(bytes);
  return PlainKey(b);
}

ParsedKey GiveUpKey(std::string_view bytes) {
  if (bytes[0] == kEsc) {
    if (bytes.size() == 1 || bytes[1] == kEsc) return Key("\x1b", 1, 0x01);
    if (bytes.size() == 2 && bytes[1] == 'O') return AltLetter('O', 2);
  }
  return Skip(bytes.size());
}

}  // namespace plat
