#include "platform/terminal_caps.h"

#include "platform/paths.h"  // before the terminal library's macros (lines, columns...)

// Of the terminal library only the expansion of parameterised strings is used.
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace plat {

namespace {

// A terminfo string as plain bytes: the "$<5>" padding marks are for tputs only.
std::string Plain(const char* s) {
  std::string out;
  if (!s) return out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      if (const char* end = std::strchr(p, '>')) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// The places of the capabilities in a compiled entry (terminfo's fixed order).
constexpr size_t kAm = 1, kXenl = 4, kCcc = 27;
constexpr size_t kColors = 13;
constexpr size_t kBel = 1, kClear = 5, kEl = 6, kCup = 10, kCivis = 13, kCnorm = 16, kBold = 27, kSmcup = 28,
                 kRev = 34, kSgr0 = 39, kRmcup = 40, kSmam = 151, kRmam = 152, kOc = 298, kInitc = 299,
                 kSetf = 302, kSetb = 303, kSetaf = 359, kSetab = 360;

// A compiled terminfo entry, read straight from its file: the terminal library's own
// loader costs more than the rest of the screen's start, for the two dozen
// capabilities the presenter uses.
struct TerminfoEntry {
  std::vector<uint8_t> file;
  size_t bools = 0, nums = 0, strs = 0, table = 0;  // where each part starts
  size_t boolCount = 0, numCount = 0, strCount = 0, tableSize = 0;
  bool wideNumbers = false;  // numbers of 32 bits (entries with large values)

  int Short(size_t at) const { return int16_t(uint16_t(file[at] | file[at + 1] << 8)); }
  bool Flag(size_t i) const { return i < boolCount && file[bools + i] == 1; }
  int Num(size_t i) const {
    if (i >= numCount) return -1;
    if (!wideNumbers) return Short(nums + 2 * i);
    const size_t at = nums + 4 * i;
    return int32_t(uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
                   uint32_t(file[at + 3]) << 24);
  }
  // "" for a capability the entry lacks or cancels.
  std::string Str(size_t i) const {
    if (i >= strCount) return "";
    const int off = Short(strs + 2 * i);
    if (off < 0 || size_t(off) >= tableSize) return "";
    const char* p = reinterpret_cast<const char*>(file.data() + table + size_t(off));
    return std::string(p, strnlen(p, tableSize - size_t(off)));
  }

  // Takes the parts' places from the header; false for a file that is no entry.
  bool Parse() {
    constexpr int kMagic = 0432, kWideMagic = 01036;
    if (file.size() < 12) return false;
    const int magic = Short(0) & 0xFFFF;
    if (magic != kMagic && magic != kWideMagic) return false;
    wideNumbers = magic == kWideMagic;
    const int names = Short(2), b = Short(4), n = Short(6), s = Short(8), t = Short(10);
    if (names < 0 || b < 0 || n < 0 || s < 0 || t < 0) return false;
    boolCount = size_t(b), numCount = size_t(n), strCount = size_t(s), tableSize = size_t(t);
    bools = 12 + size_t(names);
    nums = bools + boolCount;
    nums += nums % 2;  // numbers start on an even byte
    strs = nums + numCount * (wideNumbers ? 4 : 2);
    table = strs + strCount * 2;
    return table + tableSize <= file.size();
  }
};

// The folders entries are looked for in, in the terminal library's order: $TERMINFO,
// ~/.terminfo, then $TERMINFO_DIRS (an empty member standing for the system folders),
// then the system folders.
std::vector<std::string> TerminfoFolders() {
  static const char* const kSystem[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> dirs;
  if (const char* t = std::getenv("TERMINFO"); t && *t) dirs.emplace_back(t);
  if (const char* h = std::getenv("HOME"); h && *h) dirs.push_back(std::string(h) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
    const std::string_view l(list);
    for (size_t from = 0; from <= l.size();) {
      const size_t to = std::min(l.find(':', from), l.size());
      if (to == from) dirs.insert(dirs.end(), std::begin(kSystem), std::end(kSystem));
      else dirs.emplace_back(l.substr(from, to - from));
      from = to + 1;
    }
  }
  dirs.insert(dirs.end(), std::begin(kSystem), std::end(kSystem));
  return dirs;
}

// The entry of a terminal type; false when none is found. A name that could leave the
// terminfo folders ("../x", "a/b") names no type.
bool ReadTerminfo(const char* term, TerminfoEntry& e) {
  if (!term || !*term || term[0] == '.' || std::strchr(term, '/')) return false;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", unsigned(static_cast<unsigned char>(term[0])));
  for (const std::string& dir : TerminfoFolders()) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      if (ReadHostFile(dir + "/" + sub + "/" + term, e.file) && e.Parse()) return true;
    }
  }
  return false;
}

// Whether a parameterised string takes numbers only. Its "%s" and "%l" (after
// printf's flags and width, if any) take a text, and the terminal library would read the
// numbers it is given as the addresses of texts: an entry with one must not reach it.
bool NumbersOnly(std::string_view format) {
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    size_t at = i + 1;
    if (at < format.size() && format[at] == '%') {
      i = at;
      continue;
    }
    // The terminal library takes the ":" that marks flags among the width's digits too
    // ("%1:49l").
    while (at < format.size() && std::strchr(":-+# .0123456789", format[at]) && format[at] != '\0') ++at;
    if (at < format.size() && (format[at] == 's' || format[at] == 'l')) return false;
    // Operands of an operation are never read as one ("%'s'", "%Pl", "%gs").
    if (at < format.size() && std::strchr("pPg", format[at]) && format[at] != '\0') ++at;
    else if (at < format.size() && format[at] == '\'') at += 2;
    i = at;
  }
  return true;
}

std::string Param(const std::string& format, long a, long b = 0, long c = 0, long d = 0) {
  if (format.empty() || !NumbersOnly(format)) return "";
  return Plain(tiparm(format.c_str(), a, b, c, d));
}

}  // namespace

