// The eyes of both link lanes of all codec modules, and the uncompressed 10G loop
// streams of one module.
#include <cmath>
#include <string>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "transceiver/eye_draw.h"
#include "transceiver/eye_scan.h"
#include "transceiver/gx_link_lanes.h"
#include "transceiver/settings.h"
#include "transceiver/sfp_status.h"

namespace {

// Colour numbers passed to PrintAt: green marks a figure that meets its threshold, red one that
// misses it, and white marks labels.
constexpr int kEyesGreen = 10, kEyesRed = 12, kEyesWhite = 15;
// One label for each figure row, printed at rows 7 to 12 of a lane's block; EyesLane fills the
// same rows to the right of them.
constexpr const char* kEyesLabels[] = {"Mod:", "H/V:", "TOW:", "BOW:", "ROK:", "RNO:"};
constexpr int kEyesRows = 12;  // rows from lane 17's block to lane 19's

// Draws the label column for both lanes: lane 17's block starts at row 3 and lane 19's at row 15,
// each with its lane number under LCH.
void EyesLabels() {
  PrintAt(1, 1, kEyesWhite, " N4m Eyes All Modules:");
  for (int k = 0; k < 2; ++k) {
    const int top = kEyesRows * k;
    PrintAt(3 + top, 2, kEyesWhite, "LCH");
    PrintAt(4 + top, 2, kEyesWhite, StrT(kLinkLanes[size_t(k)]));
    for (int i = 0; i < 6; ++i) PrintAt(7 + top + i, 2, kEyesWhite, kEyesLabels[i]);
  }
}

int EyesColour(bool good) { return good ? kEyesGreen : kEyesRed; }

// Scans and draws one lane of a module with its figures.
void EyesLane(int Sx, int m, int k) {
  // Each module gets a 9-column figure column starting at column 8 (module 0 at 8, module 1 at
  // 17); its eye pictures are 72 units apart, with lane 17 above lane 19.
  const int lane = kLinkLanes[size_t(k)], top = kEyesRows * k, col = 9 * m + 8;
  EyeMap map;
  TQ27m_EyeScan(LinkModSx(Sx, m), lane, 0, kEyeLimit, map);
  DrawEye1x(72 * m + 56, k == 0 ? 26 : 218, map, kEyeDrawOnly, 0);
  int openU = 0, openL = 0, lowU = 0, lowL = 0, h = 0, v = 0;
  EyeStats(map, openU, openL, lowU, lowL, h, v);
  // The open points are taken as a circle's area to get a radius, and rno is how far the low
  // points widen it: 314 open points give rok 10; with 314 low points more, rno is sqrt(200) - 10,
  // about 4.1, so rok/rno is about 2.4 and shows red, being below 2.5.
  const float rok = std::sqrt(float(openU + openL) / 3.14f);
  const float rno = std::sqrt(float(openU + openL + lowU + lowL) / 3.14f) - rok;
  // Shows the module number counted from 1 and its letter, so m = 2 shows " 3/C".
  PrintAt(7 + top, col, kEyesWhite, " " + Hex(uint32_t(m + 1)) + "/" + char('A' + m));
  PrintAt(8 + top, col, EyesColour(h >= 20), StrS(h));
  // V is printed straight after H's text, so both fit in one column.
  PrintAt(8 + top, col + int(StrS(h).size()), EyesColour(v >= 6), StrS(v));
  PrintAt(9 + top, col, EyesColour(openU >= 50), StrR(openU, 4));
  PrintAt(9 + top, col + 4, kEyesWhite, StrR(lowU, 4));
  PrintAt(10 + top, col, EyesColour(openL >= 50), StrR(openL, 4));
  PrintAt(10 + top, col + 4, kEyesWhite, StrR(lowL, 4));
  const int fig = EyesColour(rok / rno >= 2.5f);
  PrintAt(11 + top, col + 1, fig, StrReal(rok, 2, 1, "0"));
  PrintAt(12 + top, col + 1, fig, StrReal(rno, 2, 1, "0"));
}

}  // namespace

void N4m_EyesAllMod(int Sx, int moduleMask) {
  ScreenInit();
  EyesLabels();
  // Each pass scans every present, selected module. Esc pressed during a scan stops at once;
  // otherwise the pass ends by waiting for a key, where Esc also stops and any other key starts a
  // new scan.
  for (bool more = true; more;) {
    for (int m = 0; m <= LinkLastModule() && more; ++m) {
      if (!LinkModuleTaken(m, moduleMask)) continue;
      for (int k = 0; k < 2 && more; ++k) {
        EyesLane(Sx, m, k);
        if (plat::KeyPending() && plat::Inkey() == KeyEsc) more = false;
      }
    }
    plat::Scr().SetFg(7);
    if (more && WaitKey() == KeyEsc) more = false;
  }
  // Puts the screen back into text mode and clears it before returning.
  plat::Scr().OpenText();
  ClrScr();
}

// Works on both IP cores of the given selector: core 1 gets a second MAC address, both cores are
// initialised, each is given one UDP stream, and the streams are switched on last.
void N4m_StartNocomp10G(int Sx) {
  const int core1 = G.GxIpCore0, core2 = G.GxIpCore1;
  // The second MAC address of core 1: 02:9A:3E:01:C0:00.
  Tq27m_Wr32(Sx, core1 + 0x2C, 0x029A);
  Tq27m_Wr32(Sx, core1 + 0x28, 0x3E01C000);
  Tq27m_Wr32(Sx, G.gGxBase + 0x100C, 32);
  Tq27m_Wr32(Sx, core1 + 0x38, 14);
  Tq27m_Wr32(Sx, core2 + 0x38, 14);
  plat::SleepFixed(100);
  TQ27m_IpCoreIni(Sx, core1, 1);
  TQ27m_IpCoreIni(Sx, core2, 2);
  Udp_StaStream(Sx, core1, 4, 2, 0, 0);
  Udp_StaStream(Sx, core2, 3, 1, 0, 0);
  plat::SleepFixed(100);
  // Each stream started: 2 x stream + 1 to its core's stream control.
  Tq27m_Wr32(Sx, core2 + 0x3C, 2 * 3 + 1);
  Tq27m_Wr32(Sx, core1 + 0x3C, 2 * 4 + 1);
}
