// Pictures drawn on a character terminal: half-block cells and sixel images, and the
// terminal's report that tells whether it takes sixel.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <tuple>

#include "platform/terminal_features.h"
#include "platform/terminal_key_parse.h"
#include "platform/terminal_picture.h"
#include "platform/terminal_sixel.h"

using plat::HalfBlockPicture;
using plat::Screen;

namespace {

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

constexpr const char* kHalfBlock = "\xE2\x96\x80";

TEST(HalfBlockPicture, DrawsEverythingOnceThenOnlyCellsThatChanged) {
  Screen s;
  s.OpenGraphics(640, 480);
  s.FillBox(0, 0, 639, 479, 1);
  HalfBlockPicture hb;
  std::string out;
  hb.Draw(s, 25, 80, out);
  EXPECT_EQ(out.substr(0, 11), "\x1b[0m\x1b[H\x1b[2J") << "the first picture clears the terminal";
  // 640 x 480 keeps its shape: 67 cells of 9.6 pixels across, 25 rows of 19.2.
  EXPECT_EQ(hb.PictureCols(), 67);
  EXPECT_EQ(hb.PictureRows(), 25);
  EXPECT_EQ(Count(out, " "), 67u * 25u) << "every cell, blue above and below: a blank";
  EXPECT_EQ(Count(out, "48;2;0;0;170"), 1u) << "colours are sent only when they change";
  out.clear();
  hb.Draw(s, 25, 80, out);
  EXPECT_EQ(out, "") << "nothing changed";
  // One pixel of a thin line still shows: it beats the background of its cell.
  s.PSet(300, 200, 14);
  hb.Draw(s, 25, 80, out);
  EXPECT_EQ(Count(out, "\x1b[11;32H"), 1u) << out;  // cell (31, 10) takes pixel 300 of 9.6 and 200 of 19.2
  EXPECT_EQ(Count(out, kHalfBlock), 1u);
  EXPECT_NE(out.find("38;2;255;255;85"), std::string::npos) << "yellow above";
  out.clear();
  hb.Draw(s, 30, 100, out);  // the terminal grew: all again
  EXPECT_EQ(out.substr(0, 11), "\x1b[0m\x1b[H\x1b[2J");
}

TEST(HalfBlockPicture, AOnePixelLineShowsOnTheBackgroundAfterItsColourChanged) {
  Screen s;
  s.OpenGraphics(640, 480);
  s.FillBox(0, 0, 639, 479, 1);
  HalfBlockPicture hb;
  std::string out;
  hb.Draw(s, 25, 80, out);
  // The screen is cleared in green: green is the background now.
  s.FillBox(0, 0, 639, 479, 2);
  out.clear();
  hb.Draw(s, 25, 80, out);
  EXPECT_EQ(Count(out, kHalfBlock), 0u) << "green above and below: blanks";
  // A line of one pixel across it shows in every cell of its row, as on blue.
  s.Line(0, 200, 639, 200, 14);
  out.clear();
  hb.Draw(s, 25, 80, out);
  EXPECT_EQ(Count(out, kHalfBlock), 67u) << out;
  EXPECT_EQ(Count(out, "38;2;255;255;85"), 1u) << "yellow above, once set";
}

TEST(HalfBlockPicture, TrueColourBlocksAverageTheirPixels) {
  Screen s;
  s.OpenGraphics(160, 100, 24);
  for (int x = 0; x < 160; x += 2) s.Line(x, 0, x, 99, 0xFF0000);  // red and black stripes
  HalfBlockPicture hb;
  std::string out;
  hb.Draw(s, 25, 80, out);
  EXPECT_NE(out.find("48;2;128;0;0"), std::string::npos) << "half red";
}

TEST(HalfBlockPicture, TextCellsOfTheConsoleSizeShowAsCharacters) {
  Screen s;
  s.OpenGraphics(640, 400);
  s.SetColor(15, 4);
  s.Locate(2, 3);
  s.Print("Eye\xB3");
  s.Line(0, 300, 639, 300, 10);  // a picture: shown as half blocks
  HalfBlockPicture hb;
  std::string out;
  hb.Draw(s, 25, 80, out);
  EXPECT_NE(out.find("\x1b[2;1H  \x1b[38;2;255;255;255;48;2;170;0;0mEye\xE2\x94\x82"), std::string::npos);
  EXPECT_EQ(Count(out, kHalfBlock), 80u) << "the line, one row of cells";
  // Pixels drawn over a character turn its cell into half blocks.
  s.PSet(17, 17, 14);
  out.clear();
  hb.Draw(s, 25, 80, out);
  EXPECT_EQ(out.find("\x1b[2;3H"), 0u);
  EXPECT_EQ(out.find('E'), std::string::npos) << out;
}

// Decodes sixel images: pixel (x, y) from the image's corner to its colour in percent.
struct Sixel {
  int width = 0, height = 0;
  std::map<std::pair<int, int>, std::tuple<int, int, int>> pixels;
};

Sixel DecodeSixel(const std::string& s) {
  Sixel out;
  std::map<int, std::tuple<int, int, int>> colours;
  size_t at = s.find('q');
  EXPECT_EQ(s.substr(0, 2), "\x1bP");
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  int x = 0, band = 0, colour = 0;
  auto number = [&](size_t& i) {
    int v = 0;
    while (i < s.size() && isdigit(uint8_t(s[i]))) v = v * 10 + (s[i++] - '0');
    return v;
  };
  for (size_t i = at + 1; i < s.size() - 2;) {
    const char c = s[i];
    if (c == '"') {  // raster attributes: aspect numerator and denominator, size
      number(++i), number(++i);
      out.width = number(++i);
      out.height = number(++i);
    } else if (c == '#') {
      ++i;
      colour = number(i);
      if (s[i] == ';') {
        ++i;
        EXPECT_EQ(number(i), 2) << "RGB colours";
        const int r = number(++i), g = number(++i), b = number(++i);
        colours[colour] = {r, g, b};
      }
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, band += 6, ++i;
    } else {
      int repeat = 1;
      if (c == '!') repeat = number(++i);
      const int bits = s[i++] - '?';
      for (int k = 0; k < repeat; ++k, ++x)
        for (int r = 0; r < 6; ++r)
          if (bits & (1 << r)) out.pixels[{x, band + r}] = colours.at(colour);
    }
  }
  return out;
}

std::tuple<int, int, int> Percent(uint32_t c) {
  auto p = [](uint32_t v) { return int((v * 100 + 127) / 255); };
  return {p(c >> 16 & 255), p(c >> 8 & 255), p(c & 255)};
}

TEST(Sixel, ImageHoldsEveryPixelOfTheRectangle) {
  Screen s;
  s.OpenGraphics(64, 40);
  s.FillBox(3, 4, 50, 30, 12);
  s.Line(0, 39, 63, 0, 14);
  s.Locate(1, 1);
  s.Print("Q3");
  const plat::Picture pic = plat::ShownPicture(s);
  std::string out;
  plat::AppendSixel(pic, 8, 5, 40, 23, out);
  const Sixel six = DecodeSixel(out);
  ASSERT_EQ(six.width, 40);
  ASSERT_EQ(six.height, 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 40; ++x) {
      auto it = six.pixels.find({x, y});
      ASSERT_NE(it, six.pixels.end()) << x << "," << y;
      ASSERT_EQ(it->second, Percent(pic.At(8 + x, 5 + y))) << x << "," << y;
    }
  EXPECT_EQ(six.pixels.size(), 40u * 23u) << "nothing beyond the rectangle";
}

TEST(Sixel, MoreThan256ColoursAreBroughtDown) {
  Screen s;
  s.OpenGraphics(40, 20, 24);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) s.PSet(x, y, uint32_t(x * 6) << 16 | uint32_t(y * 12) << 8 | uint32_t((x + y) * 4));
  const plat::Picture pic = plat::ShownPicture(s);
  std::string out;
  plat::AppendSixel(pic, 0, 0, 40, 20, out);
  const Sixel six = DecodeSixel(out);
  ASSERT_EQ(six.pixels.size(), 800u);
  EXPECT_LE(Count(out, ";2;"), 252u);
  for (const auto& [xy, rgb] : six.pixels) {
    const auto [r, g, b] = Percent(pic.At(xy.first, xy.second));
    EXPECT_NEAR(std::get<0>(rgb), r, 10);
    EXPECT_NEAR(std::get<1>(rgb), g, 9);
    EXPECT_NEAR(std::get<2>(rgb), b, 10);
  }
}

