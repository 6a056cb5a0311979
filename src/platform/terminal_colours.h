// The 16 colours of the screen model on whatever colours the terminal has: its own
// palette redefined when it allows that, else the nearest of 256 colours, else the 16
// or 8 standard ones (bright foregrounds as bold), else black and white.
#pragma once
#include <curses.h>

#include "platform/screen.h"

namespace plat {

class TerminalColours {
 public:
  struct Look {
    short pair;
    attr_t attrs;
  };

  // Call once curses is running.
  void Start();
  // Takes over the screen's palette for colours 0-15. Returns true when the colours
  // changed so that everything on the terminal must be drawn again.
  bool Follow(const Screen& screen);
  // The colour pair and attributes that show foreground fg on background bg (0-15).
  Look For(int fg, int bg);

 private:
  enum Mode { kMono, kEight, kSixteen, kNearest256, kRedefined };

  short CursesColour(int colour) const;

  Mode mode_ = kMono;
  Rgb palette_[16];
  short pairs_[16][16] = {};  // 0: not allocated yet
  int nextPair_ = 1;
};

}  // namespace plat
