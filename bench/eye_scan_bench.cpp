// A full eye scan (TQ27m_EyeScan) of an error-free lane, 4,096 counts (128 centre counts
// and 64 rows of 62 offsets), against the simulated unit on the PC's road to a codec
// module (path 0), the host board's mailbox (path 1) and UDP to the storage board (path
// 3): the register accesses a count makes (datagrams on path 3) beside the reference
// sequence (23 accesses, the finished bit on its first poll; 3 datagrams), and the time
// a scan takes beside 4,096 counts of the reference sequence made of simple reads of the
// same road, in alternate rounds. The program's clock is the real one; the screen is
// headless.
#include <cstdio>
#include <memory>
#include <string>

#include "access/sx_road.h"
#include "access/tq27m_tables.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/fpga_module.h"
#include "sim/host_services.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"
#include "transceiver/eye_scan.h"

namespace {

constexpr int kEyeBenchLane = 5;
constexpr int32_t kEyeBenchRefOffset = 0x40;
constexpr int kEyeBenchCounts = 128 + 64 * 62;
// The reference sequence of a count: register accesses on the mailbox roads, datagrams
// on UDP.
constexpr int kEyeBenchRefAccesses = 23, kEyeBenchRefDatagrams = 3;

int EyeBenchSx(int path) { return path == 0 ? 0x0200 : path; }

sim::GxBlock* EyeBenchUnit(int path) {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  sim::Scenario s;
  std::string error;
  const std::string eyes = "fpga.eyes = 2:5:1-128:31 Q:5:1-128:31 L:5:1-128:31\nfpga.eye.done_polls = 1\n";
  if (!s.ParseText(eyes, "bench", error)) return nullptr;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  TQ27m_SetGxRegMap(0);
  TQ27m_LoadOdiPhaseTab();
  sim::FpgaModules* fpga = sim::Active()->Find<sim::FpgaModules>();
  return path == 1 ? fpga->HostGx() : path == 3 ? fpga->StorageGx() : fpga->CodecGx(2);
}

void EyeBenchScan(int Sx) {
  EyeMap map;
  TQ27m_EyeScan(Sx, kEyeBenchLane, 0, kEyeLimit, map);
}

// Scans and 4,096 counts of the reference sequence as simple reads of the road, in
// alternate rounds on one unit.
void EyeBenchRun(benchmark::State& state, int path) {
  sim::GxBlock* gx = EyeBenchUnit(path);
  if (!gx) return state.SkipWithError("the scenario was refused");
  const int Sx = EyeBenchSx(path);
  // One scan counted: its counts (two halves each), its accesses and datagrams.
  sim::HostServices* services = sim::Active()->Find<sim::HostServices>();
  const long datagrams = services->UdpRequestCount();
  const long starts = gx->EyeCounts();
  gx->RecordAccesses(true);
  EyeBenchScan(Sx);
  const double counts = double(gx->EyeCounts() - starts) / 2;
  state.counters["counts"] = counts;
  state.counters["accesses/count"] = double(gx->Accesses().size()) / counts;
  state.counters["datagrams/count"] = double(services->UdpRequestCount() - datagrams) / counts;
  gx->RecordAccesses(false);
  const SxRoad* road = SxRoadOf(Sx);
  const long reads = long(kEyeBenchCounts) * (path == 3 ? kEyeBenchRefDatagrams : kEyeBenchRefAccesses);
  int32_t v = 0;
  Alternate(
      state, [&] { EyeBenchScan(Sx); },
      [&] {
        for (long i = 0; i < reads; ++i) {
          road->rd32(Sx, kEyeBenchRefOffset, v);
          benchmark::DoNotOptimize(v);
        }
      });
  sim::Uninstall();
}

void BM_EyeScanPath0(benchmark::State& state) { EyeBenchRun(state, 0); }
void BM_EyeScanPath1(benchmark::State& state) { EyeBenchRun(state, 1); }
void BM_EyeScanPath3(benchmark::State& state) { EyeBenchRun(state, 3); }
BENCHMARK(BM_EyeScanPath0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EyeScanPath1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EyeScanPath3)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool eyeScanFigureAdded = AddFigure([](const Results& r) {
  for (int path : {0, 1, 3}) {
    const std::string op = "BM_EyeScanPath" + std::to_string(path);
    if (!Ran(r, op)) continue;
    const double scan = NsPerIteration(r, op) / 1e6, base = ReferenceNs(r, op) / 1e6;
    if (path == 3)
      std::printf("TQ27m_EyeScan path 3: %.0f counts, %.3f datagrams a count (reference %d)", Counter(r, op, "counts"),
                  Counter(r, op, "datagrams/count"), kEyeBenchRefDatagrams);
    else
      std::printf("TQ27m_EyeScan path %d: %.0f counts, %.3f register accesses a count (reference sequence %d)", path,
                  Counter(r, op, "counts"), Counter(r, op, "accesses/count"), kEyeBenchRefAccesses);
    std::printf("; %.1f ms a scan; %d counts as simple reads of the road, in alternate rounds: %.1f ms (%.2f x)\n",
                scan, kEyeBenchCounts, base, base > 0 ? scan / base : 0.0);
  }
});

}  // namespace
