// What a graphics screen shows, as 24-bit pixels, and a copy of it that follows the
// screen by the tiles that changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace plat {

// Pixels as 0xRRGGBB, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
  bool operator==(const Picture&) const = default;
};

// The shown page of a graphics screen; an empty picture for a text screen.
Picture ShownPicture(const Screen& screen);

// A tile of the screen (8 x 16 pixels, cut at the edges) whose pixels changed.
struct Tile {
  int tx, ty;
};

// Follows the shown page of a screen: only the tiles stamped since the last call (every
// tile after a new screen, a page flip or a palette change) are compared, and only those
// whose pixels really differ are copied and reported.
class PictureCopy {
 public:
  // Brings the copy up to date and returns the tiles that changed.
  const std::vector<Tile>& Follow(const Screen& screen);
  const Picture& Pic() const { return pic_; }
  // The next Follow reports every tile.
  void Forget() { pic_ = Picture{}; }

 private:
  bool TakeTile(const Screen& screen, int tx, int ty);

  Picture pic_;
  uint64_t seen_ = 0, seenView_ = 0;
  std::vector<Tile> changed_;
  std::vector<uint32_t> run_;
};

// PNG files of pictures (8-bit RGB). Both return false, with a reason, on failure.
bool WritePng(const std::string& path, const Picture& picture, std::string* error = nullptr);
bool ReadPng(const std::string& path, Picture& picture, std::string* error = nullptr);

}  // namespace plat
