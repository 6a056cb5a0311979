// The screen model: the single truth of what the program has put on screen.
// Every screen write goes through it; presenters only draw it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct Cell {
  uint8_t ch = ' ';  // code page 437 byte
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

// A pixel surface with a 256-entry palette, for the graphics screen modes. Text cells
// are drawn over it; a presenter that cannot show pixels shows the text cells only.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class Screen {
 public:
  static constexpr int kZoneWidth = 14;

  Screen(int rows = 25, int cols = 80);

  // Changes the text grid; the screen is cleared and the cursor homed.
  void SetTextSize(int rows, int cols);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  // Rows and columns count from 1. A position outside the grid is clamped to it.
  void Locate(int row, int col);
  int CsrLin() const { return row_; }
  int Pos() const { return col_; }

  void SetColor(int fg, int bg);
  void SetFg(int fg);
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }

  void ShowCursor(bool on);
  bool CursorVisible() const { return cursorOn_; }

  // Prints code page 437 bytes at the cursor in the current colours. A character
  // printed in the last column moves the cursor to column 1 of the next row; moving
  // below the last row scrolls the screen up one row.
  void Print(std::string_view text);
  // Line end: column 1 of the next row, scrolling on the last row.
  void NewLine();
  void PrintLine(std::string_view text) { Print(text); NewLine(); }
  // Moves to the next print zone (every 14 columns); past the last zone, the next row.
  void NextZone();
  // Fills the grid with blanks in the current colours and homes the cursor.
  void Cls();

  // Writes one cell directly, leaving cursor and colours alone.
  void Put(int row, int col, Cell c);
  Cell At(int row, int col) const;
  // The text of a row as code page 437 bytes.
  std::string RowText(int row) const;

  // Graphics surface.
  void SetGraphicsMode(int width, int height);  // 0, 0: text only
  int PixelWidth() const { return pw_; }
  int PixelHeight() const { return ph_; }
  void SetPalette(int index, Rgb rgb);
  Rgb Palette(int index) const;
  void SetPixel(int x, int y, uint8_t colour);
  uint8_t Pixel(int x, int y) const;

  // Changes since the last presentation; presenters use it to skip idle frames.
  uint64_t Generation() const { return gen_; }

 private:
  Cell& CellRef(int row, int col) { return cells_[static_cast<size_t>((row - 1) * cols_ + (col - 1))]; }
  void ScrollUp();
  void Advance();

  int rows_, cols_;
  std::vector<Cell> cells_;
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0;
  bool cursorOn_ = true;
  int pw_ = 0, ph_ = 0;
  std::vector<uint8_t> pixels_;
  Rgb palette_[256];
  uint64_t gen_ = 0;
};

// The standard console colours 0 to 15 (CGA order).
Rgb StandardColour(int index);

}  // namespace plat
