// The OSD's built-in tables: layouts, colours, palette and mix tables.
#include "codec/osd_tables.h"

#include <cstdlib>

#include "codec/osd.h"

const OsdLayout OsdLayoutMain = {16, 0, 194, 0, 11, 23, 43, 22, 0, 31, 0, 23, 0, 0, 31, 1, 128, 2};
const OsdLayout OsdLayout720p = {20, 0, 130, 0, 11, 23, 55, 14, 0, 55, 0, 15, 0, 0, 31, 1, 128, 1};

// Y, Cb, Cr of white, yellow, cyan, green, magenta, red, blue, black and grey.
const OsdColourSet kOsdColoursSd = {{
    {235, 128, 128}, {162, 44, 141}, {132, 156, 44}, {113, 73, 58}, {84, 183, 198},
    {66, 100, 212},  {35, 212, 115}, {16, 128, 128}, {125, 128, 128},
}};
const OsdColourSet kOsdColoursHd = {{
    {235, 128, 128}, {168, 44, 136}, {145, 147, 44}, {133, 63, 52}, {63, 193, 204},
    {51, 109, 212},  {28, 212, 120}, {16, 128, 128}, {125, 128, 128},
}};

namespace {

constexpr int C = kOsdTextColour;
constexpr int B = kOsdBackgroundMix;

// Per style: the entries of text colours 0 to 6, and of black (7).
constexpr OsdPalRow kStyles[4][2] = {
    {{{{7, B}, {7, 0}, {7, 2}, {C, 2}}}, {{{7, B}, {0, 0}, {0, 2}, {7, 2}}}},
    {{{{7, B}, {8, 2}, {7, 2}, {C, 2}}}, {{{7, B}, {8, 2}, {8, 2}, {7, 2}}}},
    {{{{7, B}, {C, 2}, {7, 2}, {0, 2}}}, {{{7, B}, {C, 2}, {7, 2}, {0, 2}}}},
    {{{{7, B}, {7, 1}, {7, 2}, {C, 2}}}, {{{7, B}, {0, 0}, {8, 2}, {0, 1}}}},
};

// base + x x 0.65 with an exact half rounded away from base (x x 13 / 20 in integers).
int Mix(int base, int i) {
  const int n = (i - base) * 13, q = (std::abs(n) + 10) / 20;
  return base + (n < 0 ? -q : q);
}

}  // namespace

const OsdPalRow& OsdPalEntries(int attribute) {
  const int style = attribute >> 3 & 3, colour = attribute & 7;
  return kStyles[style][colour == 7 ? 1 : 0];
}

int OsdLumaMix(int i) { return Mix(16, i); }
int OsdChromaMix(int i) { return Mix(128, i); }
