#include "platform/terminal_colours.h"

#include <climits>

namespace plat {

namespace {

// The screen counts colours in the PC's order (blue 1, red 4); curses in ANSI's (red 1,
// blue 4).
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                            COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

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

short Thousandths(uint8_t v) { return short(v * 1000 / 255); }

}  // namespace

void TerminalColours::Start() {
  if (!has_colors() || start_color() == ERR || COLORS < 8) {
    mode_ = kMono;
  } else if (COLORS >= 16 && can_change_color()) {
    mode_ = kRedefined;
  } else if (COLORS >= 256) {
    mode_ = kNearest256;
  } else {
    mode_ = COLORS >= 16 ? kSixteen : kEight;
  }
  // Differs from every real palette, so that the first Follow applies it.
  for (Rgb& c : palette_) c = Rgb{1, 2, 3};
}

short TerminalColours::CursesColour(int colour) const {
  switch (mode_) {
    case kNearest256: return Nearest256(palette_[colour]);
    case kRedefined:
    case kSixteen: return short(kAnsi[colour & 7] + (colour & 8));
    default: return kAnsi[colour & 7];
  }
}

bool TerminalColours::Follow(const Screen& screen) {
  bool changed = false;
  for (int i = 0; i < 16; ++i) {
    const Rgb c = screen.Palette(i);
    if (c == palette_[i]) continue;
    palette_[i] = c;
    changed = true;
    if (mode_ == kRedefined) init_color(CursesColour(i), Thousandths(c.r), Thousandths(c.g), Thousandths(c.b));
  }
  if (changed && mode_ == kNearest256) {
    // The pairs point at other colours now: set them up again as they are used.
    for (auto& row : pairs_)
      for (short& p : row) p = 0;
    nextPair_ = 1;
  }
  return changed && mode_ != kMono;
}

TerminalColours::Look TerminalColours::For(int fg, int bg) {
  fg &= 15;
  bg &= 15;
  if (mode_ == kMono) {
    attr_t attrs = (fg & 8) ? A_BOLD : A_NORMAL;
    if ((bg & 7) != 0) attrs |= A_REVERSE;
    return {0, attrs};
  }
  attr_t attrs = A_NORMAL;
  if (mode_ == kEight) {
    // Eight colours: bright foregrounds are bold, bright backgrounds cannot be shown.
    if (fg & 8) attrs = A_BOLD;
    fg &= 7;
    bg &= 7;
  }
  short& pair = pairs_[fg][bg];
  if (pair == 0 && nextPair_ < COLOR_PAIRS && nextPair_ <= SHRT_MAX) {
    pair = short(nextPair_++);
    init_pair(pair, CursesColour(fg), CursesColour(bg));
  }
  return {pair, attrs};
}

}  // namespace plat
