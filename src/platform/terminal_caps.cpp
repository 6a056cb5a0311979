#include "platform/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstring>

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

std::string Str(const char* name) {
  const char* s = tigetstr(name);
  if (!s || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

std::string Param(const std::string& format, long a, long b = 0, long c = 0, long d = 0) {
  if (format.empty()) return "";
  return Plain(tiparm(format.c_str(), a, b, c, d));
}

}  // namespace

bool TerminalCaps::Load(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return false;
  sgr0 = Plain(Str("sgr0").c_str());
  bold = Plain(Str("bold").c_str());
  rev = Plain(Str("rev").c_str());
  smcup = Plain(Str("smcup").c_str());
  rmcup = Plain(Str("rmcup").c_str());
  civis = Plain(Str("civis").c_str());
  cnorm = Plain(Str("cnorm").c_str());
  clear = Plain(Str("clear").c_str());
  el = Plain(Str("el").c_str());
  bel = Plain(Str("bel").c_str());
  oc = Plain(Str("oc").c_str());
  rmam = Plain(Str("rmam").c_str());
  smam = Plain(Str("smam").c_str());
  cup = Str("cup");
  setaf = Str("setaf");
  setab = Str("setab");
  setf = Str("setf");
  setb = Str("setb");
  initc = Str("initc");
  colours = std::max(tigetnum("colors"), 0);
  canChange = tigetflag("ccc") > 0;
  autoMargin = tigetflag("am") > 0;
  eatNewlineGlitch = tigetflag("xenl") > 0;
  // Everything is copied: the entry itself is not kept.
  del_curterm(set_curterm(nullptr));
  return true;
}

std::string TerminalCaps::Cup(int row, int col) const { return Param(cup, row, col); }

namespace {
// setf and setb count the eight colours in the PC's order (blue 1, red 4).
int PcOrder(int ansi) { return (ansi & ~5) | (ansi & 1) << 2 | (ansi & 4) >> 2; }
}  // namespace

std::string TerminalCaps::Fg(int n) const { return setaf.empty() ? Param(setf, PcOrder(n)) : Param(setaf, n); }

std::string TerminalCaps::Bg(int n) const { return setab.empty() ? Param(setb, PcOrder(n)) : Param(setab, n); }

std::string TerminalCaps::InitColour(int n, int r, int g, int b) const { return Param(initc, n, r, g, b); }

}  // namespace plat
