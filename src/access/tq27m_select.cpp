/*
 * Selector helpers over the global settings G: messages for selectors the access routines do not
 * serve, repair of a selector to a reachable path and a present module, a one-line colour display,
 * the UDP routing flag gUdp_PC, and the codec-board and module select done before an access. Path
 * availability comes from SxRoadOf and the flags gPath1Avail to gPath3Avail. Module presence comes
 * from the low eight bits of gModAct.
 */
#include "access/tq27m_select.h"

#include <cstdio>

#include "access/codec_mbx.h"
#include "access/settings.h"
#include "access/sx_road.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

// Screen colours of the labels and of the values in TQ27m_ShowSx.
constexpr int kLabelFg = 7;
constexpr int kValueFg = 10;
// How many low bits of gModAct mark modules.
constexpr int kSelModules = 8;

// A path with no road counts as unusable, the same as one whose road reports it is not usable.
bool PathUsable(int path) {
  const SxRoad* road = SxRoadOf(path);
  return road && road->usable();
}

}  // namespace

std::string SxHex(int Sx) { return Hex(unsigned(Sx), 1); }

// Sx is printed without leading zeros: selector 0x0104 shows as "0x104".
void SxRefuse(const char* routine, int Sx) { ErrMsg(std::string(routine) + " - Invalid value for Sx: 0x" + SxHex(Sx)); }

bool SxCheck(const char* routine, int Sx) {
  if (SxServed(Sx)) return true;
  SxRefuse(routine, Sx);
  return false;
}

int TQ27m_ChkSelx(int& Sx, int& ok) {
  int path = SxPath(Sx), udp = SxUdp(Sx), module = SxModule(Sx);
  const int group = SxGroup(Sx);
  ok = 1;
  // Any UDP target is cleared, but only target 1 lowers ok: target 2, for example, is cleared and
  // ok stays 1.
  if (udp != 0) {
    if (udp == 1) ok = 0;
    udp = 0;
  }
  if (!PathUsable(path)) {
    ok = 0;
    // With any module active, path 0 is taken without being tested; otherwise the first available
    // of the host, the codec tunnel and UDP is taken.
    if (G.gModAct != 0) path = kSxPathPc;
    else if (G.gPath1Avail == 1) path = kSxPathHost;
    else if (G.gPath2Avail == 1) path = kSxPathCodec;
    else if (G.gPath3Avail == 1) path = kSxPathUdp;
    else {
      path = kSxPathPc;
      ErrMsg("TQ27m_ChkSelx -> Sx=0x" + Hex(unsigned(Sx) & 0xFFFF, 4) + " gModAct=0x" + Hex(unsigned(G.gModAct) & 0xFF, 2) +
             " Err1");
    }
  }
  // No active module forces module 0 without lowering ok.
  if (G.gModAct == 0) {
    module = 0;
  } else {
    // Only modules 0 to 7 can be present; a mask without them would never end the walk.
    const int present = G.gModAct & ((1 << kSelModules) - 1);
    if (present == 0) {
      module = 0;
      ok = 0;
    }
    // Walks upward from the selector's module to the first present one, wrapping after 7. With
    // gModAct 0x0C and module 1 it stops at module 2 with ok 0. Modules 8 to 15 wrap to 0 first.
    while (present != 0 && !(present >> module & 1)) {
      ok = 0;
      if (++module > kSelModules - 1) module = 0;
    }
  }
  Sx = SxMake(group, module, udp, path);
  return Sx;
}

void TQ27m_ShowSx(int Sx, int row, int column) {
  static const char* const kBoard[] = {"N4M-PC", "Q4M   ", "N4M   ", "L4M   ", "WOV   ", "KExx  "};
  plat::Screen& s = plat::Scr();
  const int module = SxModule(Sx), path = SxPath(Sx);
  auto label = [&s](const char* text) {
    s.SetFg(kLabelFg);
    s.Print(text);
  };
  auto value = [&s](const std::string& text) {
    s.SetFg(kValueFg);
    s.Print(text);
  };
  s.Locate(row, column);
  label("Sx_Gp:");
  value(Hex(unsigned(SxGroup(Sx)), 1));
  label("   Mod:");
  // Module 5, for example, shows as "6 ModB-2": the letter comes from bits 1-0 and the digit from
  // bit 2.
  value(Hex(unsigned(module + 1), 1) + " Mod" + char('A' + (module & 3)) + "-" + char('1' + (module >> 2 & 1)));
  label("   Sx_Udp:");
  value(Hex(unsigned(SxUdp(Sx)), 1));
  label("   Sx_Brd:");
  value(path < 6 ? kBoard[path] : "");
  // Leaves the label colour set for whatever prints next.
  s.SetFg(kLabelFg);
}

void TQ27m_SelIP_Brd(int Sx) {
  const int low = Sx & 0xFF;
  if (low == kSxPathUdp) G.gUdp_PC = 0;
  else if (low >= 0x10 && low <= 0x13) G.gUdp_PC = 1;
  else ErrMsg("TQ27m_SelIP_Brd -> Suspect value for Sx: 0x" + Hex(unsigned(Sx) & 0xFFF, 3));
}

void TQ27m_SelIP_Mod(int) { G.gUdp_PC = 1; }

void TQ27m_SelDprMod(int Sx) {
  // The whole low byte must be 0, so a UDP target bit also releases the codec boards: Sx 0x0110
  // ends in VSelCod(0).
  if ((Sx & 0xFF) == kSxPathPc) {
    VSelCod(1);
    // nMod alone does not tell that the module is selected: at start it is 0 before any
    // selection has set the ports and slot bases.
    const int m = SxModule(Sx);
    // A matching nMod alone is not enough; the write base must also be the module's slot address.
    if (m != G.nMod || G.gVMbxWrBase != VMbxSlotAddr(m)) VSelMod(m);
  } else {
    VSelCod(0);
  }
}
