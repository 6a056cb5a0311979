// The screen model: the single truth of what the program has put on screen.
// Every screen write goes through it; presenters only draw it.
#pragma once
#include <cstdint>
#include <span>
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

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A 24-bit colour as 0xRRGGBB, the form of the pixels of a true-colour screen.
constexpr uint32_t Packed(Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
constexpr Rgb Unpacked(uint32_t c) { return Rgb{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; }

// The screen is either a text screen (cells only) or a graphics screen: a pixel surface
// of one or two pages with 8-bit colour (palette indices) or 24-bit colour (0xRRGGBB),
// whose text grid of 8 x 16 pixel cells is drawn into the pixels with the console font.
// Each page keeps its own cells and pixels; the program draws on one page while the
// presenters show the other (or the same).
class Screen {
 public:
  static constexpr int kZoneWidth = 14;
  static constexpr int kCellWidth = 8, kCellHeight = 16;
  // The largest graphics screen: the program's modes go up to 1280 x 1024.
  static constexpr int kMaxWidth = 1280, kMaxHeight = 1024;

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
  // Fills the grid (and the pixels of a graphics screen) with blanks in the current
  // colours and homes the cursor.
  void Cls();

  // Writes one cell directly, leaving cursor and colours alone.
  void Put(int row, int col, Cell c);
  // The cells of the page drawn on.
  Cell At(int row, int col) const;
  // All of them, row after row (Rows() x Cols()): a copy of the whole screen in one step.
  std::span<const Cell> Cells() const { return pages_[size_t(draw_)].cells; }
  // The text of a row as code page 437 bytes.
  std::string RowText(int row) const;
  // The cells of the page shown.
  Cell ShownAt(int row, int col) const;
  // All of them, row after row (Rows() x Cols()).
  std::span<const Cell> ShownCells() const { return pages_[size_t(shown_)].cells; }

  // --- Graphics ---
  // Opens a graphics screen of width x height pixels (at most kMaxWidth x kMaxHeight),
  // depth 8 (palette) or 24 (true colour), one or two pages; the text grid becomes
  // height / 16 rows of width / 8 columns, both pages are cleared, page 0 is drawn on
  // and shown, and the palette is the standard one again.
  void OpenGraphics(int width, int height, int depth = 8, int pages = 1);
  // Back to a text screen of rows x cols with the standard palette; the pixels are
  // given up.
  void OpenText(int rows = 25, int cols = 80);
  bool Graphics() const { return pw_ > 0; }
  int PixelWidth() const { return pw_; }
  int PixelHeight() const { return ph_; }
  int Depth() const { return depth_; }
  bool TrueColour() const { return depth_ > 8; }
  // Whether presenters must show pixels: a graphics screen that something was drawn on
  // with the pixel primitives since it opened, or whose text grid is not 80 x 25 (the
  // text console could not show it). A graphics screen of 80 x 25 that holds text only
  // is shown as text: it looks the same.
  bool ShowsPicture() const { return pw_ > 0 && (drawn_ || rows_ != 25 || cols_ != 80); }

  int Pages() const { return int(pages_.size()); }
  int DrawPage() const { return draw_; }
  int ShownPage() const { return shown_; }
  // The page that text and pixels go to and the page presenters show (0 or 1).
  void SetPages(int draw, int shown);

  void SetPalette(int index, Rgb rgb);
  Rgb Palette(int index) const;

  // Pixel primitives on the page drawn on. A colour is a palette index on an 8-bit
  // screen and 0xRRGGBB on a true-colour screen. Pixels outside the surface are
  // clipped; all of it does nothing on a text screen.
  void PSet(int x, int y, uint32_t colour);
  uint32_t Point(int x, int y) const;
  void Line(int x1, int y1, int x2, int y2, uint32_t colour);
  void Box(int x1, int y1, int x2, int y2, uint32_t colour);
  void FillBox(int x1, int y1, int x2, int y2, uint32_t colour);
  // Fills a row of pixels from x with the given colours, as picture windows do.
  void PutRow(int x, int y, const uint32_t* colours, int count);

  // What the shown page looks like, as 0xRRGGBB.
  uint32_t ShownRgb(int x, int y) const;
  // A run of the shown page's pixels from (x, y) as 0xRRGGBB, within one pixel row.
  void ShownRgbRun(int x, int y, int count, uint32_t* out) const;

  // --- Change tracking for presenters ---
  // Changes since the last presentation; presenters use it to skip idle frames.
  uint64_t Generation() const { return gen_; }
  // Raised when everything shown may look different: a new screen, another page shown,
  // a palette change of an 8-bit screen. A presenter then checks every tile.
  uint64_t ViewGeneration() const { return viewGen_; }
  // The pixels are tracked in tiles of one text cell (8 x 16); a tile's stamp is the
  // generation of its last change on the shown page.
  int TilesX() const { return tx_; }
  int TilesY() const { return ty_; }
  uint64_t TileStamp(int tx, int ty) const { return pages_[size_t(shown_)].stamp[size_t(ty * tx_ + tx)]; }
  // Whether the shown tile holds exactly the glyph of the text cell at its place, so
  // that a presenter may show it as a character.
  bool TileIsText(int tx, int ty) const { return pages_[size_t(shown_)].text[size_t(ty * tx_ + tx)] != 0; }

 private:
  struct Page {
    std::vector<Cell> cells;
    std::vector<uint32_t> pixels;
    std::vector<uint64_t> stamp;  // per tile
    std::vector<uint8_t> text;    // per tile: holds its cell's glyph only
  };

  Page& Draw() { return pages_[size_t(draw_)]; }
  const Page& Draw() const { return pages_[size_t(draw_)]; }
  Cell& CellRef(int row, int col) { return Draw().cells[size_t((row - 1) * cols_ + (col - 1))]; }
  Cell Blank() const { return Cell{' ', uint8_t(fg_), uint8_t(bg_)}; }
  void ScrollUp();
  void Advance();
  void ClearPage(Page& p);
  void ResetPalette();
  // Pixel helpers of screen_graphics.cpp.
  void SetCell(int row, int col, Cell c);
  void RenderCell(int row, int col);
  void ScrollPixels();
  void Plot(int x, int y, uint32_t colour);
  void Touch(int x, int y);
  uint32_t CellColour(int index) const;
  uint32_t ToRgb(uint32_t pixel) const;

  int rows_, cols_;
  std::vector<Page> pages_;
  int draw_ = 0, shown_ = 0;
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0;
  bool cursorOn_ = true;
  int pw_ = 0, ph_ = 0, depth_ = 8;
  int tx_ = 0, ty_ = 0;
  bool drawn_ = false;
  Rgb palette_[256];
  uint64_t gen_ = 0, viewGen_ = 0;
};

// The standard console colours 0 to 15 (CGA order).
Rgb StandardColour(int index);

}  // namespace plat
