// The viewers of a low-resolution picture: colour conversion and picture sizes, the
// true-colour picture window (sizes, fields, pans, the window kept between calls), the
// line waveform viewer (blanking windows, limits) and the zoomed viewer (state, keys,
// the sinc tables and the interpolation), and the three pictures of the simulated
// picture buffer 0 against their PNG files.
#include "codec_base/yuv_viewers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "png_compare.h"

namespace {

class YuvViewerTest : public CodecBaseTest {
 protected:
  void SetUp() override {
    CodecBaseTest::SetUp();
    G.gLrFmt = 0x530221;
  }
  // Every sample of the arrays from a function of line and index.
  static void FillY(const std::function<int(int, int)>& f) {
    for (int r = 0; r <= 543; ++r)
      for (int x = 0; x <= 959; ++x) G.gLrPic0(r, x) = int16_t(f(r, x));
  }
  static void FillC(const std::function<int(int, int)>& fu, const std::function<int(int, int)>& fv) {
    for (int r = 0; r <= 543; ++r)
      for (int c = 0; c <= 479; ++c) G.gLrPic1(r, c) = int16_t(fu(r, c)), G.gLrPic2(r, c) = int16_t(fv(r, c));
  }
  std::string Matyuv(int nPix, int nLines, const std::string& mode, const std::string& title = "") {
    std::string t = title, m = mode;
    int np = nPix, nl = nLines;
    Display_MatYuv(G.gLrPic0, G.gLrPic1, G.gLrPic2, nl, np, t, m);
    return m;
  }
  static uint32_t Rgb(int y, int u, int v) {
    int r = 0, g = 0, b = 0;
    YuvToRgb(y, u, v, r, g, b, 1);
    return uint32_t(r << 16 | g << 8 | b);
  }
  bool TextScreen() { return !Screen().TrueColour() && Screen().Rows() == 25 && Screen().Cols() == 80; }

  // Keeps a copy of each screen presented whose text shows `text`, typing keys the first
  // time one does.
  void CopyWhen(const std::string& text, std::vector<std::string> keys = {}) {
    log_->watch = [this, text, keys, typed = false](const plat::Screen& s) mutable {
      for (int r = 1; r <= s.Rows(); ++r)
        if (s.RowText(r).find(text) != std::string::npos) {
          if (copies_.empty() || copies_.back().Generation() != s.Generation()) copies_.push_back(s);
          if (!typed)
            for (const std::string& k : keys) Keys().Type(k);
          typed = true;
          return;
        }
    };
  }
  // The rows y of the lit (colour) pixels of column x between top and bottom.
  static std::set<int> Lit(const plat::Screen& s, int x, int top, int bottom, uint32_t colour = 15) {
    std::set<int> ys;
    for (int y = top; y <= bottom; ++y)
      if (s.Point(x, y) == colour) ys.insert(y);
    return ys;
  }
  // Whether some screen presented showed the text, and in which order the texts came.
  bool ShownInOrder(const std::vector<std::string>& texts) const {
    size_t next = 0;
    for (const auto& screen : log_->screens) {
      if (next == texts.size()) break;
      for (const std::string& row : screen)
        if (row.find(texts[next]) != std::string::npos) {
          ++next;
          break;
        }
    }
    return next == texts.size();
  }
  std::vector<plat::Screen> copies_;
};

TEST_F(YuvViewerTest, ColourConversionAndPictureSizes) {
  struct Case {
    int y, u, v, set, r, g, b;
  };
  const Case cases[] = {{64, 512, 512, 1, 0, 0, 0},     {940, 512, 512, 1, 253, 253, 253},
                        {1023, 512, 512, 1, 255, 255, 255}, {64, 960, 512, 1, 0, 0, 235},
                        {64, 960, 512, 0, 0, 0, 224},   {64, 512, 960, 1, 199, 0, 0},
                        {500, 300, 300, 1, 31, 165, 14}, {500, 300, 300, 0, 42, 189, 19}};
  for (const Case& c : cases) {
    int r = -1, g = -1, b = -1;
    YuvToRgb(c.y, c.u, c.v, r, g, b, c.set);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.r, c.g, c.b})) << c.y << " " << c.u << " " << c.v;
  }
  struct Fmt {
    int32_t word;
    int flag, total, active, lines;
  };
  const Fmt fmts[] = {{0x530221, 1, 480, 480, 270},  {0x1530221, 1, 480, 480, 270}, {0x2E0, 1, 352, 352, 288},
                      {0xE50440, 1, 640, 640, 360},  {0xF70440, 1, 960, 960, 540},  {0x12345, 0, 0, 0, 0},
                      {0x1F70440, 0, 0, 0, 0},       {0, 0, 0, 0, 0}};
  for (const Fmt& f : fmts) {
    const PictFmtInfo p = PictFmt(f.word);
    EXPECT_EQ((std::vector<int>{p.lineFlag, p.totalPix, p.activePix, p.totalLines}),
              (std::vector<int>{f.flag, f.total, f.active, f.lines}))
        << std::hex << f.word;
  }
}

