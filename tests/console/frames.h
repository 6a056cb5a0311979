// A presenter that keeps a copy of the screen each time it is shown, so that a test can
// look at what stood on screen while a routine waited for a key or slept.
#pragma once
#include <string>
#include <vector>

#include "platform/io.h"

class Frames final : public plat::Presenter {
 public:
  // Puts a new recorder in place of the console's presenter and returns it.
  static Frames& Install() {
    auto f = std::make_unique<Frames>();
    Frames& ref = *f;
    plat::TheIo().presenter = std::move(f);
    plat::TheIo().presented = ~uint64_t(0);
    return ref;
  }

  void Present(const plat::Screen& s) override { shots.push_back(s); }

  // Whether some screen shown held the text at the row from the column, in the colours.
  bool Shown(int row, int col, const std::string& text, int fg, int bg) const {
    for (const plat::Screen& s : shots) {
      if (s.RowText(row).substr(size_t(col - 1), text.size()) != text) continue;
      bool coloured = true;
      for (int c = col; c < col + int(text.size()); ++c)
        coloured = coloured && s.At(row, c).fg == fg && s.At(row, c).bg == bg;
      if (coloured) return true;
    }
    return false;
  }

  std::vector<plat::Screen> shots;
};
