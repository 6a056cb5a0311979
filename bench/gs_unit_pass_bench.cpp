// One refresh pass of the GS unit menu (Zulp_GS_UnitMenu) on the simulated board of codec
// module 0 through the host board's codec tunnel, its PIC in the debug mode at 320000
// baud: the selected register read from a GS chip and shown, the eight PMA values of the
// lane read and shown, and the link error block (VCRC_Cod counters); beside the 10 ms
// key poll that each pass waits besides. Each pass follows a unit key (F1), which asks
// for the register line and the PMA column; the menu runs once with 1 such pass and once
// with 33, and the difference over 32 is a pass. Besides the computer's time, the figure
// gives the virtual time a pass takes (the serial layer's 10 ms check pause after every
// GS command word included) and the time its serial bytes take on the wire at 320000
// baud. The clock is a virtual one; the screen is headless; the program folder is a
// scratch folder holding the firmware list and the reference register set.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "access/tq27m_tables.h"
#include "bench_folder.h"
#include "console/keycodes.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/zulp_com.h"
#include "platform/clock.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "sdi_io/zulp_menus.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kGsBenchSx = 0x0002;
constexpr int kGsBenchPasses = 33;
constexpr double kGsBenchPollMs = 10.0;
constexpr double kGsBenchBaud = 320000.0, kGsBenchBitsPerByte = 10.0;
constexpr int kGsBenchWordOut = 9, kGsBenchWordIn = 6;  // ESC 0x0E 6 and the word; its answer

// F1 for the given number of reads, then "q"; every key is there at once.
class F1ThenQuit final : public plat::KeySource {
 public:
  void Arm(int passes) {
    reads_ = 0;
    passes_ = passes;
  }
  plat::KeyCode Read() override { return ++reads_ > passes_ ? plat::KeyCode("q") : plat::KeyCode(KeyF1); }
  bool Pending() override { return true; }
  bool WaitFor(int) override { return true; }
  bool IsHeld(int) override { return false; }

 private:
  int reads_ = 0, passes_ = 0;
};

struct GsBenchUnit {
  F1ThenQuit* keys = nullptr;
  plat::VirtualClock* clock = nullptr;
  sim::SdiPic* pic = nullptr;
};

GsBenchUnit InstallGsBenchUnit() {
  ResetProgramState();
  GsBenchUnit u;
  auto keys = std::make_unique<F1ThenQuit>();
  auto clock = std::make_unique<plat::VirtualClock>();
  u.keys = keys.get();
  u.clock = clock.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario{}));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  G.gFpgaHbufBase = int(0xFF200000u);
  TQ27m_SetGxRegMap(0);
  // The program folder (the current, temporary one) with the firmware list and the
  // reference register set, so that no message waits for a key.
  const std::filesystem::path folder = std::filesystem::current_path();
  plat::SetExePath(folder.string());
  std::filesystem::create_directories(folder / "PIC");
  std::ofstream(folder / "PIC" / G.gPicListFin) << "T05R01C10L03_0123\r\n";
  std::ofstream(folder / "GS121xx.dat") << "<REG name=\"CTRL\" addr=\"1E\" data=\"0\" />\r\n";
  Zulp_ComIni(kGsBenchSx, 115200);
  u.pic = &sim::Active()->Find<sim::SdiIoBoards>()->Pic(0);
  // The chips numbered, as the menu's reset sequence leaves them.
  u.pic->Gs().Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0x40, 0x00});
  for (uint8_t unit = 1; unit <= 4; ++unit) u.pic->Gs().Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0, unit});
  return u;
}

void GsBenchRun(benchmark::State& state, int passes) {
  BenchFolder folder;
  GsBenchUnit u = InstallGsBenchUnit();
  long bytesOut = 0;
  double virtualMs = 0;
  for (auto _ : state) {
    u.keys->Arm(passes);
    u.pic->ClearReceived();
    const double t0 = u.clock->Seconds();
    int Sx = kGsBenchSx, unit = 1, laneA = 20, laneB = 18, errKind = 1;
    std::string label = " GS N4M-A";
    Zulp_GS_UnitMenu(Sx, unit, laneA, laneB, label, errKind);
    virtualMs += (u.clock->Seconds() - t0) * 1000.0;
    bytesOut += long(u.pic->Received(0).size());
  }
  state.counters["virtual_ms"] = virtualMs / double(state.iterations());
  state.counters["bytes_out"] = double(bytesOut) / double(state.iterations());
  sim::Uninstall();
}

void BM_GsUnitMenu1Pass(benchmark::State& state) { GsBenchRun(state, 1); }
void BM_GsUnitMenu33Passes(benchmark::State& state) { GsBenchRun(state, kGsBenchPasses); }
BENCHMARK(BM_GsUnitMenu1Pass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GsUnitMenu33Passes)->Unit(benchmark::kMillisecond);

const bool gsUnitFigureAdded = AddFigure([](const Results& r) {
  const double span = kGsBenchPasses - 1;
  const double one = NsPerIteration(r, "BM_GsUnitMenu1Pass") / 1e6,
               many = NsPerIteration(r, "BM_GsUnitMenu33Passes") / 1e6;
  const double pass = (many - one) / span;
  const double virtualMs = (Counter(r, "BM_GsUnitMenu33Passes", "virtual_ms") -
                            Counter(r, "BM_GsUnitMenu1Pass", "virtual_ms")) /
                           span;
  const double out = (Counter(r, "BM_GsUnitMenu33Passes", "bytes_out") -
                      Counter(r, "BM_GsUnitMenu1Pass", "bytes_out")) /
                     span;
  const double in = out / kGsBenchWordOut * kGsBenchWordIn;
  const double wireMs = (out + in) * kGsBenchBitsPerByte / kGsBenchBaud * 1000.0;
  std::printf("Zulp_GS_UnitMenu refresh pass (register line, 8 PMA values, link errors): %.2f ms of computing, "
              "%.1f ms simulated, %.0f + %.0f serial bytes = %.2f ms on the wire at 320000 baud; its key poll waits "
              "%.0f ms (%.2f x)\n",
              pass, virtualMs, out, in, wireMs, kGsBenchPollMs, pass / kGsBenchPollMs);
});

}  // namespace
