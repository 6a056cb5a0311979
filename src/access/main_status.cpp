/*
 * Draws the main-menu status block and reads the name the host board publishes in its DPRAM.
 * DisMainStatus builds each field from the shared settings in G. Revision and mode numbers go
 * through HexRight at fixed widths, and the video-standard field comes from StandardField, which
 * also reads registers at the genlock port. It then prints two text rows, an eight-line DPRAM dump
 * and two frames. When gEnN4M is not 1, RdQmmCurName supplies the current name for the second row.
 */
#include "access/main_status.h"

#include <cstdint>
#include <cstdio>

#include "access/dpr_dump.h"
#include "access/settings.h"
#include "access/window.h"
#include "base/numtext.h"
#include "console/screen_draw.h"
#include "platform/io.h"

void RdQmmCurName(std::string& name) {
  // All four marker bytes must match; a single mismatch gives the blank result.
  static constexpr uint8_t kMarker[4] = {0x78, 0x56, 0x34, 0x12};
  bool marked = true;
  for (uint32_t i = 0; i < 4; ++i)
    if (WinRd8(kCurNameBlock + i) != kMarker[i]) marked = false;
  if (!marked) {
    name = std::string(18, ' ');
    return;
  }
  name.clear();
  for (uint32_t i = 0; i < 19; ++i) name += static_cast<char>(WinRd8(kCurNameBlock + 4 + i));
}

namespace {

// The right-most hexadecimal digits, as many as digits asks (all when 0), so that a
// status field never grows past its width.
std::string HexRight(uint32_t v, int digits = 0) {
  char b[16];
  if (digits > 0) {
    // Example: v 0x1A3 masks to "A3" with digits 2 and gives "1A3" with digits 0. From 8 digits
    // on, the shift would reach 32 bits, so the whole word is kept.
    uint32_t mask = digits >= 8 ? 0xFFFFFFFFu : (1u << (4 * digits)) - 1;
    std::snprintf(b, sizeof b, "%0*X", digits, v & mask);
  } else {
    std::snprintf(b, sizeof b, "%X", v);
  }
  return b;
}

// The text from its third character on, padded with blanks or cut to exactly w.
std::string FromThird(const std::string& s, size_t w) {
  // Example: "D:CODE" with w 6 gives "CODE  "; a text of two characters or fewer gives w blanks.
  std::string t = s.size() > 2 ? s.substr(2) : std::string();
  t.resize(w, ' ');
  return t;
}

std::string Fixed(const std::string& s, size_t w) {
  std::string t = s;
  t.resize(w, ' ');
  return t;
}

std::string StandardField() {
  const AccessLayerVars& g = G;
  std::string f;
  // Example: gStdExt 0, gHdMd 1, gn1125 0 and g50Hz 1 give "1080i-50".
  if ((g.gStdExt & 3) == 1) f = "1080p";
  else if (g.gHdMd == 0) f = g.g50Hz == 1 ? " 625i" : " 525i";
  else f = g.gn1125 == 0 ? "1080i" : " 720p";
  f += g.g50Hz == 1 ? "-50" : "-60";
  f += " Glk:";
  const int port = g.gGlkIoBase;
  if (g.gEnN4M == 0) {
    f += g.gHdGl == 1 ? "Tr" : "Bi";
  } else {
    PortIdxWr8(port, 0x12);
    int n = PortRd8(port) & 0x0F;
    // A low nibble from 8 up shows "S" and its low three bits, e.g. 0xA gives "S2".
    f += n < 8 ? std::string("Sx") : "S" + HexRight(uint32_t(n & 7));
  }
  PortIdxWr8(port, 2);
  int a = PortRd8(port) >> 5;
  PortIdxWr8(port, 3);
  int b = PortRd8(port);
  // This is one character in both cases, so the field keeps its width.
  f += (a == 1 && b > 5) ? " " : "!";
  return f;
}

}  // namespace

void DisMainStatus(int dumpOffset) {
  const AccessLayerVars& g = G;
  const std::string stdField = StandardField();
  // Example: gMod0 0 and gMod1 1 give "V:12".
  const std::string vField =
      "V:" + (g.gNCodV == 0 ? std::string("--") : HexRight(uint32_t(g.gMod0 + 1)) + HexRight(uint32_t(g.gMod1 + 1))) + " " +
      g.gRevVTxt + std::string(7, ' ');
  const std::string aField = "A:" + HexRight(uint32_t(g.gRevA), 2) + "." + HexRight(uint32_t(g.gRevAe), 2) + "." +
                             HexRight(uint32_t(g.gRevAe2), 2);
  const std::string hField = "H:" + HexRight(uint32_t(g.gRevRvq), 2) + "." + HexRight(uint32_t(g.gHboot));
  const std::string rField = "R:" + HexRight(uint32_t(g.gL4mKind), 1) + "   ";
  const std::string fField = "F:" + HexRight(uint32_t(g.gQyMd)) + (g.gBeepOn == 1 ? "  " : " !");

  std::string line2;
  // Each part is cut or padded to a fixed width so that row 3 keeps its layout in both forms.
  if (g.gEnN4M == 1) {
    line2 = "  CurRbf:" + StrFit(g.gCurRbfName, 45, 0) + "   Dir:" + FromThird(g.gCodeSubDir, 17);
  } else {
    std::string cur;
    RdQmmCurName(cur);
    line2 = "  Parent:" + Fixed(g.gPrmLastImport, 19) + "  Cur:" + FromThird(cur, 17) +
            "      RBF:" + FromThird(g.gCodeSubDir, 17);
  }

  plat::Screen& s = plat::Scr();
  s.SetFg(10);
  s.Locate(2, 1);
  s.Print("  " + vField + "   " + aField + " " + hField + " " + rField + "   " + stdField + " " + fField);
  s.Locate(3, 1);
  s.Print(line2);

  // Colour 7 is set before the dump so that its rows do not take the status colour 10.
  s.SetFg(7);
  s.Locate(5, 1);
  DprDump(dumpOffset, 8);

  DrawBox(1, 1, 4, 80, 1, 0);
  DrawBox(4, 1, 13, 80, 0, 1);
}
