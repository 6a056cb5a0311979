// One pass of the codec statistics monitor (N4m_CodStatMon) on the simulated unit: the
// five channel-data reads it makes each field (the time code, then blocks 0, 0x18, 0x19
// and the time code again), beside the 20 ms field of the 50 Hz standards that the pass
// must fit in to see every field. The program's clock is the real one, as with "/SIM";
// the screen is headless.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "access/channel_cmds.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr double kFieldNs = 20e6;

void BM_CodStatPass(benchmark::State& state) {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  std::array<int32_t, 1024> area{};
  for (auto _ : state) {
    for (int block : {0x1D, 0, 0x18, 0x19, 0x1D}) RdChBlock32(0, block, area, block * 32);
    benchmark::DoNotOptimize(area);
  }
  sim::Uninstall();
}
BENCHMARK(BM_CodStatPass)->Unit(benchmark::kMicrosecond);

const bool codStatFigureAdded = AddFigure([](const Results& r) {
  const double pass = NsPerIteration(r, "BM_CodStatPass");
  if (pass > 0)
    std::printf("codec statistics monitor pass (five channel-data reads): %.3f ms, %.3f %% of the 20 ms field\n",
                pass / 1e6, 100 * pass / kFieldNs);
});

}  // namespace