TEST_F(YuvViewerTest, WindowSizeScaleAndField) {
  // Even lines black, odd lines white; chroma neutral.
  FillY([](int r, int) { return r % 2 ? 940 : 64; });
  FillC([](int, int) { return 512; }, [](int, int) { return 512; });
  const uint32_t black = 0, white = 0xFDFDFD;
  struct Case {
    int nPix, nLines, w, h;
    uint32_t line0, line1;  // what window lines 0 and 1 show
  };
  const Case cases[] = {{960, 540, 960, 540, black, white},    // whole, both fields
                        {1200, 544, 600, 272, black, black},   // halved, top field
                        {2100, 700, 1000, 600, black, white}};  // cut-out, both fields
  for (const Case& c : cases) {
    Matyuv(c.nPix, c.nLines, std::string(1, kMatYuvOpen));
    EXPECT_TRUE(Screen().TrueColour());
    EXPECT_EQ(Screen().PixelWidth(), c.w) << c.nPix;
    EXPECT_EQ(Screen().PixelHeight(), c.h) << c.nPix;
    EXPECT_EQ(Screen().Point(10, 0), c.line0) << c.nPix;
    EXPECT_EQ(Screen().Point(10, 1), c.line1) << c.nPix;
  }
  // The halved picture's keys: B the bottom field, A both (a 1:1 cut-out), T the top
  // field again.
  Press({"B", "A", "T", "Esc"});
  copies_.clear();
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  log_->watch = [&](const plat::Screen& s) {
    if (s.TrueColour()) seen.emplace_back(s.Point(10, 0), s.Point(10, 1));
  };
  EXPECT_EQ(Matyuv(1200, 544, "X"), std::string(KeyEsc));
  std::vector<std::pair<uint32_t, uint32_t>> distinct;
  for (const auto& p : seen)
    if (distinct.empty() || distinct.back() != p) distinct.push_back(p);
  EXPECT_EQ(distinct, (std::vector<std::pair<uint32_t, uint32_t>>{
                          {black, black}, {white, white}, {black, white}, {black, black}}));
  EXPECT_TRUE(TextScreen());
  // A whole picture shows one field with each of its lines twice.
  seen.clear();
  Press({"T", "B", "Esc"});
  Matyuv(480, 270, "X");
  distinct.clear();
  for (const auto& p : seen)
    if (distinct.empty() || distinct.back() != p) distinct.push_back(p);
  EXPECT_EQ(distinct, (std::vector<std::pair<uint32_t, uint32_t>>{{black, white}, {black, black}, {white, white}}));
}

// An odd pixel's chroma is the mean of its two neighbours rounded up at the half: U
// 600 and 601 give 601. On luma 65, blue is (65536 + 118894 x 89) / 226164 = 47 for
// U 601 and 46 for U 600 (red and green 0).
TEST_F(YuvViewerTest, OddPixelsTakeTheRoundedChromaMean) {
  FillY([](int, int) { return 65; });
  FillC([](int, int c) { return c % 2 ? 601 : 600; }, [](int, int) { return 512; });
  Matyuv(480, 270, std::string(1, kMatYuvOpen));
  std::vector<uint32_t> row;
  for (int x = 0; x < 4; ++x) row.push_back(Screen().Point(x, 0));
  EXPECT_EQ(row, (std::vector<uint32_t>{46, 47, 47, 47})) << "U 600, mean 601, U 601, mean 601";
  Matyuv(0, 0, std::string(1, kMatYuvClose));
}

