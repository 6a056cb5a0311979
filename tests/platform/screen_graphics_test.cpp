// The graphics screens of the screen model: modes, pages, palette and 24-bit colour,
// the primitives, text drawn with the console font, and pictures of each mode against
// checked-in PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/console_font.h"
#include "platform/screen.h"
#include "png_compare.h"

using plat::Rgb;
using plat::Screen;

namespace {

// The program's console palette, as the graphics console sets it.
void ConsolePalette(Screen& s) {
  // Only these eight entries change; every other index keeps its default colour.
  const std::pair<int, Rgb> entries[] = {{1, {0, 0, 230}},    {4, {125, 20, 0}},  {7, {200, 200, 200}},
                                         {8, {100, 100, 100}}, {10, {0, 255, 0}}, {12, {230, 0, 0}},
                                         {14, {230, 230, 0}}, {15, {255, 255, 255}}};
  for (const auto& [i, rgb] : entries) s.SetPalette(i, rgb);
}

// Rows and columns are 1-based on 8 x 16 cells: row 3, column 5 starts at pixel (32, 32).
void PrintAt(Screen& s, int row, int col, const std::string& text, int fg, int bg) {
  s.SetColor(fg, bg);
  s.Locate(row, col);
  s.Print(text);
}

// An eye-like map of 2 x 2 cells in a frame with centre lines, as the eye screens draw.
void Eye(Screen& s, int x0, int y0) {
  // The frame spans 130 x 128 pixels, and the cells fit inside it.
  s.Box(x0, y0, x0 + 129, y0 + 127, 15);
  for (int r = 0; r < 64; ++r)
    for (int c = -31; c <= 31; ++c) {
      // d is a weighted distance from the centre (r 32, c 0), with rows counted twice and columns
      // three times: the centre gives 0 and colour 0, while r 0, c 31 gives 64 + 93 = 157 and
      // colour 8.
      const int d = std::abs(r - 32) * 2 + std::abs(c) * 3;
      const int colour = d < 40 ? 0 : d < 60 ? 14 : d < 80 ? 12 : d < 100 ? 1 : 8;
      // Each cell is 2 x 2 pixels, with k % 2 the x offset and k / 2 the y offset; c = 31 reaches
      // y0 + 1 and c = -31 reaches y0 + 125, inside the frame.
      for (int k = 0; k < 4; ++k) s.PSet(x0 + 2 * r + 1 + k % 2, y0 + 63 - 2 * c + k / 2, uint32_t(colour));
    }
  // The centre lines are drawn after the cells, so they lie over them.
  s.Line(x0, y0 + 63, x0 + 129, y0 + 63, 10);
  s.Line(x0 + 64, y0, x0 + 64, y0 + 127, 10);
}

TEST(ScreenGraphics, ModesSetTheTextGridAndTheSurface) {
  struct Case {
    int w, h, depth, rows, cols;
  };
  // Rows are height / 16 and columns width / 8, rounded down: 600 / 16 = 37.5 gives 37, and 288 /
  // 16 gives 18. The 4000 x 3000 case comes out at 64 x 160, with its width held to kMaxWidth.
  const Case cases[] = {{640, 400, 8, 25, 80}, {640, 480, 8, 30, 80}, {800, 600, 8, 37, 100},
                        {352, 288, 24, 18, 44}, {1000, 600, 24, 37, 125}, {4000, 3000, 8, 64, 160}};
  for (const Case& c : cases) {
    Screen s;
    s.OpenGraphics(c.w, c.h, c.depth);
    EXPECT_EQ(s.Rows(), c.rows) << c.w << "x" << c.h;
    EXPECT_EQ(s.Cols(), c.cols) << c.w << "x" << c.h;
    EXPECT_EQ(s.PixelWidth(), std::min(c.w, Screen::kMaxWidth));
    // Only depth 24 gives true colour; depth 8 gives palette pixels.
    EXPECT_EQ(s.TrueColour(), c.depth == 24);
  }
}

TEST(ScreenGraphics, OnlyDrawnOrOddSizedGraphicsScreensShowAsPictures) {
  Screen s;
  s.OpenGraphics(640, 400);
  s.Print("text only");
  EXPECT_FALSE(s.ShowsPicture()) << "80 x 25 text looks the same on the text console";
  s.PSet(3, 3, 15);
  EXPECT_TRUE(s.ShowsPicture());
  s.Cls();
  EXPECT_TRUE(s.ShowsPicture()) << "cleared, but still the graphics screen that was drawn on";
  s.OpenGraphics(640, 400);
  EXPECT_FALSE(s.ShowsPicture()) << "a new screen";
  s.OpenGraphics(800, 600);
  EXPECT_TRUE(s.ShowsPicture()) << "100 x 37 does not fit the text console";
  s.OpenText(25, 80);
  EXPECT_FALSE(s.ShowsPicture());
  EXPECT_FALSE(s.Graphics());
  // On a text screen these primitives draw nothing, so the screen still shows no picture.
  s.PSet(1, 1, 4);
  s.Line(0, 0, 5, 5, 4);
  EXPECT_FALSE(s.ShowsPicture()) << "primitives do nothing on a text screen";
}

TEST(ScreenGraphics, TextIsDrawnWithTheConsoleFont) {
  const plat::ConsoleFont& font = plat::TheConsoleFont();
  ASSERT_EQ(font.Missing(), 0) << "install console-setup-linux for the VGA console fonts";
  // Glyphs whose look the code page fixes: the full block, the lower half block, blanks.
  for (uint8_t row = 0; row < 16; ++row) {
    // A glyph is 16 rows of 8 bits, with the leftmost pixel in the top bit (0x80 >> x below).
    EXPECT_EQ(font.Of(0xDB)[row], 0xFF);
    EXPECT_EQ(font.Of(0xDC)[row], row < 8 ? 0x00 : 0xFF) << int(row);
    EXPECT_EQ(font.Of(' ')[row], 0x00);
  }
  Screen s;
  s.OpenGraphics(640, 480);
  ConsolePalette(s);
  // Bytes above 0x7F are code-page characters, each drawn with its own console glyph, not decoded
  // as UTF-8.
  const std::string text = "Az\x82\xC9\x01";
  PrintAt(s, 3, 5, text, 14, 1);
  for (size_t i = 0; i < text.size(); ++i) {
    const plat::ConsoleFont::Glyph& g = font.Of(uint8_t(text[i]));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        // On an 8-bit screen, Point gives the palette index: 14 where the glyph bit is set, 1 for
        // the background.
        const uint32_t want = (g[size_t(y)] & (0x80 >> x)) ? 14u : 1u;
        ASSERT_EQ(s.Point(int(32 + 8 * i) + x, 32 + y), want) << "character " << i << " at " << x << "," << y;
      }
  }
  // RowText's string is 0-based, so column 5 is index 4.
  EXPECT_EQ(s.RowText(3).substr(4, 5), text) << "the cells keep the text as well";
  // ShownRgb gives the shown colour packed as 0xRRGGBB; this pixel is expected to show palette
  // entry 1's RGB.
  EXPECT_EQ(s.ShownRgb(33, 32), plat::Packed(Rgb{0, 0, 230}) | 0) << "palette colours shown";
}

