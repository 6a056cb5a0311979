// The 16 colours of the screen model on whatever colours the terminal has: its own
// palette redefined when it allows that, else the nearest of 256 colours, else the 16
// or 8 standard ones (bright foregrounds as bold), else black and white.
#pragma once
#include <string>

#include "platform/screen.h"
#include "platform/terminal_caps.h"

namespace plat {

class TerminalColours {
 public:
  // How a cell looks on the terminal: its colour numbers (-1: none) and attributes.
  struct Look {
    short fg = -1, bg = -1;
    bool bold = false, reverse = false;
    bool operator==(const Look&) const = default;
  };

  TerminalColours() { MakeLooks(); }

  void Start(const TerminalCaps& caps);
  // Takes over the screen's palette for colours 0-15, appending to out what redefines
  // the terminal's palette. Returns true when the colours changed so that everything on
  // the terminal must be drawn again.
  bool Follow(const Screen& screen, std::string& out);
  // Whether the terminal's own palette was changed (and must be given back at the end).
  bool Redefines() const { return mode_ == kRedefined; }
  // (Asked for every cell drawn: a table, made again whenever the colours change.)
  const Look& For(int fg, int bg) const { return looks_[(fg & 15) << 4 | (bg & 15)]; }

 private:
  enum Mode { kMono, kEight, kSixteen, kNearest256, kRedefined };
  short TerminalColour(int colour) const;
  Look Made(int fg, int bg) const;
  void MakeLooks();

  const TerminalCaps* caps_ = nullptr;
  Mode mode_ = kMono;
  Rgb palette_[16];
  short nearest_[16] = {};  // the nearest of 256 colours to each of palette_, found once per change
  Look looks_[256];  // by foreground x 16 + background
};

}  // namespace plat