TEST_F(YuvViewerTest, WindowKeptBetweenCallsUntilEscOrClose) {
  FillY([](int, int x) { return 64 + x; });
  FillC([](int, int) { return 512; }, [](int, int) { return 512; });
  Matyuv(480, 270, std::string(1, kMatYuvOpen), "00-1C000000");
  EXPECT_EQ(Screen().PixelWidth(), 480);
  EXPECT_EQ(Screen().PixelHeight(), 270);
  EXPECT_EQ(Screen().RowText(1).substr(0, 11), "00-1C000000");
  EXPECT_EQ(Screen().Point(200, 100), Rgb(264, 512, 512));
  // A mark in the window: a new window would clear it.
  Screen().Put(10, 5, plat::Cell{'#', 15, 0});
  FillY([](int, int x) { return 940 - x; });
  Matyuv(480, 270, std::string(1, kMatYuvRedraw), "01-1C100000");
  EXPECT_EQ(Screen().Point(200, 100), Rgb(740, 512, 512)) << "drawn again";
  EXPECT_EQ(Screen().At(10, 5).ch, '#') << "in the same window";
  Press({"+"});
  EXPECT_EQ(Matyuv(480, 270, ""), "+");
  EXPECT_EQ(Screen().At(10, 5).ch, '#');
  Press({"x"});
  EXPECT_EQ(Matyuv(480, 270, "+"), "X") << "upper-cased";
  EXPECT_EQ(Screen().At(10, 5).ch, '#') << "the key loop's return keeps the window";
  EXPECT_EQ(Matyuv(480, 270, std::string(1, kMatYuvClose)), std::string(1, kMatYuvClose));
  EXPECT_TRUE(TextScreen());
  // chr(254) draws and forgets: the next call opens a new window.
  Matyuv(480, 270, std::string(1, kMatYuvOnce));
  Screen().Put(10, 5, plat::Cell{'#', 15, 0});
  Matyuv(480, 270, std::string(1, kMatYuvRedraw));
  EXPECT_NE(Screen().At(10, 5).ch, '#');
  Press({"Esc"});
  EXPECT_EQ(Matyuv(480, 270, "D"), std::string(KeyEsc));
  EXPECT_TRUE(TextScreen());
}

TEST_F(YuvViewerTest, CutOutPansAndStaysOnThePicture) {
  FillY([](int r, int x) { return 100 + (x + r) % 800; });
  FillC([](int, int) { return 512; }, [](int, int) { return 512; });
  std::vector<uint32_t> corner;
  log_->watch = [&](const plat::Screen& s) {
    if (s.TrueColour() && (corner.empty() || corner.back() != s.Point(0, 0))) corner.push_back(s.Point(0, 0));
  };
  auto grey = [](int y) { return Rgb(y, 512, 512); };
  // 2100 x 40: a 1000 x 40 cut-out. Right and Left pan by 32; End goes to the last
  // cut-out (beyond the arrays: blanking, black); C centres (pan X 550).
  Press({"Right", "Left", "End", "Home", "C", "Esc"});
  Matyuv(2100, 40, "");
  EXPECT_EQ(corner, (std::vector<uint32_t>{grey(100), grey(132), grey(100), 0u, grey(100), grey(650)}));
  // 64 x 1300: a 64 x 600 cut-out. Down and Up pan by 32; PgDn goes to the last lines
  // (pan Y 700, beyond the arrays), PgUp back to 0; C centres (pan Y 350).
  corner.clear();
  Press({"Down", "Up", "PgDn", "PgUp", "C", "Esc"});
  Matyuv(64, 1300, "");
  EXPECT_EQ(corner, (std::vector<uint32_t>{grey(100), grey(132), grey(100), 0u, grey(100), grey(450)}));
  // A picture shorter than the window: PgDn's pan below 0 is taken as 0.
  corner.clear();
  Press({"Right", "PgDn", "Esc"});
  Matyuv(2100, 30, "");
  EXPECT_EQ(corner, (std::vector<uint32_t>{grey(100), grey(132)}));
}

