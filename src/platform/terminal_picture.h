// A graphics screen drawn on a character terminal: each cell shows two pixels, the
// upper half block in the upper pixel's 24-bit colour over the lower pixel's, the
// picture scaled down to fit the terminal. Where the terminal's cells meet the screen's
// 8 x 16 text cells one to one, a cell that holds only its character shows as that
// character, so text stays readable. Only cells whose look changed are sent. On palette
// screens a line of one pixel beats the background (the colour most pixels have, found
// again on every frame) when the picture is scaled down.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/picture.h"
#include "platform/screen.h"

namespace plat {

class HalfBlockPicture {
 public:
  // Appends to out what brings a terminal of rows x cols from what this object last
  // drew to the screen's shown page. The first call, and the first after Forget or a
  // change of either size, clears the terminal and draws every cell.
  void Draw(const Screen& screen, int rows, int cols, std::string& out);
  // The terminal was drawn over by someone else: the next Draw draws everything.
  void Forget();

  // The size of the picture in cells, as the last Draw placed it at the top left.
  int PictureCols() const { return gw_; }
  int PictureRows() const { return (gh_ + 1) / 2; }

 private:
  struct Look {
    uint32_t fg = 0, bg = 0;
    uint16_t ch = 0;  // 0: the half block (fg upper, bg lower pixel); else 0x100 + a code page byte
    bool operator==(const Look&) const = default;
  };

  void Place(const Screen& screen, int rows, int cols);
  // The colours of the tile's pixels take the place of its earlier ones in the counts.
  void CountTile(int tx, int ty);
  // The colour most pixels have, by the counts (the lowest colour of a tie).
  uint32_t MostFrequent() const;
  uint32_t BlockColour(int i, int j) const;
  Look CellLook(const Screen& screen, int cx, int cy) const;
  void Emit(const Look& look, int cx, int cy, std::string& out);

  PictureCopy copy_;
  bool fresh_ = true;
  int rows_ = 0, cols_ = 0;        // terminal
  int pw_ = 0, ph_ = 0;            // picture
  int gw_ = 0, gh_ = 0;            // picture in half-block pixels
  bool textCells_ = false;         // one terminal cell per text cell
  bool inkWins_ = false;           // palette screens: lines beat the background
  uint32_t background_ = 0;
  // Palette screens: how many pixels of each colour each tile has, and the picture
  // (the sums), so that the background is found on every frame at the cost of the
  // tiles that changed.
  int tilesX_ = 0;
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> tileColours_;
  std::unordered_map<uint32_t, int64_t> colours_;
  std::vector<Look> shown_;
  std::vector<uint8_t> dirty_;
  // What the terminal's cursor and colours are while drawing; -1: unknown.
  int atX_ = -1, atY_ = -1;
  int64_t curFg_ = -1, curBg_ = -1;
};

}  // namespace plat
