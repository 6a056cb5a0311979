#include "platform/terminal_colours.h"

namespace plat {

namespace {

// The screen counts colours in the PC's order (blue 1, red 4); terminals in ANSI's (red
// 1, blue 4).
constexpr short kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Square(int v) { return v * v; }

// The closest of the 6x6x6 colour cube and the grey ramp of 256-colour terminals. The
// first 16 are left out: users retheme them.
short Nearest256(Rgb c) {
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  auto nearestLevel = [](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
      if (Square(kLevels[i] - v) < Square(kLevels[best] - v)) best = i;
    return best;
  };
  const int r = nearestLevel(c.r), g = nearestLevel(c.g), b = nearestLevel(c.b);
  short best = short(16 + 36 * r + 6 * g + b);
  int bestDist = Square(kLevels[r] - c.r) + Square(kLevels[g] - c.g) + Square(kLevels[b] - c.b);
  for (int i = 0; i < 24; ++i) {
    const int grey = 8 + 10 * i;
    const int dist = Square(grey - c.r) + Square(grey - c.g) + Square(grey - c.b);
    if (dist < bestDist) bestDist = dist, best = short(232 + i);
  }
  return best;
}

int Thousandths(uint8_t v) { return v * 1000 / 255; }

}  // namespace

void TerminalColours::Start(const TerminalCaps& caps) {
  caps_ = &caps;
  const bool colour = !(caps.setaf.empty() && caps.setf.empty()) && caps.colours >= 8;
  if (!colour) {
    mode_ = kMono;
  } else if (caps.colours >= 16 && caps.canChange && !caps.initc.empty()) {
    mode_ = kRedefined;
  } else if (caps.colours >= 256) {
    mode_ = kNearest256;
  } else {
    mode_ = caps.colours >= 16 ? kSixteen : kEight;
  }
  // Differs from every real palette, so that the first Follow applies it.
  const short nearest = Nearest256(Rgb{1, 2, 3});
  for (int i = 0; i < 16; ++i) palette_[i] = Rgb{1, 2, 3}, nearest_[i] = nearest;
  MakeLooks();
}

void TerminalColours::MakeLooks() {
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 16; ++bg) looks_[fg << 4 | bg] = Made(fg, bg);
}

short TerminalColours::TerminalColour(int colour) const {
  switch (mode_) {
    case kNearest256: return nearest_[colour];
    case kRedefined:
    case kSixteen: return short(kAnsi[colour & 7] + (colour & 8));
    default: return kAnsi[colour & 7];
  }
}

bool TerminalColours::Follow(const Screen& screen, std::string& out) {
  bool changed = false;
  for (int i = 0; i < 16; ++i) {
    const Rgb c = screen.Palette(i);
    if (c == palette_[i]) continue;
    palette_[i] = c;
    nearest_[i] = Nearest256(c);
    changed = true;
    if (mode_ == kRedefined)
      out += caps_->InitColour(TerminalColour(i), Thousandths(c.r), Thousandths(c.g), Thousandths(c.b));
  }
  if (changed) MakeLooks();
  // A redefined palette changes what the terminal shows by itself; nearest colours are
  // other colour numbers now.
  return changed && mode_ == kNearest256;
}

TerminalColours::Look TerminalColours::Made(int fg, int bg) const {
  Look look;
  if (mode_ == kMono) {
    look.bold = (fg & 8) != 0;
    look.reverse = (bg & 7) != 0;
    return look;
  }
  if (mode_ == kEight) {
    // Eight colours: bright foregrounds are bold, bright backgrounds cannot be shown.
    look.bold = (fg & 8) != 0;
    fg &= 7;
    bg &= 7;
  }
  look.fg = TerminalColour(fg);
  look.bg = TerminalColour(bg);
  return look;
}

}  // namespace plat