TEST(ScreenGraphics, PrimitivesClipAndTakeCornersInAnyOrder) {
  Screen s;
  s.OpenGraphics(64, 32);
  // Only the part from (0, 0) to (10, 10) is on the screen.
  s.Line(-10, -10, 10, 10, 3);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(s.Point(i, i), 3u) << i;
  EXPECT_EQ(s.Point(11, 11), 0u);
  // The 64 x 32 screen cuts the fill to x 60 to 63 and y 30 to 31, so x 59 stays 0.
  s.FillBox(70, 40, 60, 30, 5);  // swapped corners, cut at the edge
  EXPECT_EQ(s.Point(63, 31), 5u);
  EXPECT_EQ(s.Point(59, 31), 0u);
  s.Box(20, 5, 30, 15, 7);
  EXPECT_EQ(s.Point(20, 5), 7u);
  EXPECT_EQ(s.Point(30, 15), 7u);
  EXPECT_EQ(s.Point(25, 10), 0u) << "a box is only its frame";
  // Points off the screen read as 0.
  EXPECT_EQ(s.Point(64, 0), 0u);
  EXPECT_EQ(s.Point(-1, 0), 0u);
}

// The step-by-step Bresenham line, every pixel plotted where it falls on the screen.
void StepByStepLine(Screen& s, int x1, int y1, int x2, int y2, uint32_t colour) {
  // This is the error-term form with dy negative, so one loop serves every direction; each e2 test
  // steps x, y or both.
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    // PSet ignores off-screen points, so this reference leaves exactly the visible pixels, taking
    // |dx| + |dy| steps.
    s.PSet(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

// A line is clipped to the screen before it is stepped: it draws the pixels of the
// whole line that fall on the screen, also from end points far outside, and one across
// the whole range of int neither overflows nor takes its length in steps.
TEST(ScreenGraphics, LinesDrawTheVisiblePixelsOfTheWholeLine) {
  // The fixed seed makes a failure repeat. The first 2000 lines end within ±150 of the 64 x 32
  // screen, and the last 1000 within ±100000, where most of each line falls off the screen.
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    const int reach = i < 2000 ? 150 : 100000;
    std::uniform_int_distribution<int> coord(-reach, reach);
    const int x1 = coord(random), y1 = coord(random), x2 = coord(random), y2 = coord(random);
    // Both screens are new each time, so only this one line is compared.
    Screen drawn, want;
    drawn.OpenGraphics(64, 32);
    want.OpenGraphics(64, 32);
    drawn.Line(x1, y1, x2, y2, 9);
    StepByStepLine(want, x1, y1, x2, y2, 9);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(drawn.Point(x, y), want.Point(x, y))
            << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") at " << x << "," << y;
  }
  // With these ends, x2 - x1 does not fit in an int, and stepping would take billions of steps, so
  // these lines get listed pixels instead of a reference.
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> pixels;  // all the line leaves on the screen
  } cases[] = {
      {kMin, 5, kMax, 5, {}},        // the whole row 5
      {kMax, 5, kMin, 5, {}},
      {3, kMin, 3, kMax, {}},        // the whole column 3
      {kMin, kMin, kMax, kMax, {}},  // the diagonal through (0, 0)
      {kMax, kMin, kMax, kMax, {}},  // nothing on the screen
      {kMin, 40, kMax, 40, {}},
  };
  // The width of 64 gives 64 pixels on row 5; the height of 32 limits the column and the diagonal
  // to y 0 to 31. Column kMax and row 40 lie off the screen, leaving those cases empty.
  for (int x = 0; x < 64; ++x) cases[0].pixels.push_back({x, 5}), cases[1].pixels.push_back({x, 5});
  for (int y = 0; y < 32; ++y) cases[2].pixels.push_back({3, y}), cases[3].pixels.push_back({y, y});
  for (const Case& c : cases) {
    Screen s;
    s.OpenGraphics(64, 32);
    s.Line(c.x1, c.y1, c.x2, c.y2, 6);
    std::vector<std::pair<int, int>> pixels;
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 32; ++y)
        if (s.Point(x, y) == 6) pixels.push_back({x, y});
    // Both lists are sorted, since the scan order and the listed order differ.
    std::sort(pixels.begin(), pixels.end());
    std::vector<std::pair<int, int>> want = c.pixels;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(pixels, want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST(ScreenGraphics, PalettePixelsFollowThePaletteTrueColourPixelsDoNot) {
  Screen s;
  s.OpenGraphics(64, 32);
  // An 8-bit pixel keeps index 200, so setting the palette afterwards changes what it shows: {1,
  // 2, 3} gives 0x010203.
  s.PSet(1, 1, 200);
  s.SetPalette(200, {1, 2, 3});
  EXPECT_EQ(s.ShownRgb(1, 1), 0x010203u);
  s.OpenGraphics(64, 32, 24);
  // A 24-bit pixel keeps its RGB, so no palette change touches it.
  s.PSet(1, 1, 0xC8C8C8);
  s.SetPalette(7, {9, 9, 9});
  EXPECT_EQ(s.ShownRgb(1, 1), 0xC8C8C8u);
  EXPECT_EQ(s.Point(1, 1), 0xC8C8C8u);
  PrintAt(s, 1, 3, "x", 7, 0);
  // Column 3 of row 1 starts at x (3 - 1) * 8 = 16, y 0.
  EXPECT_EQ(s.Point(16, 0), 0u) << "text in 24-bit takes the palette's colours: black background";
}

TEST(ScreenGraphics, TwoPagesDrawOnOneAndShowTheOther) {
  Screen s;
  s.OpenGraphics(640, 480, 8, 2);
  // The first argument is the page drawn on and the second the page shown.
  s.SetPages(1, 0);
  s.FillBox(0, 0, 9, 9, 12);
  PrintAt(s, 2, 1, "hidden", 15, 0);
  EXPECT_EQ(s.ShownRgb(5, 5), 0u) << "page 0 is shown";
  EXPECT_EQ(s.ShownAt(2, 1).ch, ' ');
  EXPECT_EQ(s.At(2, 1).ch, 'h') << "the program reads the page it draws on";
  // ViewGeneration grows when what is shown changes, as with this flip.
  const uint64_t view = s.ViewGeneration();
  s.SetPages(0, 1);
  EXPECT_GT(s.ViewGeneration(), view);
  EXPECT_EQ(s.ShownRgb(5, 5), plat::Packed(plat::StandardColour(12)));
  EXPECT_EQ(s.ShownAt(2, 1).ch, 'h');
  // 5 is held to the last page, 1, and -3 to 0.
  s.SetPages(5, -3);  // held to the pages there are
  EXPECT_EQ(s.DrawPage(), 1);
  EXPECT_EQ(s.ShownPage(), 0);
}

TEST(ScreenGraphics, ScrollingMovesThePixelsUpOneTextRow) {
  Screen s;
  s.OpenGraphics(640, 400);
  // y 20 lies in text row 2, pixels 16 to 31. A new line on the last of 25 rows scrolls by 16
  // pixels, moving the pixel to y 4.
  s.PSet(100, 20, 9);  // text row 2
  s.Locate(25, 1);
  s.NewLine();
  EXPECT_EQ(s.Point(100, 4), 9u);
  EXPECT_EQ(s.Point(100, 20), 0u);
}

TEST(ScreenGraphics, TileStampsAndTextTilesTellWhatChanged) {
  Screen s;
  s.OpenGraphics(640, 400);
  // Tiles are 8 x 16 cells, so row 3, column 4 is tile (3, 2).
  const uint64_t before = s.Generation();
  PrintAt(s, 3, 4, "a", 7, 0);
  EXPECT_GT(s.TileStamp(3, 2), before);
  // The neighbouring tile was not touched, so its stamp is no later than before.
  EXPECT_LE(s.TileStamp(4, 2), before);
  EXPECT_TRUE(s.TileIsText(3, 2));
  // Pixel (25, 33) lies inside tile (3, 2), over the character.
  s.PSet(3 * 8 + 1, 2 * 16 + 1, 4);
  EXPECT_FALSE(s.TileIsText(3, 2)) << "a pixel drawn over the character";
  PrintAt(s, 3, 4, "b", 7, 0);
  EXPECT_TRUE(s.TileIsText(3, 2)) << "the character drawn anew covers the pixel";
}

// One picture per mode the program's screens use, drawn through the primitives.
TEST(ScreenGraphics, EachModeMatchesItsPicture) {
  Screen s;
  // Each block draws one mode and compares the shown picture with its PNG, so changing any drawing
  // call here changes the expected picture.
  s.OpenGraphics(640, 400);  // the graphics console with eye maps
  ConsolePalette(s);
  PrintAt(s, 1, 1, " N4m Eyes All Modules:", 15, 0);
  Eye(s, 10, 122);
  Eye(s, 160, 122);
  s.FillBox(300, 130, 420, 240, 4);
  PrintAt(s, 25, 1, "\xDA\xC4\xC4\xBF <Q> Quit", 14, 1);
  EXPECT_TRUE(ShowsPng(s, "platform/golden/mode_640x400.png"));

  s.SetColor(7, 0);
  s.OpenGraphics(640, 480, 8, 2);  // waveforms on two pages
  s.SetPages(1, 0);
  // Entries 16 to 79 form a ramp, with red rising by 4 and blue falling by 4: i 63 gives {252, 0,
  // 3}.
  for (int i = 0; i < 64; ++i) s.SetPalette(16 + i, Rgb{uint8_t(4 * i), 0, uint8_t(255 - 4 * i)});
  s.Box(5, 16, 518, 145, 1);
  s.Box(524, 16, 639, 465, 4);
  for (int i = 0; i < 64; ++i) s.FillBox(8 * i + 6, 300, 8 * i + 13, 330, uint32_t(16 + i));
  int lastY = 80;
  for (int i = 1; i < 512; ++i) {
    // A sine of amplitude 50 around y 80. Each step is a line from the previous y, so steep parts
    // stay connected.
    const int y = 80 - int(std::lround(50 * std::sin(i / 30.0)));
    s.Line(i + 5, lastY, i + 6, y, 15);
    lastY = y;
  }
  PrintAt(s, 1, 2, "Y", 15, 0);
  PrintAt(s, 3, 67, "Picture: ", 15, 0);
  // Everything was drawn on the hidden page 1; flipping shows it before the compare.
  s.SetPages(0, 1);
  EXPECT_TRUE(ShowsPng(s, "platform/golden/mode_640x480.png"));

  s.OpenGraphics(800, 600);  // 100 x 37 level meters
  ConsolePalette(s);
  s.SetColor(15, 0);
  s.Locate(4, 1);
  s.Print("   DES1    DES2    DES3    DES4    DES5    DES6     Q3M");
  for (int r = 5; r <= 15; ++r) {
    s.Locate(r, 3);
    s.Print(r == 5 ? "\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF" : "\xB3 7F\xB3 E0\xB3");
  }
  // Row 37, column 100 is the last cell of the 100 x 37 grid.
  s.Put(37, 100, plat::Cell{'#', 14, 4});
  EXPECT_EQ(s.Rows(), 37);
  EXPECT_TRUE(ShowsPng(s, "platform/golden/mode_800x600.png"));

  s.OpenGraphics(352, 288, 24);  // a YUV picture in true colour
  std::vector<uint32_t> row(352);
  for (int y = 0; y < 288; ++y) {
    // x 0 to 351 becomes red 0 to 255 and y becomes green, with blue fixed at 0x40; x 351 gives
    // 351 * 255 / 351 = 255.
    for (int x = 0; x < 352; ++x) row[size_t(x)] = uint32_t(x * 255 / 351) << 16 | uint32_t(y * 255 / 287) << 8 | 0x40;
    s.PutRow(0, y, row.data(), 352);
  }
  PrintAt(s, 1, 1, "Pic 3", 15, 0);
  EXPECT_TRUE(ShowsPng(s, "platform/golden/picture_352x288.png"));
}

}  // namespace