TEST_F(YuvViewerTest, LineViewerBlankingWindowsAndLimits) {
  FillY([](int, int x) { return 300 + (x % 7) * 40; });
  FillC([](int, int c) { return 200 + (c % 5) * 100; }, [](int, int c) { return 900 - (c % 3) * 150; });
  // HBlk on (default), line 100, Pix 0, Hreduc 2: points 238 and 239 (x 244, 245) take
  // luma 476 to 479 and chroma 238 and 239, which are blanking; every later point too.
  CopyWhen("Hreduc:");
  Press({"B", "Esc"});
  int link = 0;
  std::string title = "00-1C000000", key;
  Pict_View(link, G.gLrPic0, G.gLrPic1, G.gLrPic2, title, key);
  EXPECT_EQ(key, std::string(KeyEsc));
  EXPECT_TRUE(TextScreen());
  ASSERT_EQ(copies_.size(), 2u);
  const plat::Screen& on = copies_[0];
  EXPECT_EQ(on.RowText(22).substr(66, 13), "<B> HBlk: on ");
  EXPECT_EQ(on.RowText(4).substr(66, 11), "00-1C000000");
  for (int x = 245; x <= 517; ++x) {
    EXPECT_EQ(Lit(on, x, 17, 144), std::set<int>{136}) << x;
    EXPECT_EQ(Lit(on, x, 177, 304), std::set<int>{240}) << x;
    EXPECT_EQ(Lit(on, x, 337, 464), std::set<int>{400}) << x;
  }
  EXPECT_EQ(Lit(on, 243, 17, 144).count(136), 0u) << "point 237 shows samples";
  // Point 10: luma (x 20, 21) = (300 + 6 * 40 + 300) / 2 / 8 = 52; chroma 10, V 10.
  EXPECT_TRUE(Lit(on, 16, 17, 144).count(144 - 52));
  EXPECT_TRUE(Lit(on, 16, 177, 304).count(304 - 200 / 8));
  EXPECT_TRUE(Lit(on, 16, 337, 464).count(464 - 750 / 8));
  const plat::Screen& off = copies_[1];
  EXPECT_EQ(off.RowText(22).substr(66, 13), "<B> HBlk: off");
  EXPECT_EQ(Lit(off, 245, 17, 144).count(136), 0u) << "HBlk off shows the whole line";
  // Frame and text column box.
  EXPECT_EQ(on.Point(5, 16), 1u);
  EXPECT_EQ(on.Point(518, 465), 1u);
  EXPECT_EQ(on.Point(524, 16), 4u);

  // Keys and limits: S gives -8, held to 0; End 4000, held to 479; Lin by Up and PgDn,
  // Ctrl-PgDn the last line, Ctrl-PgUp the first; L and P typed.
  log_->watch = nullptr;
  log_->screens.clear();
  Press({"Right", "S", "End", "Ctrl-Left", "Home", "Up", "PgDn", "Ctrl-PgDn", "Down", "Ctrl-PgUp", "L", "77",
         "Enter", "P", "999", "Enter", "4", "1", "*", "Esc"});
  Pict_View(link, G.gLrPic0, G.gLrPic1, G.gLrPic2, title, key);
  EXPECT_TRUE(ShownInOrder({"Pix: 0016", "Pix: 0000", "Pix: 0479", "Pix: 0478", "Pix: 0000", "Lin: 099",
                            "Lin: 115", "Lin: 270", "Lin: 001", "Lin: 077", "Pix: 0479", "Hreduc: 4", "Hreduc: 1"}));
  EXPECT_EQ(link, 1);
}

// Hreduc 4: point i shows the chroma mean of samples 2i and 2i + 1 (from Pix 0). With U
// = 16 c that is 16 (4i + 1) / 2 / 8 = 4i + 1.
TEST_F(YuvViewerTest, LineViewerAtHreducFourTakesEveryOtherChromaPair) {
  FillY([](int, int) { return 400; });
  FillC([](int, int c) { return c < 64 ? 16 * c : 0; }, [](int, int) { return 512; });
  CopyWhen("Hreduc: 4");
  Press({"4", "Esc"});
  int link = 0;
  std::string title, key;
  Pict_View(link, G.gLrPic0, G.gLrPic1, G.gLrPic2, title, key);
  ASSERT_FALSE(copies_.empty());
  const plat::Screen& s = copies_.back();
  for (int i : {3, 10, 15}) EXPECT_TRUE(Lit(s, i + 6, 177, 304).count(304 - (4 * i + 1))) << "point " << i;
}

