// The 8 x 16 font that text is drawn with on graphics screens: the VGA glyphs of the
// system's console fonts (PSF files of Debian's console-setup-linux), looked up through
// their Unicode tables for each code page 437 byte.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class ConsoleFont {
 public:
  static constexpr int kHeight = 16;
  using Glyph = std::array<uint8_t, kHeight>;  // one byte per pixel row, bit 7 leftmost

  // The glyph of a code page 437 byte; a blank for a byte that no file had.
  const Glyph& Of(uint8_t byte) const { return glyphs_[byte]; }
  // Bytes other than the blanks (0x00, 0x20, 0xFF) that no file had a glyph for.
  int Missing() const { return missing_; }
  // The files the glyphs came from, in the order they were asked.
  const std::vector<std::string>& Sources() const { return sources_; }

  // Takes the glyphs from the PSF files (gzip-compressed or not) in order: a byte's
  // glyph comes from the first file that has its character. Files that are missing or
  // not 8 x 16 PSF fonts are passed over.
  void Load(const std::vector<std::string>& files);

 private:
  std::array<Glyph, 256> glyphs_{};
  std::array<bool, 256> found_{};
  int missing_ = 256;
  std::vector<std::string> sources_;
};

// The program's font, read from the installed console fonts on first use.
const ConsoleFont& TheConsoleFont();

}  // namespace plat
