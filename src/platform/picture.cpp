/*
 * Captures the shown page of a graphics screen as 0xRRGGBB pixels, keeps a copy of it up to date
 * tile by tile, and converts pictures to and from 8-bit RGB PNG files through libpng's simplified
 * API. Follow compares the screen's generation counters with the ones it saw last, so it only
 * re-reads tiles stamped since then, or every tile after a view change or a resize. TakeTile
 * copies a tile's rows into the copy and reports whether any pixel differed. The returned tile
 * list is reused, so it stays valid only until the next Follow.
 */
#include "platform/picture.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace plat {

Picture ShownPicture(const Screen& screen) {
  Picture p;
  if (!screen.Graphics()) return p;
  p.width = screen.PixelWidth();
  p.height = screen.PixelHeight();
  p.rgb.resize(size_t(p.width) * size_t(p.height));
  for (int y = 0; y < p.height; ++y) screen.ShownRgbRun(0, y, p.width, &p.rgb[size_t(y) * size_t(p.width)]);
  return p;
}

bool PictureCopy::TakeTile(const Screen& screen, int tx, int ty) {
  const int x0 = tx * Screen::kCellWidth, y0 = ty * Screen::kCellHeight;
  // Tiles on the right and bottom edges are cut: with a 100-pixel-wide screen, tx 12 gives x0 96
  // and w min(8, 4) = 4.
  const int w = std::min(Screen::kCellWidth, pic_.width - x0);
  const int h = std::min(Screen::kCellHeight, pic_.height - y0);
  bool changed = false;
  run_.resize(size_t(w));
  for (int y = y0; y < y0 + h; ++y) {
    uint32_t* mine = &pic_.rgb[size_t(y) * size_t(pic_.width) + size_t(x0)];
    screen.ShownRgbRun(x0, y, w, run_.data());
    if (std::memcmp(mine, run_.data(), size_t(w) * sizeof(uint32_t)) != 0) {
      std::memcpy(mine, run_.data(), size_t(w) * sizeof(uint32_t));
      changed = true;
    }
  }
  return changed;
}

const std::vector<Tile>& PictureCopy::Follow(const Screen& screen) {
  changed_.clear();
  if (!screen.Graphics()) {
    pic_ = Picture{};
    return changed_;
  }
  // A new view generation forces every tile to be compared, even one with no newer stamp.
  bool all = screen.ViewGeneration() != seenView_;
  if (pic_.width != screen.PixelWidth() || pic_.height != screen.PixelHeight()) {
    pic_.width = screen.PixelWidth();
    pic_.height = screen.PixelHeight();
    pic_.rgb.assign(size_t(pic_.width) * size_t(pic_.height), 0);
    all = true;
    // Every tile counts as changed, even where the new pixels are black.
    for (int ty = 0; ty < screen.TilesY(); ++ty)
      for (int tx = 0; tx < screen.TilesX(); ++tx) {
        TakeTile(screen, tx, ty);
        changed_.push_back({tx, ty});
      }
  } else {
    for (int ty = 0; ty < screen.TilesY(); ++ty)
      for (int tx = 0; tx < screen.TilesX(); ++tx)
        if ((all || screen.TileStamp(tx, ty) > seen_) && TakeTile(screen, tx, ty)) changed_.push_back({tx, ty});
  }
  // Only stamps above this generation are compared on the next call.
  seen_ = screen.Generation();
  seenView_ = screen.ViewGeneration();
  return changed_;
}

bool WritePng(const std::string& path, const Picture& picture, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGB;
  // Each 0xRRGGBB pixel becomes the three bytes R, G, B; a row stride of 0 lets libpng compute it
  // from the width.
  std::vector<uint8_t> bytes(picture.rgb.size() * 3);
  for (size_t i = 0; i < picture.rgb.size(); ++i) {
    bytes[3 * i] = uint8_t(picture.rgb[i] >> 16);
    bytes[3 * i + 1] = uint8_t(picture.rgb[i] >> 8);
    bytes[3 * i + 2] = uint8_t(picture.rgb[i]);
  }
  if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) {
    if (error) *error = image.message;
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, Picture& picture, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (error) *error = image.message;
    return false;
  }
  // Asking for RGB after the header is read makes libpng convert the file's format, so the buffer
  // holds 3 bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return false;
  }
  picture.width = int(image.width);
  picture.height = int(image.height);
  picture.rgb.resize(size_t(picture.width) * size_t(picture.height));
  for (size_t i = 0; i < picture.rgb.size(); ++i)
    picture.rgb[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
  return true;
}

}  // namespace plat