TEST_F(YuvViewerTest, LineViewerWithAnUnknownFormatShowsBlankingOnly) {
  FillY([](int, int x) { return 300 + x; });
  FillC([](int, int) { return 800; }, [](int, int) { return 100; });
  G.gLrFmt = 0x12345;
  CopyWhen("Lin: 000");
  Press({"O", "Esc"});
  int link = 0;
  std::string title, key;
  Pict_View(link, G.gLrPic0, G.gLrPic1, G.gLrPic2, title, key);
  ASSERT_FALSE(copies_.empty());
  const plat::Screen& s = copies_.back();
  for (int x = 7; x <= 517; ++x) {
    EXPECT_EQ(Lit(s, x, 17, 144), std::set<int>{136}) << x;
    EXPECT_EQ(Lit(s, x, 177, 304), std::set<int>{240}) << x;
    EXPECT_EQ(Lit(s, x, 337, 464), std::set<int>{400}) << x;
  }
}

TEST_F(YuvViewerTest, SincTablesHaveUnitGainAndZoomOneGivesTheSamples) {
  EXPECT_EQ(Sinc(0.0f), 1.0f);
  EXPECT_NEAR(Sinc(0.5f), 0.63662f, 1e-5);
  for (int window = 0; window <= 2; ++window)
    for (int phases : {1, 8, 32}) {
      SincTable t{};
      MakeSincTable(-16, 16, phases, 1.0f, t, window);
      for (int j = 0; j < phases; ++j) {
        double sum = 0;
        for (int tap = -16; tap <= 16; ++tap) sum += t[size_t(j)][size_t(tap + 32)];
        EXPECT_NEAR(sum, 1.0, 1e-5) << window << " " << phases << " " << j;
      }
      // Phase 0 peaks at tap 0.
      EXPECT_NEAR(t[0][32], 1.0f, 1e-5);
    }
  SincTable t{};
  MakeSincTable(-16, 16, 2, 1.0f, t, 0);
  EXPECT_NEAR(t[1][32], t[1][33], 1e-6) << "half way between taps 0 and 1";

  // Zoom 1: luma point n is the sample at position 2 pixHalf + n, which sits 4 later in
  // the line; beyond the line's active pixels the blanking level.
  FillY([](int r, int x) { return r == 99 ? 100 + (x * 37) % 800 : 0; });
  FillC([](int, int c) { return 400 + c; }, [](int, int c) { return 600 - c; });
  Pict_ZoomLine(G.gLrPic0, G.gLrPic1, G.gLrPic2, 99, 100, 512, 1, 33);
  const ZoomCurves& c = PictZoomCurves();
  for (int n = 0; n < 512; ++n) {
    const int x = 200 + n;
    const float want = x < 480 ? float(100 + ((x - 4) * 37) % 800) : 64.0f;
    ASSERT_NEAR(c.y[size_t(n)], want, 0.01) << n;
  }
  // Chroma at zoom 1 has two phases: the even points are the samples (less 512).
  for (int n = 0; n < 30; n += 2) EXPECT_NEAR(c.u[size_t(n)], float(400 + 100 + n / 2 - 2 - 512), 0.01) << n;
  // Left of the line: the blanking levels 64 and 0.
  Pict_ZoomLine(G.gLrPic0, G.gLrPic1, G.gLrPic2, 99, -8, 512, 8, 33);
  EXPECT_NEAR(PictZoomCurves().y[0], 64.0f, 0.01);
  EXPECT_NEAR(PictZoomCurves().u[0], 0.0f, 0.01);
  EXPECT_NEAR(PictZoomCurves().v[0], 0.0f, 0.01);
  // A format outside the table: flat at 64 and 0.
  G.gLrFmt = 0x12345;
  Pict_ZoomLine(G.gLrPic0, G.gLrPic1, G.gLrPic2, 99, 100, 512, 16, 33);
  for (int n = 0; n < 512; ++n) {
    ASSERT_NEAR(PictZoomCurves().y[size_t(n)], 64.0f, 0.01);
    ASSERT_NEAR(PictZoomCurves().v[size_t(n)], 0.0f, 0.01);
  }
}

