// The OSD driver's built-in colour sets and palette rows.
#pragma once
#include <array>

// Y, Cb, Cr of the nine colours 0 to 8.
using OsdColourSet = std::array<std::array<int, 3>, 9>;
extern const OsdColourSet kOsdColoursSd;
extern const OsdColourSet kOsdColoursHd;

// A palette entry: a colour index and a mix code, where the colour may be the
// attribute's text colour and the mix code the background mix.
inline constexpr int kOsdTextColour = -1;
inline constexpr int kOsdBackgroundMix = -1;
struct OsdPalEntry {
  int colour, mix;
};
using OsdPalRow = std::array<OsdPalEntry, 4>;
// The four entries of attribute 8 x style + text colour (0 to 31).
const OsdPalRow& OsdPalEntries(int attribute);
