#include "platform/terminal_cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, ShowsFramesLettersAndControlGlyphs) {
  const struct {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0xDA, U'┌'}, {0xC4, U'─'}, {0xBF, U'┐'}, {0xB3, U'│'}, {0xC0, U'└'}, {0xD9, U'┘'},
      {0xC9, U'╔'}, {0xCD, U'═'}, {0xCE, U'╬'}, {0xB0, U'░'}, {0xDB, U'█'}, {0xDF, U'▀'},
      {0x82, U'é'}, {0x9E, U'₧'}, {0xE1, U'ß'}, {0xE3, U'π'}, {0xFB, U'√'}, {0xFE, U'■'},
      {0x01, U'☺'}, {0x10, U'►'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {'A', U'A'},
      {0x00, U' '}, {0xFF, U' '},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::Cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

// Every glyph of the upper half is its own: typing it gives back its byte. 0xFF shows
// as a blank, and is typed as the no-break space.
TEST(Cp437, TypedGlyphsGiveTheirBytesBack) {
  for (int b = 0x80; b < 0xFF; ++b)
    EXPECT_EQ(plat::UnicodeToCp437(plat::Cp437ToUnicode(uint8_t(b))), b) << std::hex << b;
  EXPECT_EQ(plat::UnicodeToCp437(U'\u00A0'), 0xFF);
  EXPECT_EQ(plat::UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(plat::UnicodeToCp437(U'☺'), -1);  // would type Ctrl-A
}

}  // namespace
