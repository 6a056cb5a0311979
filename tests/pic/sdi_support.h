// A bench for the SDI I/O board links: the simulated unit with its boards, the detected
// hardware as the boot leaves it (eight codec modules, paths 1 to 3, generation-4 codec
// boards behind a Q4M host), and the error lines recorded. The links of the selectors
// and Tulp channels the tests use, and the UART lines behind them.
#pragma once
#include <string>
#include <vector>

#include "access/sx_road.h"
#include "settings/global_vars.h"
#include "error_lines.h"
#include "sim/sdi_boards.h"
#include "sim_fixture.h"

class SdiTest : public SimTest {
 protected:
  using Bytes = std::vector<uint8_t>;

  // Every path with a module or group of its own: PGM of module 2 from the PC, MON of
  // module 5 through the tunnel, both host-board UARTs, the UDP road's.
  static constexpr int kSelectors[] = {0x0200, 0x1502, 0x0001, 0x1001, 0x0003};

  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  // (The storage board behind the UDP road leads its line to a PIC here, as a codec
  // module's board does.)
  void Install(const std::string& scenario) {
    InstallSim("storage.link = pic\n" + scenario);
    errors_ = &ErrorLineLog::Install();
    G.gModAct = 0xFF;
    G.gEnN4M = 1;
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
    G.gNmmPageCache = G.gNmmBrdCache = -1;
    G.gFpgaHbufBase = int(0xFF200000u);
  }
  sim::SdiIoBoards& Boards() { return *Sim().Find<sim::SdiIoBoards>(); }

  // The link of a selector: codec module, SDTI (8), PCIE (9), UDP (10).
  static int LinkOf(int Sx) {
    switch (Sx & 0xFF) {
      case kSxPathHost: return SxGroup(Sx) == 1 ? sim::SdiIoBoards::kPcieLink : sim::SdiIoBoards::kSdtiLink;
      case kSxPathUdp: return sim::SdiIoBoards::kUdpLink;
      default: return SxModule(Sx);
    }
  }
  // The PIC port a selector's UART leads to (the MON instance: port 1).
  static int PortOf(int Sx) { return (Sx & 1) == 0 && SxGroup(Sx) == 1 ? 1 : 0; }
  sim::SdiPic& PicOf(int Sx) { return Boards().Pic(LinkOf(Sx)); }
  Bytes HeardBy(int Sx) { return PicOf(Sx).Received(PortOf(Sx)); }
  sim::SdiUartLine& LineOf(int Sx) {
    const int link = LinkOf(Sx);
    if (link < 8) return Boards().CodecUart(link)->Line(PortOf(Sx));
    if (link == sim::SdiIoBoards::kUdpLink) return Boards().UdpUart()->Line();
    return Boards().HostUart(link - 8)->Line();
  }
  // The register writes of a selector's UART block.
  const std::vector<sim::SdiRegWrite>& WritesOf(int Sx) {
    const int link = LinkOf(Sx);
    if (link < 8) return Boards().CodecUart(link)->Writes();
    if (link == sim::SdiIoBoards::kUdpLink) return Boards().UdpUart()->Writes();
    return Boards().HostUart(link - 8)->Writes();
  }
  // The selector of a Tulp channel's UART (module 0 selected for channels 0 and 1).
  static int SxOfTulp(int ch) { return ch == 0 ? 0x0000 : ch == 1 ? 0x1000 : ch == 2 ? 0x0001 : 0x1001; }

  const std::vector<std::string>& Shown() const { return errors_->shown; }
  void ClearShown() { errors_->shown.clear(); }

  ErrorLineLog* errors_ = nullptr;
};
