#include "app/production_flow.h"

#include <cstdint>
#include <string>

#include "access/host_mailbox.h"
#include "access/host_service.h"
#include "access/pcie.h"
#include "access/tq27m_access.h"
#include "access/tq27m_select.h"
#include "access/udp_cmd.h"
#include "access/udp_update.h"
#include "app/settings.h"
#include "app/host_board.h"
#include "console/msgline.h"
#include "console/param_file.h"
#include "fpga_module/tq27m_indirect.h"
#include "host_storage/q4m_update.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/program_end.h"

namespace {

constexpr int kStorageSx = 3;  // the storage board's FPGA module, by UDP through the host board
constexpr int32_t kStorageVersionReg = 0x1058;
// Storage code versions from 0x80000000 up to this one, taken as signed numbers, are
// replaced; zero and positive values never are.
constexpr int32_t kStorageCurrentVersion = int32_t(0x9A110007u);
// The replies of a 32-bit register read end with the value at bytes 4 to 7.
constexpr int kRegReplyBytes = 8;

void Line(const std::string& text) { plat::Scr().PrintLine(text); }

void WaitingReboot() {
  Line("");
  Line("");
  Line("Waiting Reboot");
  Line("");
  plat::SleepFixed(5000);
}

void StartPackageUpdate() {
  plat::ChDir(plat::ExePath());
  plat::Scr().Cls();
  Line("Kill package-version.txt file on SD Card");
}

// Detection (with the codec boards only when asked) and the boot without the boot tool.
void DetectAndBoot(int codecBoards, const StartCalls& c) {
  c.getConf(codecBoards, 0);
  if (codecBoards == 0) G.gEnN4M = 0;
  c.bootUnit(0);
}

// The host FPGA module's build stamp as a date-time value. The update it decides wipes
// and reflashes the host board, so it counts only when read through the host board's
// path after a boot that offered it, with every mailbox command answered.
bool ReadHostBuildDate(double& value) {
  if (G.gPath1Avail == 1) {
    const int faults = DprFaultCount();
    std::string date, time;
    TQ27m_RdBuildDate(kHostSx, date, time, value);
    if (DprFaultCount() == faults) return true;
  }
  ErrMsg("Host FPGA build date not read - package update skipped");
  return false;
}

// The storage board module's code version; false when the board gave no good reply.
bool ReadStorageVersion(int32_t& version) {
  Tq27m_Rd32(kStorageSx, kStorageVersionReg, version);
  const int result = UdpLastResult();
  if (result >= kRegReplyBytes && UChkStatus(result) == 0) return true;
  ErrMsg("L4M register 0x1058 not read - package update skipped");
  return false;
}

// Everything the two flows share: the wait, the parameter file of the program folder,
// the unit reset, detection and boot, and the host board's package when its FPGA code
// is older than the production limit.
void HostFlowSteps(int codecBoards, const StartCalls& c) {
  plat::SleepFixed(1000);
  G.gParamPth = plat::ExePath();
  GetParam(G.gParamPth, G.gParamFin);
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  c.isaResetWaitBoot(0, 0);
  DetectAndBoot(codecBoards, c);

  double built = 0;
  if (ReadHostBuildDate(built) && built < DateDayNumber(2019, 11, 18)) {
    StartPackageUpdate();
    HostShellCmd("mount -o remount,rw /");
    HostShellCmd("rm -f /home/root/info/package-version.txt");
    HostShellCmd("mount -o remount,ro /");
    Q4mUpdRbf("UpdateFpga_Q4m_45.tar.gz", 1);
    WaitingReboot();
    G.gEnN4M = 1;
    DetectAndBoot(codecBoards, c);
  }
}

[[noreturn]] void EndFlow() {
  Pcie_Close();
  plat::EndProgram(0);
}

}  // namespace

void HostProductionFlow(int codecBoards, const StartCalls& c) {
  HostFlowSteps(codecBoards, c);
  int sx = 1;
  c.hostDimmTest(sx);
  EndFlow();
}

void StorageProductionFlow(int codecBoards, const StartCalls& c) {
  HostFlowSteps(codecBoards, c);
  if (G.gPath3Avail == 0) {
    int sx = 1;
    c.hostDimmTest(sx);
    EndFlow();
  }
  TQ27m_SelIP_Brd(kStorageSx);
  G.gUdp_TargetIp = G.gUdpPreset1;
  plat::SleepFixed(2000);
  Line("Waiting Udp OK");
  std::string version;
  int ok = 0;
  UWaitVersion(version, 12, ok);
  int32_t code = 0;
  if (ReadStorageVersion(code) && code < kStorageCurrentVersion) {
    StartPackageUpdate();
    ULoadUpdScript("Kill-L4mPackageVersion.tar.gz", 0);
    Line("");
    Line("");
    Line("Udpate L4M FPGA code");
    ULoadUpdScript("UpdateFpga_L4M_ID7.tar.gz", 1);
    WaitingReboot();
    UWaitVersion(version, 10, ok);
  }
  int hostSx = 1, storageSx = 3;
  c.storageDimmTest(hostSx, storageSx);
  EndFlow();
}
