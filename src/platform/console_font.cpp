/*
 * Builds the 256 code page 437 glyphs from PSF console fonts. ReadGz inflates a file, and ParsePsf
 * decodes PSF1 or PSF2 into bitmaps and a Unicode-to-glyph index. Load looks up each byte's
 * Unicode character in each file in turn, trying LookAlike second. TheConsoleFont loads the
 * installed fonts on its first call and keeps the result.
 */
#include "platform/console_font.h"

#include <zlib.h>

#include <map>
#include <string_view>

#include "platform/terminal_cp437.h"

namespace plat {

namespace {

// FullGreek carries the VGA set with the PC's symbols and blocks; Uni2 the Latin
// letters that FullGreek leaves out.
constexpr const char* kFontFiles[] = {"/usr/share/consolefonts/FullGreek-VGA16.psf.gz",
                                      "/usr/share/consolefonts/Uni2-VGA16.psf.gz"};

// Characters of the code page that the console fonts draw under another code point.
char32_t LookAlike(char32_t c) {
  switch (c) {
    case 0x25BA: return 0x25B6;  // black right-pointing pointer: triangle
    case 0x25C4: return 0x25C0;  // black left-pointing pointer: triangle
    default: return 0;
  }
}

std::string ReadGz(const std::string& path) {
  std::string data;
  gzFile f = gzopen(path.c_str(), "rb");
  // A missing file gives an empty string, which ParsePsf rejects; gzread also passes uncompressed
  // files through.
  if (!f) return data;
  char buf[16384];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.append(buf, size_t(n));
  gzclose(f);
  return data;
}

uint32_t Le32(std::string_view d, size_t at) {
  return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 | uint32_t(uint8_t(d[at + 2])) << 16 |
         uint32_t(uint8_t(d[at + 3])) << 24;
}

// One decoded PSF font: its glyph bitmaps and which glyph draws each code point.
struct Psf {
  std::vector<ConsoleFont::Glyph> glyphs;
  std::map<char32_t, size_t> index;
};

// Decodes one UTF-8 character from the unicode table of a PSF2 file.
char32_t NextUtf8(std::string_view d, size_t& at) {
  const uint8_t lead = uint8_t(d[at++]);
  // The length comes from the lead byte: 0xC3 0xA9 takes one continuation byte and decodes to
  // U+00E9.
  int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t c = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0 && at < d.size(); --more) c = (c << 6) | (uint8_t(d[at++]) & 0x3F);
  return c;
}

bool ParsePsf(std::string_view d, Psf& out) {
  size_t count, height, width, glyphBytes, offset;
  bool hasTable;
  // A PSF1 file starts with 0x36 0x04, a mode byte (bit 0: 512 glyphs, bits 1-2: Unicode table)
  // and the height.
  bool psf1 = d.size() >= 4 && uint8_t(d[0]) == 0x36 && uint8_t(d[1]) == 0x04;
  if (psf1) {
    const uint8_t mode = uint8_t(d[2]);
    count = (mode & 1) ? 512 : 256;
    height = glyphBytes = uint8_t(d[3]);
    width = 8;
    offset = 4;
    hasTable = (mode & 6) != 0;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    offset = Le32(d, 8);
    hasTable = (Le32(d, 12) & 1) != 0;
    count = Le32(d, 16);
    glyphBytes = Le32(d, 20);
    height = Le32(d, 24);
    width = Le32(d, 28);
  } else {
    return false;
  }
  // Without a Unicode table, no code page byte could be matched to a glyph, so such a font is
  // refused.
  if (width != 8 || height != ConsoleFont::kHeight || glyphBytes != height || !hasTable) return false;
  // Every bitmap must lie inside the data before copying starts.
  if (count > 4096 || offset + count * glyphBytes > d.size()) return false;
  out.glyphs.resize(count);
  for (size_t g = 0; g < count; ++g)
    for (size_t r = 0; r < height; ++r) out.glyphs[g][r] = uint8_t(d[offset + g * glyphBytes + r]);
  size_t at = offset + count * glyphBytes;
  size_t glyph = 0;
  bool inSequence = false;  // characters made of several code points draw no single one
  while (glyph < count && at < d.size()) {
    if (psf1) {
      if (at + 1 >= d.size()) break;
      const uint16_t v = uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
      at += 2;
      // 0xFFFF ends one glyph's list, and 0xFFFE starts its multi-code-point sequences, which are
      // ignored up to that end marker.
      if (v == 0xFFFF) {
        ++glyph, inSequence = false;
      } else if (v == 0xFFFE) {
        inSequence = true;
      } else if (!inSequence) {
        // emplace keeps the first glyph listed for a code point.
        out.index.emplace(v, glyph);
      }
    } else {
      const uint8_t b = uint8_t(d[at]);
      if (b == 0xFF) {
        ++at, ++glyph, inSequence = false;
      } else if (b == 0xFE) {
        ++at, inSequence = true;
      } else {
        const char32_t c = NextUtf8(d, at);
        if (!inSequence) out.index.emplace(c, glyph);
      }
    }
  }
  return true;
}

}  // namespace

void ConsoleFont::Load(const std::vector<std::string>& files) {
  sources_ = files;
  for (const std::string& file : files) {
    Psf psf;
    if (!ParsePsf(ReadGz(file), psf)) continue;
    for (int b = 0; b < 256; ++b) {
      // A byte filled by an earlier file is kept, so file order sets precedence.
      if (found_[size_t(b)]) continue;
      const char32_t c = Cp437ToUnicode(uint8_t(b));
      auto it = psf.index.find(c);
      if (it == psf.index.end()) it = psf.index.find(LookAlike(c));
      if (it == psf.index.end()) continue;
      glyphs_[size_t(b)] = psf.glyphs[it->second];
      found_[size_t(b)] = true;
    }
  }
  missing_ = 0;
  for (int b = 0; b < 256; ++b) {
    // The code page's blanks need no glyph and are not counted as missing.
    if (found_[size_t(b)] || b == 0 || b == 0x20 || b == 0xFF) continue;
    ++missing_;
  }
}

const ConsoleFont& TheConsoleFont() {
  static const ConsoleFont font = [] {
    ConsoleFont f;
    f.Load({std::begin(kFontFiles), std::end(kFontFiles)});
    return f;
  }();
  return font;
}

}  // namespace plat
