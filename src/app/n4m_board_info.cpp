/*
 * N4m_DisBrdInfo prints the N4M board block from values already held in G: one row per base board
 * and a line of IDs and the validated mask. Below them come two rows of four module cells and the
 * module microcontroller versions, wrapped at 64 characters. It reads the hardware only through
 * Tq27n_RdPicVer, and only when a module is present. It leaves the foreground colour at 7.
 */
#include "app/n4m_board_info.h"

#include <cstdint>
#include <string>

#include "app/byte_hex.h"
#include "app/settings.h"
#include "app/n4m_base.h"
#include "app/n4m_modules.h"
#include "base/numtext.h"
#include "platform/io.h"

namespace {

// The width of each module cell: four cells side by side fill 80 columns.
constexpr int kGridColumn = 20;
constexpr int kVersionRow = 64;  // characters of the module versions per row

void SayIn(int colour, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.SetFg(colour);
  s.Print(text);
}

// The highest bit comes first: value 5 with 4 digits gives "0101".
std::string MaskBits(int value, int digits) {
  std::string text;
  for (int i = digits - 1; i >= 0; --i) text += (value >> i & 1) ? '1' : '0';
  return text;
}

}  // namespace

void N4m_DisBrdInfo(int labelColour, int dimColour, int brightColour) {
  plat::Screen& s = plat::Scr();
  SayIn(labelColour, "N4M   ID  IDE RBF PCB   1-PICVer.PSU  2-PICVer.PSU  3-PICVer.PSU  4-PICVer.PSU");
  s.NewLine();
  for (int b = 1; b <= 2; ++b) {
    SayIn(labelColour, "Brd" + std::to_string(b) + ": ");
    std::string row = H2(G.gBaseId(b)) + "  " + H2(G.gBaseIde(b)) + "  " + H2(G.gBaseRbf(b)) + "  " +
                      H2(G.gBasePcb(b)) + "  ";
    for (int u = 1; u <= 4; ++u) row += "  " + G.gModPicVer(b, u);
    // A board whose ID reads 0xFF is drawn dim, and every other board bright.
    SayIn(G.gBaseId(b) == kN4mNoBoard ? dimColour : brightColour, row);
    s.NewLine();
  }

  s.NewLine();
  SayIn(labelColour, "nMod En IOB OFS OSD PSU    GlkID:");
  SayIn(dimColour, H2(G.gRevG));
  SayIn(labelColour, "   VidID:");
  SayIn(dimColour, H2(G.gRevV));
  SayIn(labelColour, "   NbrMod:");
  SayIn(dimColour, Hex(uint32_t(G.gNCodV)));
  SayIn(labelColour, "   MValidated:");
  // The mask shows gModMax + 1 digits, with the highest module first.
  SayIn(dimColour, MaskBits(G.gModValidMask, G.gModMax + 1));
  s.NewLine();
  s.NewLine();

  const int top = s.CsrLin();
  for (int m = 0; m <= 7; ++m) {
    // Module m goes to row top + m % 2 and column 1 + 20 × (m / 2): M0 at (top, 1), M1 at (top +
    // 1, 1), M5 at (top + 1, 41).
    s.Locate(top + m % 2, 1 + kGridColumn * ((m / 2) % 4));
    SayIn(labelColour, "M" + Hex(uint32_t(m)) + " ");
    const bool present = (G.gModAct >> m & 1) != 0;
    SayIn(present ? brightColour : dimColour, std::string(present ? "1 " : "0 ") + Hex(uint32_t(G.gModBasPort(m)), 3) +
                                                " " + Hex(uint32_t(G.gModIdxOnBrd(m)), 1) + " " +
                                                Hex(uint32_t(G.gModIoPort(m)), 3) + " " + H2(G.gModPsuVer(m)));
  }

  // This text stays when gModAct is 0; otherwise Tq27n_RdPicVer fills in the versions.
  std::string versions = "Not Available!";
  if (G.gModAct != 0) {
    std::string status;
    int notReady = 0;
    Tq27n_RdPicVer(versions, status, notReady);
  }
  // Row top + 3 leaves one blank row under the two grid rows.
  s.Locate(top + 3, 1);
  SayIn(labelColour, "uCMod: ");
  SayIn(dimColour, versions.substr(0, kVersionRow));
  s.NewLine();
  // Only text past 64 characters goes on the second line, indented 7 columns to sit under the text
  // after "uCMod: ".
  if (versions.size() > size_t(kVersionRow)) SayIn(dimColour, "       " + versions.substr(kVersionRow));
  s.NewLine();
  s.SetFg(7);
}