TEST(Sixel, OnlyTheTerminalRowsThatChangedAreSent) {
  Screen s;
  s.OpenGraphics(640, 480);
  const plat::TerminalArea area{40, 100, 1000, 800};  // cells of 10 x 20 pixels
  ASSERT_TRUE(plat::SixelPicture::Fits(s, area));
  EXPECT_FALSE(plat::SixelPicture::Fits(s, plat::TerminalArea{25, 80, 0, 0})) << "pixel size unknown";
  EXPECT_FALSE(plat::SixelPicture::Fits(s, plat::TerminalArea{25, 80, 640, 480})) << "the last row stays free";
  plat::SixelPicture six;
  std::string out;
  six.Draw(s, area, out);
  EXPECT_EQ(Count(out, "\x1bP"), 1u);
  EXPECT_NE(out.find("\"1;1;640;480"), std::string::npos);
  out.clear();
  s.Line(100, 205, 130, 205, 15);  // terminal row 11, columns 11 to 14
  six.Draw(s, area, out);
  // The tiles hit are pixels 96..135 x 192..207: terminal rows 10 and 11 (1-based) of
  // 20 pixels, columns 10 to 14 of 10.
  EXPECT_EQ(out.substr(0, 8), "\x1b[10;10H");
  EXPECT_EQ(Count(out, "\x1bP"), 1u);
  const Sixel img = DecodeSixel(out.substr(out.find("\x1bP")));
  EXPECT_EQ(img.height, 40);
  EXPECT_EQ(img.width, 50);
}

TEST(TerminalFeatures, TheDeviceAttributesReportTellsAboutSixel) {
  const plat::ParsedKey k = plat::ParseKey("\x1b[?62;4;22cX");
  EXPECT_EQ(k.step, plat::ParsedKey::kReport);
  EXPECT_EQ(k.used, 11u);
  EXPECT_EQ(k.key, "62;4;22");
  plat::NoteDeviceAttributes(k.key);
  EXPECT_TRUE(plat::TerminalHasSixel());
  plat::NoteDeviceAttributes("64;1;2;6;9;15;22");
  EXPECT_FALSE(plat::TerminalHasSixel());
  plat::NoteDeviceAttributes("4;1");
  EXPECT_FALSE(plat::TerminalHasSixel()) << "the first number is the terminal's class";
}

}  // namespace
