/*
 * Resets the access layer's part to its defaults. The part is cleared first, then the fixed ports
 * and addresses are set. Each array is allocated zeroed before the module tables fill it, since
 * the loop writes into those elements.
 */
#include "settings/access_vars.h"

void InitAccessVars(AccessVars& g) {
  g = AccessVars{};
  g.gModMax = 7;

  g.gDprPollsPerMs = 560;
  g.gGlkIoBase = 0x300;
  g.gNmmDefPort = 0x31E;
  g.gModBasPort.Dim(0, 7);
  g.gModIdxOnBrd.Dim(0, 7);
  g.gModIoPort.Dim(0, 7);
  static constexpr int kModIoPort[8] = {0x308, 0x30A, 0x320, 0x322, 0x328, 0x32A, 0x330, 0x332};
  for (int m = 0; m <= 7; ++m) {
    // Modules 0-3 share port 0x310 and modules 4-7 share port 0x312; m % 4 gives the index on the
    // board, so module 5 is index 1 on 0x312.
    g.gModBasPort(m) = m < 4 ? 0x310 : 0x312;
    g.gModIdxOnBrd(m) = m % 4;
    g.gModIoPort(m) = kModIoPort[m];
  }
  g.gL4mRegBase = int32_t(0xFF200000u);
  g.gTq27nDprBase = 0x4000;
  g.gTq27nCodReg = 0x2200;
  g.gTq27nCodReg2 = 0x2280;
  g.gTq27nCodReg3 = 0x2300;
  g.gTq27nRegC0 = 0x20C0;

  g.gNmmPageCache = -1;
  g.gNmmBrdCache = -1;
  g.gVMbxReq.Dim(0, 1023);
  g.gVMbxRsp.Dim(0, 1023);
  g.gMDprvBuf.Dim(0, 4095);

  g.gUdp_TargetIp = int32_t(0xA9FE0003u);  // 169.254.0.3, the first UDP preset
  g.gUdp_TargetPort = 1979;
  g.gUdpTimeoutMs = 200;
  g.gUdp_PC = 1;
  g.gUdpBuf.Dim(0, 2047);

  g.gOdiPhaseTab.Dim(1, 128);
  g.gRateProfile.Dim(0, 4, 0, 2, 0, 23);

  g.gPcieCfgSpace.Dim(0, 255);
}