// The pixels of the graph's columns (left of the text) in a colour.
int GraphPixels(const plat::Screen& s, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 520; ++x) n += s.Point(x, y) == colour;
  return n;
}

TEST_F(YuvViewerTest, ZoomViewerStateAndKeys) {
  FillY([](int, int x) { return 300 + (x % 9) * 50; });
  FillC([](int, int c) { return 512 + (c % 4) * 60; }, [](int, int c) { return 512 - (c % 4) * 60; });
  CopyWhen("Zoom:");
  Press({"Home", "Left", "End", "Right", "*", "Y", "Y", "u", "y", "V", "9", "Esc"});
  int link = 0, spare = 0;
  std::string title = "03-1C300000", key;
  Pict_ViewYuv(link, G.gLrPic0, G.gLrPic1, G.gLrPic2, spare, title, key);
  EXPECT_EQ(key, std::string(KeyEsc));
  EXPECT_EQ(link, 1);
  EXPECT_TRUE(TextScreen());
  ASSERT_EQ(copies_.size(), 12u);
  auto pix = [&](size_t i) { return copies_[i].RowText(10).substr(66, 9); };
  EXPECT_EQ(pix(0), "Pix: 0208");
  EXPECT_EQ(copies_[0].RowText(14).substr(66, 8), "Zoom: 08");
  EXPECT_EQ(copies_[0].RowText(2).substr(66, 11), "03-1C300000");
  EXPECT_EQ(copies_[0].RowText(23).substr(66, 11), "Ampl: 0.413");
  EXPECT_EQ(copies_[0].RowText(26).substr(66, 10), "Offs: 0077");
  EXPECT_EQ(pix(1), "Pix: 0000");
  EXPECT_EQ(pix(2), "Pix: -016");
  EXPECT_EQ(pix(3), "Pix: 0416");
  EXPECT_EQ(pix(4), "Pix: 0434");
  // "*": nothing on the screen changes.
  for (int y = 0; y < 480; y += 3)
    for (int x = 0; x < 640; x += 3) ASSERT_EQ(copies_[5].Point(x, y), copies_[4].Point(x, y)) << x << "," << y;
  // "Y" hides the luma curve (colour 15 in the graph), "Y" again brings it back at 77.
  EXPECT_GT(GraphPixels(copies_[5], 15), 400);
  EXPECT_EQ(GraphPixels(copies_[6], 15), 0);
  EXPECT_EQ(copies_[6].RowText(26).substr(66, 10), "Offs: 1000");
  EXPECT_EQ(copies_[7].RowText(26).substr(66, 10), "Offs: 0077");
  for (int x = 6; x < 518; ++x)
    for (int y = 0; y < 480; ++y)
      ASSERT_EQ(copies_[7].Point(x, y) == 15, copies_[5].Point(x, y) == 15) << x << "," << y;
  // "u" and "y" typed in lower case only select; "V" hides V.
  EXPECT_EQ(copies_[8].RowText(20).substr(66, 5), "Ch: U");
  EXPECT_EQ(copies_[8].RowText(26).substr(66, 10), "Offs: 0240");
  EXPECT_EQ(GraphPixels(copies_[8], 12), GraphPixels(copies_[7], 12));
  EXPECT_EQ(copies_[9].RowText(20).substr(66, 5), "Ch: Y");
  EXPECT_EQ(GraphPixels(copies_[9], 15), GraphPixels(copies_[7], 15));
  EXPECT_GT(GraphPixels(copies_[9], 13), 400);
  EXPECT_EQ(GraphPixels(copies_[10], 13), 0);
  EXPECT_EQ(copies_[11].RowText(14).substr(66, 8), "Zoom: 16");
  // Two pages: each pass is drawn on the page not shown, then shown.
  EXPECT_EQ(copies_[0].Pages(), 2);
  EXPECT_NE(copies_[0].ShownPage(), copies_[1].ShownPage());
}

