// What a terminal type can do, from its terminfo entry: the strings that move the
// cursor, set colours and attributes, enter and leave full-screen mode. Read once; the
// presenter then writes the bytes itself.
#pragma once
#include <array>
#include <string>

namespace plat {

struct TerminalCaps {
  // Reads the entry of a terminal type (as $TERM names it); false when the type is
  // unknown.
  bool Load(const char* term);

  // Plain strings (terminfo's "$<n>" padding marks removed); "" when missing.
  std::string sgr0, bold, rev, smcup, rmcup, civis, cnorm, clear, el, bel, oc, rmam, smam;
  // Parameterised strings, kept for Cup, Fg, Bg and InitColour.
  std::string cup, setaf, setab, setf, setb, initc;
  int colours = 0;         // colors#
  bool canChange = false;  // ccc: the palette can be redefined with initc
  bool autoMargin = false;       // am: writing the last column moves on ...
  bool eatNewlineGlitch = false;  // xenl: ... only with the next character

  // The cursor to row, column (from 0).
  std::string Cup(int row, int col) const;
  // The same, appended to out (what the presenter does at every cursor move).
  void AppendCup(std::string& out, int row, int col) const;
  // Foreground or background colour n, in ANSI's order (setaf/setab, else setf/setb).
  std::string Fg(int n) const;
  std::string Bg(int n) const;
  // Redefines colour n (components 0 to 1000).
  std::string InitColour(int n, int r, int g, int b) const;

 private:
  // The sequences of the sixteen colours the screen uses, each made once.
  static constexpr int kCachedColours = 16;
  mutable std::array<std::string, kCachedColours> fgMade_, bgMade_;
};

}  // namespace plat
