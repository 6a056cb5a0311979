// Simple register reads per second against the simulated unit on each road of the
// module selector: the host board's mailbox, the codec tunnel through the host board,
// and the codec board's own mailbox from the PC. The program's clock is the real one, as
// with "/SIM"; the screen is headless.
#include <cstdio>
#include <memory>

#include "access/sx_road.h"
#include "settings/global_vars.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kModule = 2;
constexpr int32_t kOffset = 0x40;

void Install() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;  // 32-bit codec registers
  G.gPath1Avail = G.gPath2Avail = 1;
}

void Road(benchmark::State& state, int path) {
  Install();
  const int Sx = path | kModule << 8;
  const SxRoad* road = SxRoadOf(Sx);
  road->wr32(Sx, kOffset, 0x12345678);
  int32_t v = 0;
  road->rd32(Sx, kOffset, v);
  if (v != 0x12345678) return state.SkipWithError("the road does not read back what it wrote");
  for (auto _ : state) {
    road->rd32(Sx, kOffset, v);
    benchmark::DoNotOptimize(v);
  }
  state.counters["reads/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  sim::Uninstall();
}

void BM_SimRoadHostMailbox(benchmark::State& state) { Road(state, 1); }
void BM_SimRoadCodecTunnel(benchmark::State& state) { Road(state, 2); }
void BM_SimRoadCodecMailbox(benchmark::State& state) { Road(state, 0); }
BENCHMARK(BM_SimRoadHostMailbox);
BENCHMARK(BM_SimRoadCodecTunnel);
BENCHMARK(BM_SimRoadCodecMailbox);

const bool simRoadsFigureAdded = AddFigure([](const Results& r) {
  for (const char* name : {"BM_SimRoadHostMailbox", "BM_SimRoadCodecTunnel", "BM_SimRoadCodecMailbox"}) {
    const double rate = Counter(r, name, "reads/s");
    std::printf("%s: %.0f simple reads/s, %.2f x the 1,000,000 required\n", name, rate, rate / 1e6);
  }
});

}  // namespace