TEST_F(YuvViewerTest, ZoomViewerOffsetsAmplitudesAndLines) {
  CopyWhen("Zoom:");
  Press({"K", "J", "N", "M", "M", "H", "B", "G", "A", "Z", "D", "X", "Down", "PgUp", "Ctrl-PgDn", "PgDn", "Ctrl-PgUp",
         "L", "300", "Enter", "P", "101", "Enter", "3", "End", "Ctrl-Right", "Ctrl-Left", "Esc"});
  int link = 0, spare = 0;
  std::string title, key;
  Pict_ViewYuv(link, G.gLrPic0, G.gLrPic1, G.gLrPic2, spare, title, key);
  // Each field as it changed from pass to pass.
  std::vector<std::string> offs, amps, lins, pixs;
  auto add = [](std::vector<std::string>& seq, const std::string& v) {
    if (seq.empty() || seq.back() != v) seq.push_back(v);
  };
  for (const plat::Screen& s : copies_) {
    add(offs, s.RowText(26).substr(72, 4));
    add(amps, s.RowText(23).substr(72, 5));
    add(lins, s.RowText(5).substr(71, 3));
    add(pixs, s.RowText(10).substr(71, 4));
  }
  EXPECT_EQ(offs, (std::vector<std::string>{"0077", "0087", "0088", "0087", "0077", "0067", "-016", "0240", "-152"}));
  EXPECT_EQ(amps, (std::vector<std::string>{"0.413", "0.454", "0.413", "0.500", "1.000"}));
  EXPECT_EQ(lins, (std::vector<std::string>{"100", "101", "085", "270", "001", "270"}));
  // P 101: pixHalf 50, Pix 100; zoom 3: End 240 - 256 / 3 = 154.67, rounded 155.
  EXPECT_EQ(pixs, (std::vector<std::string>{"0208", "0100", "0310", "0312", "0310"}));
}

// The three pictures of the simulated picture buffer 0 at 480 x 270 (1080i50), reached
// from the low-resolution picture menu.
class YuvViewerGoldenTest : public YuvViewerTest {
 protected:
  void Menu(std::initializer_list<std::string> keys) {
    Start("genlock.std = 1080i50");
    G.gOutNewStd = 3;
    // The keys come after 100 ms, so that the DMA has written its first pictures.
    for (const std::string& k : keys) PressAt(NowMs() + 100, k);
    EXPECT_THROW(Tq27n_LowResMenu(), plat::KeysExhausted);
  }
};

TEST_F(YuvViewerGoldenTest, PictureWindow) {
  Menu({"D"});
  EXPECT_EQ(Screen().PixelWidth(), 480);
  EXPECT_EQ(Screen().RowText(1).substr(0, 11), "00-1C000000");
  EXPECT_TRUE(ShowsPng(Screen(), "codec_base/golden/matyuv_480x270.png"));
  // "+" steps to buffer 1 in the same window; Esc gives the menu back as text.
  Menu({"D", "+"});
  EXPECT_EQ(Screen().RowText(1).substr(0, 11), "01-1C100000");
  Menu({"D", "-", "Esc"});
  EXPECT_TRUE(TextScreen());
  EXPECT_EQ(Row(1).substr(0, 16), "Codec UnCompress");
}

TEST_F(YuvViewerGoldenTest, WaveformViewers) {
  copies_.clear();
  Start("genlock.std = 1080i50");
  G.gOutNewStd = 3;
  CopyWhen("Hreduc:", {"Esc"});
  PressAt(NowMs() + 100, "E");
  EXPECT_THROW(Tq27n_LowResMenu(), plat::KeysExhausted);
  ASSERT_FALSE(copies_.empty());
  EXPECT_TRUE(ShowsPng(copies_[0], "codec_base/golden/pict_view_480x270.png"));
  EXPECT_EQ(Row(1).substr(0, 16), "Codec UnCompress") << "Esc gives the menu back";

  copies_.clear();
  CopyWhen("Zoom:", {"Esc"});
  PressAt(NowMs() + 100, "Z");
  EXPECT_THROW(Tq27n_LowResMenu(), plat::KeysExhausted);
  ASSERT_FALSE(copies_.empty());
  EXPECT_TRUE(ShowsPng(copies_[0], "codec_base/golden/pict_zoom_480x270.png"));
  EXPECT_EQ(Row(1).substr(0, 16), "Codec UnCompress");
}

}  // namespace
