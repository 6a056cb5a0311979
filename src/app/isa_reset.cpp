// The unit reset with the modules powered down first and the boot times measured, and the
// module power switch.
#include <string>

#include "access/window.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "app/settings.h"
#include "app/reset_menu.h"
#include "app/reset_qmm.h"
#include "app/unit_reset.h"
#include "console/param_file.h"
#include "console/screen_draw.h"
#include "host_storage/q4m_regs.h"
#include "platform/io.h"
#include "platform/program_end.h"

namespace {

// The gEnQ3M value for which the TQ27q module, and the TQ27l module when it is found, are also set
// to run mode 0 before the reset.
constexpr int kQ4mHost = 3;
constexpr int kBase2Port = 0x312;
constexpr int kPowerDownMs = 30, kIsaResetHoldMs = 10, kSettleMs = 10;
constexpr int kModulePowerMs = 1000;
constexpr int kModulePowerOff = 0, kModulePowerOn = 3;

// Selects register 0 at the port and reads its data byte; the boot waits below use this as the ID
// read of the board behind that port.
int RegZero(int port) {
  PortIdxWr8(port, 0);
  return PortRd8(port);
}
int ReadBase2Id() { return RegZero(kBase2Port); }
int ReadHostId() { return RegZero(G.gQ4mIoBase); }

// WaitBootId polls the reader at most maxReads times and fills ms. The returned ID and the time
// are printed as one line under label.
void MeasureBoot(const std::string& label, int (*read)(), int maxReads) {
  int ms = 0;
  const int id = WaitBootId(read, maxReads, ms);
  plat::Scr().PrintLine(BootTimeLine(label, id, ms));
}

}  // namespace

// Order: module power off, wait 30 ms, reset held for 10 ms, release. Then the three boards' boot
// times are measured in turn, followed by a 10 ms settle. The FPGA configuration state and mailbox
// caches are cleared, then the genlock check, host reset, configuration reload and detection run.
void IsaResetWaitBoot(int detectN4m, int endAfterReset) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("ISA reset + Pwr down TQ27n, TQ27q, TQ27l");
  s.PrintLine("");
  PowerOffModulePics();
  if (G.gEnQ3M == kQ4mHost) {
    int off = 0;
    TQ27Q_RunMode(off);
    int found = 0, state = 0;
    std::string versions;
    Tq27l_GetPicSta(found, versions, state);
    // TQ27L gets run mode 0 only when its status read reports it found.
    if (found == 1) {
      off = 0;
      TQ27L_RunMode(off);
    }
  }
  plat::SleepFixed(kPowerDownMs);
  SetUnitReset(kUnitResetOn);
  plat::SleepFixed(kIsaResetHoldMs);
  // With endAfterReset 1 the program ends here, leaving the unit reset on.
  if (endAfterReset == 1) {
    ClrScr();
    plat::EndProgram(0);
  }
  SetUnitReset(kUnitResetOff);
  MeasureBoot("First Wait for N4mBas1", &ReadGlkId, kGlkBootReads);
  MeasureBoot("Extra Wait for N4mBas2", &ReadBase2Id, kExtraBootReads);
  MeasureBoot("Extra Wait for Q4mBas ", &ReadHostId, kExtraBootReads);
  plat::SleepFixed(kSettleMs);
  // Both configuration flags are cleared before the genlock check and detection below.
  G.gDualRbf = 0;
  G.gFpgaRbfConf = 0;
  ClearNmmCaches();
  ChkGlk(1, 6);
  ResetQmm(2);
  GetCodeSubDir(G.gParamPth, G.gQ3MCfgFin);
  GetParam(G.gParamPth, G.gParamFin);
  GetConf(detectN4m, 0);
}

// Does nothing unless gModPwrEn is 1; any nonzero on writes 3, and every write is followed by a 1
// s wait.
void SetModulePower(int on) {
  if (G.gModPwrEn != 1) return;
  WinWr8(kModPowerByte, uint8_t(on == 0 ? kModulePowerOff : kModulePowerOn));
  plat::SleepFixed(kModulePowerMs);
}
