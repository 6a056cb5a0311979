// A graphics screen drawn on a terminal that shows sixel pictures: the picture at full
// resolution at the top left, each change sent as a sixel image of the terminal rows
// and columns it touches.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/screen.h"

namespace plat {

// The terminal's size in cells and in pixels.
struct TerminalArea {
  int rows = 0, cols = 0, xpixel = 0, ypixel = 0;
};

class SixelPicture {
 public:
  // Whether the screen's picture fits the terminal whole, above its last row; without
  // the terminal's pixel size it never does.
  static bool Fits(const Screen& screen, const TerminalArea& area);
  // Appends to out what brings the terminal to the screen's shown page. The first call,
  // and the first after Forget or a change of size, clears the terminal and sends the
  // whole picture.
  void Draw(const Screen& screen, const TerminalArea& area, std::string& out);
  void Forget() { fresh_ = true; }

 private:
  PictureCopy copy_;
  bool fresh_ = true;
  TerminalArea area_;
  int pw_ = 0, ph_ = 0;
};

// One sixel image of the picture's rectangle (x, y, w, h): the introducer, the colours
// (at most 256: more are brought down to 6 x 7 x 6 levels), the pixels and the end.
void AppendSixel(const Picture& pic, int x, int y, int w, int h, std::string& out);

}  // namespace plat
