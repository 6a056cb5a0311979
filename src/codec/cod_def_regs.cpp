/*
 * Puts the codec modules into a known state. DefaultRegs lists the default (register, value) pairs
 * for the fitted generation and standard. SetCodDefRegs writes them to every module and channel,
 * then derives the length-count variables from bit 5 of gCodExtReg; CalcTz reads gCodExtLC, so
 * those variables must be set before any rate register is written. Full_Reinit_Ch runs the whole
 * re-initialisation in a fixed order, and ChkCodDwlMode polls each active module in turn.
 */
#include "codec/cod_def_regs.h"

#include <string>
#include <utility>
#include <vector>

#include "access/channel_cmds.h"
#include "access/codec_cmds.h"
#include "access/codec_tunnel.h"
#include "access/genlock_waits.h"
#include "access/mdprv_queue.h"
#include "codec/settings.h"
#include "base/numtext.h"
#include "codec/codec_rate.h"
#include "codec/osd.h"
#include "console/msgline.h"
#include "console/op_modes.h"

namespace {

constexpr int kAll = -1;          // every module, every channel
constexpr int kSendNow = 0, kSendAfterDone = 2, kAppend = 4;
constexpr int kExtLcBit = 0x20;   // of gCodExtReg
constexpr int kOutCtrlAll = 0xFF;
constexpr int kOutCtrlDefault = 0xFF00;
constexpr int kDwlModeCmd = 0x26;
constexpr int kDwlModeReply = 3;
constexpr int kReinitFrames = 4;

// The default registers in the order they are sent (register, value).
std::vector<std::pair<int, int>> DefaultRegs() {
  // Bits 4-5 of gOutNewStd pick the UltraHD values: 0x20 gives 2, so uhd is true; 0x0F gives 0, so
  // uhd is false.
  const bool uhd = (G.gOutNewStd >> 4 & 3) != 0;
  std::vector<std::pair<int, int>> regs;
  if (G.gEnN4M == 0)
    regs = {{1012, 0xD8}, {1013, 0x5C}, {1015, 0xF2}};
  else
    regs = {{1013, uhd ? 12 : 4}};
  // Registers 992 and 993 appear twice, first and last, so each is written again after the other
  // defaults. The vector is sent in this order.
  const std::vector<std::pair<int, int>> both = {
      {996, 0xFF},
      {997, 0xFF},
      {992, G.gCodExtReg},
      {993, G.gCodMpgReg},
      {11, G.gCodVancReg},
      {0, uhd ? 17 : 12},
      {2, G.gCodJxSel & 0xFF},
      {3, G.gCodJxSel >> 8 & 0xFF},
      {995, G.gCod3E3Reg},
      {992, G.gCodExtReg},
      {993, G.gCodMpgReg},
  };
  regs.insert(regs.end(), both.begin(), both.end());
  return regs;
}

}  // namespace

void SetCodDefRegs() {
  // Emptying the queue first keeps writes left in it from going out with the defaults.
  gMDprvQLen = 0;
  for (const auto& [reg, value] : DefaultRegs()) WrMDprv8(kSendNow, kAll, kAll, reg, value);
  SndMDprvCmd(kSendNow);
  // For example, gCodExtReg 0x20 gives gCodExtLC 1, gCodLpMd 5 and gCodAddInc 0x4000; with bit 5
  // clear they are 0, 3 and 0x1000.
  const bool ext = (G.gCodExtReg & kExtLcBit) != 0;
  G.gCodExtLC = ext ? 1 : 0;
  G.gCodLpMd = ext ? 5 : 3;
  G.gCodAddInc = ext ? 0x4000 : 0x1000;
}

int Full_Reinit_Ch() {
  SetVar_NmmFwOpMode();
  if (G.gEnN4M == 0)
    WrCmdDprv(G.gNmmFwOpMode, G.gChIni_VidMode, G.gChIni_AudMode, G.gXDCamEnable, G.gLowResMask, G.gStdExt,
              G.gCodecFtFlags);
  else
    WrCmdAllMod(G.gNmmFwOpMode, G.gOutNewStd, G.gOutNewStd);
  SetCodDefRegs();
  G.gOutCtrlWord = kOutCtrlDefault;
  SetOutCtrl(kOutCtrlAll, G.gOutCtrlWord);
  // The queue is emptied so the four appended writes below only collect; the single SndMDprvCmd at
  // the end sends them together.
  gMDprvQLen = 0;
  WrMDprvRegs3(kAppend, kAll, kAll, 0, 0, 2, 0, 0x20, 0x80, 0x80);
  // Runs after SetCodDefRegs so CalcTz sees the new gCodExtLC; without the extended length count
  // it may lower G.gCodTzKb itself to 200000.
  WrTzRegs(kAppend, kAll, kAll, G.gCodTzKb, G.gCodSfMin, G.gCodn64p);
  WrMDprvReg24(kAppend, kAll, kAll, G.gMixEffect, G.gSelMvpOut);
  WrMDprvRegs2(kAppend, kAll, kAll, 0, 0);
  SndMDprvCmd(kSendAfterDone);
  Osd_Init(G.gNmmFwOpMode == 0 ? "/T" : "/Y");
  return Glk_WaitNFrm(kReinitFrames);
}

void ChkCodDwlMode() {
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    CodCmdFrame frame{};
    frame[kCodOp] = kDwlModeCmd;
    CodTunnelXfer(m, kCodFrameLen, kDwlModeReply, frame);
    // A zero low byte in reply word 2 means the module is loaded; any other value shows the
    // message and moves on to the next module.
    if ((frame[2] & 0xFF) == 0) continue;
    plat::KeyCode key;
    MsgLineWait(24, 12, 15, "ChkCodDwlMode:  nMod=" + Hex(uint32_t(m)) + " Not downloaded by EPLD!", key, 2000);
  }
}
