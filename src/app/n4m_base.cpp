/*
 * These functions reach the codec base boards through index and data I/O ports: N4mBaseRd and
 * N4mBaseWr first write the register index, then read or write the data byte. The higher-level
 * setters are built on them. Some use the fixed board ports and the fan port; others use the
 * default port, or the port each module records.
 */
#include "app/n4m_base.h"

#include <cstdint>
#include <string>

#include "access/window.h"
#include "app/settings.h"
#include "base/numtext.h"
#include "console/numinput.h"
#include "pic/sdi_app_cmds.h"
#include "platform/io.h"

namespace {

// Fan register indices on the common codec port.
constexpr int kRegFanRearPwm = 0x40, kRegFanRearCtl = 0x41, kRegFanFrontPwm = 0x42, kRegFanFrontCtl = 0x43;

}  // namespace

// Any board number other than 2 gets board 1's port.
int N4mBasePort(int board) { return board == 2 ? kN4mBasePort2 : kN4mBasePort1; }

int N4mBaseRd(int port, int index) {
  PortIdxWr8(port, uint8_t(index));
  return PortRd8(port);
}

void N4mBaseWr(int port, int index, int value) {
  PortIdxWr8(port, uint8_t(index));
  PortWr8(port, uint8_t(value));
}

void N4m_ResetGx() {
  N4mBaseWr(G.gNmmDefPort, kN4mRegId, 0);
  N4mBaseWr(G.gNmmDefPort, kN4mRegId, 3);
}

// An ID of 0xD3 counts as fitted; 0xFF, an empty slot, does not.
bool N4mBaseFitted(int board) { return (G.gBaseId(board) & 0xF0) == 0xD0; }

// The first matching case wins. Eight modules with audioCfg 1 give 0x04 and 0x06; with audioCfg 0
// they give 0x04 and 0x00. Four modules with bit 7 of gModAct set give 0x04. If board 1's RBF is
// above 13 and audioCfg is 1, the value is 0xC2. Otherwise the pair is 0xC0 and 0x00.
void N4m_SetReg11(int audioCfg, int clockWord, int edit) {
  int32_t reg1 = 0xC0, reg2 = 0x00;
  if (G.gNCodV > 6 && audioCfg == 1) {
    reg1 = 0x04;
    reg2 = 0x06;
  } else if (G.gNCodV > 4 || (G.gNCodV == 4 && (G.gModAct & 0x80) != 0)) {
    reg1 = 0x04;
  } else if (G.gBaseRbf(1) > 13 && audioCfg == 1) {
    reg1 = 0xC2;
  }

  if (edit == 1) {
    plat::Screen& s = plat::Scr();
    for (;;) {
      s.NewLine();
      s.PrintLine("Reg11_1 = 0x" + Hex(uint32_t(reg1), 2));
      s.PrintLine("Reg11_2 = 0x" + Hex(uint32_t(reg2), 2));
      s.NewLine();
      int empty = 0;
      InputHex("New Reg11_1 (hexa)", reg1, empty);
      // An empty first entry ends editing; otherwise the loop shows the values again, so several
      // changes can be tried.
      if (empty) break;
      reg1 &= 0xFF;
      InputHex("New Reg11_2 (hexa)", reg2, empty);
      reg2 &= 0xFF;
    }
  }

  const int values[2] = {reg1, reg2};
  for (int b = 1; b <= 2; ++b) {
    const int port = N4mBasePort(b);
    N4mBaseWr(port, kN4mRegReg11, values[b - 1]);
    // The clock word is split into bytes: 0x1234 puts 0x34 in register 9 and 0x12 in register 10.
    N4mBaseWr(port, kN4mRegClkLow, clockWord & 0xFF);
    N4mBaseWr(port, kN4mRegClkHigh, (clockWord >> 8) & 0xFF);
  }
}

void N4m_SetTp(int testPoint) {
  int last = -1;
  for (int m = 0; m <= G.gModMax; ++m) {
    if (!(G.gSelModMask >> m & 1)) continue;
    const int port = G.gModBasPort(m);
    // Only a port equal to the last one written is skipped. Modules of one board are written once
    // only when they come in a row in module order.
    if (port == last) continue;
    N4mBaseWr(port, kN4mRegTp, testPoint & 0xFF);
    last = port;
  }
}

void N4m_SetFan(int rearPwm, int frontPwm, int control) {
  // On each side the control register is written before its PWM.
  N4mBaseWr(kN4mFanPort, kRegFanRearCtl, control);
  N4mBaseWr(kN4mFanPort, kRegFanRearPwm, rearPwm);
  N4mBaseWr(kN4mFanPort, kRegFanFrontCtl, control);
  N4mBaseWr(kN4mFanPort, kRegFanFrontPwm, frontPwm);
}

void N4m_TulpReiniAll(int quiet, int value) {
  // The selector puts the module number in the high byte: module 3 gives 0x300.
  for (int m = 0; m <= G.gModMax; ++m)
    if (G.gModAct >> m & 1) Zulp_RCmd_SetByte(m << 8, quiet, value);
}
