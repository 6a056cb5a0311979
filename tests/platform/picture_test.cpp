// Following a graphics screen by the tiles that really changed, PNG files, and the
// headless presenter's picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/io.h"
#include "platform/picture.h"

using plat::PictureCopy;
using plat::Screen;

namespace {

TEST(PictureCopy, ReportsOnlyTilesWhosePixelsChanged) {
  Screen s;
  s.OpenGraphics(640, 480, 8, 2);
  PictureCopy copy;
  EXPECT_EQ(copy.Follow(s).size(), 80u * 30u) << "a new screen: every tile";
  EXPECT_TRUE(copy.Follow(s).empty()) << "nothing changed";
  s.PSet(100, 100, 12);
  auto tiles = copy.Follow(s);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].tx, 12);
  EXPECT_EQ(tiles[0].ty, 6);
  EXPECT_EQ(copy.Pic().At(100, 100), plat::Packed(plat::StandardColour(12)));
  s.PSet(100, 100, 12);
  EXPECT_TRUE(copy.Follow(s).empty()) << "the same colour again";
  // A live screen clears and draws everything again with one curve moved.
  s.Cls();
  s.PSet(100, 100, 12);
  s.PSet(300, 200, 14);
  EXPECT_EQ(copy.Follow(s).size(), 1u);
  // The other page holds the same but one pixel: flipping costs that tile only.
  s.SetPages(1, 0);
  s.PSet(100, 100, 12);
  s.PSet(300, 200, 14);
  s.PSet(639, 479, 9);
  s.SetPages(0, 1);
  tiles = copy.Follow(s);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].tx, 79);
  // A palette change shows wherever the colour is used.
  s.SetPalette(14, {1, 1, 1});
  EXPECT_EQ(copy.Follow(s).size(), 1u);
}

TEST(PictureFiles, PngKeepsEveryPixel) {
  plat::Picture p;
  p.width = 3, p.height = 2;
  p.rgb = {0x000000, 0xFFFFFF, 0x123456, 0xFF0000, 0x00FF00, 0x0000FF};
  const std::string path = (std::filesystem::temp_directory_path() / "q3m-picture-test.png").string();
  ASSERT_TRUE(plat::WritePng(path, p));
  plat::Picture back;
  ASSERT_TRUE(plat::ReadPng(path, back));
  EXPECT_EQ(back, p);
  std::remove(path.c_str());
  std::string error;
  EXPECT_FALSE(plat::ReadPng(path, back, &error));
  EXPECT_FALSE(error.empty());
}

TEST(HeadlessPresenter, KeepsThePicturePresentedAndWritesIt) {
  Screen s;
  plat::HeadlessPresenter h;
  s.OpenGraphics(640, 400);
  s.Print("text only");
  h.Present(s);
  EXPECT_EQ(h.Shown().width, 0) << "shown as text";
  s.Line(0, 0, 639, 0, 14);
  h.Present(s);
  EXPECT_EQ(h.Shown(), plat::ShownPicture(s));
  EXPECT_EQ(h.TilesChanged(), 80u * 25u);
  s.PSet(5, 390, 2);
  h.Present(s);
  EXPECT_EQ(h.TilesChanged(), 1u);
  EXPECT_EQ(h.Shown(), plat::ShownPicture(s));
  const std::string path = (std::filesystem::temp_directory_path() / "q3m-headless-test.png").string();
  ASSERT_TRUE(h.WritePng(path));
  plat::Picture back;
  ASSERT_TRUE(plat::ReadPng(path, back));
  EXPECT_EQ(back, h.Shown());
  std::remove(path.c_str());
}

}  // namespace
