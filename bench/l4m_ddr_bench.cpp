// The storage board's DDR test (the first 128 KB and 512 bytes below each of fifteen
// powers of two, written and read back over the UDP road) against the simulated unit, in
// KB of tested memory per second. Beside it, in alternate rounds, the same 136 KB
// written with the same pattern and compared in this machine's memory. The clock is a
// virtual one and the screen headless.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "access/tq27m_select.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "host_storage/l4m_board.h"
#include "platform/io.h"
#include "platform/random.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kDdrTestWords = 32768 + 15 * 128;
constexpr double kDdrTestKb = kDdrTestWords * 4 / 1024.0;

void InstallDdrUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath3Avail = 1;
  TQ27m_SelIP_Brd(kSxPathUdp);
}

// The same words in memory: generated as the test draws them, stored, drawn again and
// compared.
long PlainDdrPass(std::vector<uint32_t>& mem) {
  auto word = [] {
    uint32_t w = 0;
    for (int k = 0; k < 4; ++k) w = w << 8 | uint32_t(std::floor(plat::Rnd() * 256));
    return w;
  };
  plat::Randomize(1);
  for (uint32_t& w : mem) w = word();
  benchmark::ClobberMemory();
  plat::Randomize(1);
  long errors = 0;
  for (uint32_t w : mem) errors += w != word();
  return errors;
}

void BM_L4mDdrTest(benchmark::State& state) {
  InstallDdrUnit();
  std::vector<uint32_t> mem(kDdrTestWords);
  long errors = 0;
  Alternate(state, [] { L4m_DdrTest(); }, [&] { errors += PlainDdrPass(mem); });
  benchmark::DoNotOptimize(errors);
  sim::Uninstall();
}
BENCHMARK(BM_L4mDdrTest)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool l4mDdrFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_L4mDdrTest")) return;
  const double op = NsPerIteration(r, "BM_L4mDdrTest"), ref = ReferenceNs(r, "BM_L4mDdrTest");
  if (op > 0 && ref > 0)
    std::printf("Storage DDR test (136 KB over UDP): %.0f KB/s of the simulated storage DDR; the same words "
                "written and compared in memory in alternate rounds: %.0f KB/s\n",
                kDdrTestKb / op * 1e9, kDdrTestKb / ref * 1e9);
});

}  // namespace
