// Code page 437, the character set of the screen model, against Unicode, which the
// terminal speaks.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The glyph a code page 437 byte shows. The control bytes 0x01-0x1F and 0x7F show their
// PC glyphs (smileys, arrows, the house); 0x00 and 0xFF show as a blank.
char32_t Cp437ToUnicode(uint8_t byte);

// The code page 437 byte of a typed character at or above U+0080, or -1 when the code
// page has none. Characters below U+0080 are their own bytes and not looked up here.
int UnicodeToCp437(char32_t ch);

// Appends the character as UTF-8 (code points below U+10000).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace plat
