#include "app/n4m_detect.h"

#include <string>

#include "access/codec_mbx.h"
#include "app/settings.h"
#include "app/n4m_base.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/module_pic_cmds.h"
#include "pic/module_pic_uart.h"
#include "platform/io.h"
#include "platform/program_end.h"

namespace {

constexpr int kBoards = 2;
constexpr int kN4mPositions = 4;
// RBF versions: below kRbfPresenceBits the IDE says four or two modules (bit 7), from it
// on it has a bit per pair of positions; below kRbfCommonPort board 1 alone carries the
// mailbox's common port.
constexpr int kRbfPresenceBits = 12;
constexpr int kRbfCommonPort = 11;
constexpr int kIdeLowPair = 0x40, kIdeHighPair = 0x80;
constexpr int kReleaseMs = 10;
constexpr int kN4mQueryGapMs = 5;
constexpr int kN4mAnswerMs = 50;
const std::string kNoPic(12, '-');

void SelectPosition(int port, int position) {
  G.gSelModPort = port;
  G.gSelModIdx = position;
}

void ReadBoard(int b) {
  const int port = N4mBasePort(b);
  G.gBaseId(b) = N4mBaseRd(port, kN4mRegId);
  G.gBaseIde(b) = N4mBaseRd(port, kN4mRegIde);
  G.gBaseRbf(b) = N4mBaseRd(port, kN4mRegRbf);
  G.gBasePcb(b) = N4mBaseRd(port, kN4mRegPcb);
  if (G.gBaseId(b) < G.gRevV) G.gRevV = G.gBaseId(b);
  if (!N4mBaseFitted(b)) return;
  // The microcontrollers' UARTs are set up and each leaves its bootloader.
  for (int u = 0; u < kN4mPositions; ++u) {
    SelectPosition(port, u);
    TQ27n_PicUartCtl();
    TQ27n_PicExitBoot();
  }
  plat::SleepFixed(kReleaseMs);
  N4mBaseWr(port, kN4mRegId, 3);
  N4mBaseWr(port, kN4mRegCtl, 1);
}

void CheckRbf() {
  if (G.gBaseId(2) == kN4mNoBoard) {
    if (G.gBaseRbf(1) < kRbfCommonPort) G.gNmmDefPort = kN4mBasePort1;
    return;
  }
  for (int b = 1; b <= kBoards; ++b) {
    if (G.gBaseRbf(b) >= kRbfPresenceBits) continue;
    const std::string fault =
        "N4M Base #" + std::to_string(b) + "  RBF version not supported: " + Hex(uint32_t(G.gBaseRbf(b)), 2);
    ErrMsg(fault);
    plat::EndProgramFailed(fault);
  }
}

// The modules a fitted board says are there, as bits of the module numbers. An old RBF
// gives the whole mask (four or two modules) rather than this board's bits.
int FittedBits(int b, int m, int fitted) {
  const int ide = G.gBaseIde(b);
  if (G.gBaseRbf(b) < kRbfPresenceBits) return (ide & kIdeHighPair) ? 0x0F : 0x03;
  const int pairBit = m % kN4mPositions < 2 ? kIdeLowPair : kIdeHighPair;
  return (ide & pairBit) ? fitted | 1 << m : fitted;
}

void SetActiveRange() {
  G.gNCodV = 0;
  if (G.gModAct == 0) {
    G.gMod0 = 1;
    G.gMod1 = 0;
    return;
  }
  G.gMod0 = G.gMod1 = -1;
  for (int m = 0; m <= G.gModMax; ++m) {
    if (G.gModAct >> m & 1) {
      ++G.gNCodV;
      if (G.gMod0 < 0) G.gMod0 = m;
      G.gMod1 = m;
    } else if (G.gMod0 >= 0) {
      break;
    }
  }
}

std::string IdText(int b) {
  return Hex(uint32_t(G.gBaseId(b)), 2) + Hex(uint32_t(G.gBaseIde(b)), 2) + Hex(uint32_t(G.gBaseRbf(b)), 2);
}

}  // namespace

void N4m_Detect() {
  G.gRevV = 0xFF;
  for (int b = 1; b <= kBoards; ++b) ReadBoard(b);
  CheckRbf();

  plat::SleepFixed(kN4mQueryGapMs);
  for (int b = 1; b <= kBoards; ++b) {
    if (!N4mBaseFitted(b)) continue;
    for (int u = 0; u < kN4mPositions; ++u) {
      SelectPosition(N4mBasePort(b), u);
      TQ27n_PicStatusQuery();
    }
  }
  plat::SleepFixed(kN4mAnswerMs);

  int fitted = 0;
  G.gModPicOkMask = 0;
  for (int m = 0; m <= G.gModMax; ++m) {
    const int b = (m / kN4mPositions) % kBoards + 1;
    const int u = m % kN4mPositions;
    SelectPosition(N4mBasePort(b), u);
    std::string& entry = G.gModPicVer(b, u + 1);
    entry = kNoPic;
    G.gModPsuVer(m) = 0;
    if (!N4mBaseFitted(b)) continue;
    fitted = FittedBits(b, m, fitted);
    std::string text;
    int psu = 0, ok = 0;
    TQ27n_PicRcvStatus(text, psu, ok);
    if (ok != 1) continue;
    entry = text + "." + Hex(uint32_t(psu), 2);
    G.gModPsuVer(m) = psu;
    G.gModPicOkMask |= 1 << m;
  }
  G.gModValidMask = G.gModAct = fitted & G.gModPicOkMask;

  SetActiveRange();
  G.gSelModMask = G.gModAct;
  VSelCod(1);
  // A detection without modules leaves the path flag as the last one that found some.
  if (G.gModAct != 0) {
    VSelMod(0);
    G.gPath0Avail = 1;
    G.gN4mModFound = 1;
  }
  G.gRevVTxt = IdText(1) + "." + IdText(2);
}
