/*
 * Puts the defaults into the shared record G and allocates every array with its bounds, each
 * element 0. InitGlobalVars expects a freshly reset record. Arrays are sized by their lower and
 * upper bounds, so Dim(1, 512) holds 512 elements.
 */
#include "console/globals.h"

GlobalVars G;

void InitGlobalVars() {
  GlobalVars& g = G;

  g.gBeepOn = 1;
  g.gScreenMode = 17;
  g.gBkColor = 0;

  g.gParamPth = "C:\\Q3MConfig";
  g.gQ3MCfgFin = "Q3MCfg.cfg";
  g.gParamFin = "Q3MParam.prm";
  g.gPrmLastImport = "??";
  g.gPicListFin = "N4mTulp_Pic.dat";

  g.gSfpTestLoop = -1;

  g.gN3mAMvp = 0x1900;
  g.gN3mAFpga = 0x44000000;

  g.gModMax = 7;
  g.gModAllowMask = 0x3F;

  g.gDprPollsPerMs = 560;
  g.gGlkIoBase = 0x300;
  g.gQ4mIoBase = 0x350;
  g.gNmmDefPort = 0x31E;
  g.gModBasPort.Dim(0, 7);
  g.gModIdxOnBrd.Dim(0, 7);
  g.gModIoPort.Dim(0, 7);
  static constexpr int kModIoPort[8] = {0x308, 0x30A, 0x320, 0x322, 0x328, 0x32A, 0x330, 0x332};
  // Modules 0 to 3 share base port 0x310 and 4 to 7 share 0x312, indexed 0 to 3 on their board.
  // For example, module 5 gets base 0x312, index 1 and FPGA port 0x30A.
  for (int m = 0; m <= 7; ++m) {
    g.gModBasPort(m) = m < 4 ? 0x310 : 0x312;
    g.gModIdxOnBrd(m) = m % 4;
    g.gModIoPort(m) = kModIoPort[m];
  }
  // The cast keeps the 32-bit pattern, so this address is stored as a negative int.
  g.gL4mRegBase = int32_t(0xFF200000u);
  g.gTq27nDprBase = 0x4000;
  g.gTq27nCodReg = 0x2200;
  g.gTq27nCodReg2 = 0x2280;
  g.gTq27nCodReg3 = 0x2300;
  g.gTq27nRegC0 = 0x20C0;

  // Both caches start at -1, meaning empty.
  g.gNmmPageCache = -1;
  g.gNmmBrdCache = -1;
  g.gVMbxReq.Dim(0, 1023);
  g.gVMbxRsp.Dim(0, 1023);
  g.gMDprvBuf.Dim(0, 4095);

  g.gUdpPreset1 = int32_t(0xA9FE0003u);  // 169.254.0.3
  g.gUdpPreset2 = int32_t(0xC0A87F6Fu);  // 192.168.127.111
  // The target starts at the first preset.
  g.gUdp_TargetIp = g.gUdpPreset1;
  g.gUdp_TargetPort = 1979;
  g.gUdpTimeoutMs = 200;
  g.gUdp_PC = 1;
  g.gUdpBuf.Dim(0, 2047);

  g.gSerTimeout = 225;
  g.gTulpPresence = 0x3FF;
  g.gTulpRescan = 1;
  g.gHexCode.Dim(1, 512, 0, 63);
  g.gHexCodeAdd.Dim(1, 512);
  g.gPicBlInfo.Dim(0, 31);
  g.gPicFwList.Dim(1, 3, 1, 200);
  g.gRegSetName.Dim(0, 63);
  g.gRegCnt.Dim(0, 63);
  g.gRegName.Dim(0, 63, 0, 255);
  g.gRegAdd.Dim(0, 63, 0, 255);
  g.gRegData.Dim(0, 63, 0, 255);
  g.gEomBuf.Dim(0, 32767);

  g.gOdiPhaseTab.Dim(1, 128);
  g.gRateProfile.Dim(0, 4, 0, 2, 0, 23);

  g.gPcieCfgSpace.Dim(0, 255);
  g.gHbufRdBuf.Dim(0, 91023);
  g.gHbufWrBuf.Dim(0, 91023);
  g.gPicTab.Dim(0, 9511);
  g.gDprWork.Dim(0, 9511);
  g.gBitArray.Dim(0, 9143);
  g.gMp2Buf.Dim(0, 8191);
  g.gLrPic0.Dim(0, 543, 0, 959);
  g.gLrPic1.Dim(0, 543, 0, 479);
  g.gLrPic2.Dim(0, 543, 0, 479);
  // The second dimension starts at -1, not 0.
  g.gCfiTab.Dim(1, 1023, -1, 63);
  g.gL4mTfText.Dim(0, 1000);
  // Each of the four histories gets the same bounds, 0 to 7.
  for (auto* a : {&g.gTempHist0, &g.gTempHist3S, &g.gTempHist8S, &g.gTempHist16S}) a->Dim(0, 7);
  for (auto* a : {&g.gBaseId, &g.gBaseIde, &g.gBaseRbf, &g.gBasePcb}) a->Dim(1, 2);
  g.gModPicVer.Dim(1, 2, 1, 4);
  g.gModPsuVer.Dim(0, 7);
  g.gPi = 3.1415927f;
}
