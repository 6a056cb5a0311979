// A presenter that keeps the text of the screen each time it is shown, so that a test
// can look at what stood on screen while a routine waited for a key or slept. Only the
// text cells are kept (pixels are not), so that recording costs little.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "install_presenter.h"
#include "platform/io.h"

class Frames final : public plat::Presenter {
 public:
  // The text cells and the cursor of one screen shown.
  struct Shot {
    int rows = 0, cols = 0;
    int row = 1, col = 1;
    std::vector<plat::Cell> cells;
    int CsrLin() const { return row; }
    int Pos() const { return col; }
    plat::Cell At(int row, int col) const { return cells[size_t((row - 1) * cols + (col - 1))]; }
    std::string RowText(int row) const {
      std::string text;
      for (int c = 1; c <= cols; ++c) text += char(At(row, c).ch);
      return text;
    }
  };

  // Puts a new recorder in place of the console's presenter and returns it.
  static Frames& Install() { return InstallPresenter<Frames>(); }

  // (Loops that look for a key present thousands of times: the cells are copied whole.)
  void Present(const plat::Screen& s) override {
    const std::span<const plat::Cell> cells = s.Cells();
    shots.push_back(Shot{s.Rows(), s.Cols(), s.CsrLin(), s.Pos(), {cells.begin(), cells.end()}});
  }

  // Whether some screen shown held the text at the row from the column, in the colours.
  bool Shown(int row, int col, const std::string& text, int fg, int bg) const {
    for (const Shot& s : shots) {
      if (s.RowText(row).substr(size_t(col - 1), text.size()) != text) continue;
      bool coloured = true;
      for (int c = col; c < col + int(text.size()); ++c)
        coloured = coloured && s.At(row, c).fg == fg && s.At(row, c).bg == bg;
      if (coloured) return true;
    }
    return false;
  }

  std::vector<Shot> shots;
};