bool TerminalCaps::Load(const char* term) {
  TerminfoEntry e;
  if (!ReadTerminfo(term, e)) return false;
  sgr0 = Plain(e.Str(kSgr0).c_str());
  bold = Plain(e.Str(kBold).c_str());
  rev = Plain(e.Str(kRev).c_str());
  smcup = Plain(e.Str(kSmcup).c_str());
  rmcup = Plain(e.Str(kRmcup).c_str());
  civis = Plain(e.Str(kCivis).c_str());
  cnorm = Plain(e.Str(kCnorm).c_str());
  clear = Plain(e.Str(kClear).c_str());
  el = Plain(e.Str(kEl).c_str());
  bel = Plain(e.Str(kBel).c_str());
  oc = Plain(e.Str(kOc).c_str());
  rmam = Plain(e.Str(kRmam).c_str());
  smam = Plain(e.Str(kSmam).c_str());
  cup = e.Str(kCup);
  setaf = e.Str(kSetaf);
  setab = e.Str(kSetab);
  setf = e.Str(kSetf);
  setb = e.Str(kSetb);
  initc = e.Str(kInitc);
  fgMade_ = {};
  bgMade_ = {};
  colours = std::max(e.Num(kColors), 0);
  canChange = e.Flag(kCcc);
  autoMargin = e.Flag(kAm);
  eatNewlineGlitch = e.Flag(kXenl);
  return true;
}

namespace {
// A number in decimal at p; returns the end.
char* PutDecimal(char* p, unsigned v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v && n < 10);
  while (n > 0) *p++ = digits[--n];
  return p;
}
}  // namespace

std::string TerminalCaps::Cup(int row, int col) const {
  std::string out;
  AppendCup(out, row, col);
  return out;
}

void TerminalCaps::AppendCup(std::string& out, int row, int col) const {
  // Nearly every terminal takes the ANSI sequence: made here, it spares the terminal
  // library's reading of the format at every cursor move.
  static constexpr std::string_view kAnsiCup = "\033[%i%p1%d;%p2%dH";
  if (cup == kAnsiCup && row >= 0 && col >= 0) {
    char bytes[32] = "\033[";
    char* p = PutDecimal(bytes + 2, unsigned(row) + 1);
    *p++ = ';';
    p = PutDecimal(p, unsigned(col) + 1);
    *p++ = 'H';
    out.append(bytes, size_t(p - bytes));
    return;
  }
  out += Param(cup, row, col);
}

namespace {
// setf and setb count the eight colours in the PC's order (blue 1, red 4).
int PcOrder(int ansi) { return (ansi & ~5) | (ansi & 1) << 2 | (ansi & 4) >> 2; }

// Colour n from the ANSI-ordered format, else the PC-ordered one; each of the colours
// the screen uses is made once and kept in made.
std::string Colour(std::span<std::string> made, int n, const std::string& ansi, const std::string& pc) {
  std::string* kept = n >= 0 && size_t(n) < made.size() ? &made[size_t(n)] : nullptr;
  if (kept && !kept->empty()) return *kept;
  std::string s = ansi.empty() ? Param(pc, PcOrder(n)) : Param(ansi, n);
  if (kept) *kept = s;
  return s;
}
}  // namespace

std::string TerminalCaps::Fg(int n) const { return Colour(fgMade_, n, setaf, setf); }

std::string TerminalCaps::Bg(int n) const { return Colour(bgMade_, n, setab, setb); }

std::string TerminalCaps::InitColour(int n, int r, int g, int b) const {
  // xterm's sequence (most terminals take it), made here: the palette is set at every
  // start, and the terminal library's reading of the format costs more than the rest of
  // the first frame's colours.
  static constexpr std::string_view kXtermInitc =
      "\033]4;%p1%d;rgb:%p2%{255}%*%{1000}%/%2.2X/%p3%{255}%*%{1000}%/%2.2X/%p4%{255}%*%{1000}%/%2.2X\033\\";
  auto inRange = [](int v) { return v >= 0 && v <= 1000; };
  if (initc != kXtermInitc || n < 0 || !inRange(r) || !inRange(g) || !inRange(b)) return Param(initc, n, r, g, b);
  static constexpr char kHex[] = "0123456789ABCDEF";
  char number[10];
  std::string out = "\033]4;";
  out.append(number, size_t(PutDecimal(number, unsigned(n)) - number));
  out += ";rgb:";
  const int parts[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    const int level = parts[i] * 255 / 1000;
    if (i > 0) out += '/';
    out += kHex[level >> 4];
    out += kHex[level & 15];
  }
  out += "\033\\";
  return out;
}

}  // namespace plat
