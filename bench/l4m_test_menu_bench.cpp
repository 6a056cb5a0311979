// The storage test menu's fill (F) and check (K) of 1000 1 KB blocks over UDP
// (L4m_FillDDR_1KB, L4m_ChkDDR_1KB) against the simulated storage board, in blocks per
// second, beside the plain build of the same pattern blocks and their compare in memory,
// in alternate rounds. The clock is a virtual one and the screen headless.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "fpga_module/mod_memory.h"
#include "host_storage/l4m_test_menu.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kTmBenchBlocks = 1000;

void InstallTmUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath3Avail = 1;
}

void BM_L4mFillCheck1000(benchmark::State& state) {
  InstallTmUnit();
  std::array<int32_t, kModBlockWords> built{}, expected{};
  Alternate(
      state,
      [&] {
        for (int b = 0; b < kTmBenchBlocks; ++b) L4m_FillDDR_1KB(b, 3, 0x1234, b);
        int bad = 0;
        for (int b = 0; b < kTmBenchBlocks; ++b) {
          std::string text;
          int errors = 0;
          L4m_ChkDDR_1KB(b, 3, 0x1234, b, 0, text, errors, 0);
          bad += errors != 0;
        }
        if (bad != 0) state.SkipWithError("blocks did not check back");
      },
      [&] {
        int bad = 0;
        for (int b = 0; b < kTmBenchBlocks; ++b) {
          Pattern1KB(3, 0x1234, b, built);
          Pattern1KB(3, 0x1234, b, expected);
          bad += built != expected;
        }
        benchmark::DoNotOptimize(bad);
      });
  sim::Uninstall();
}
BENCHMARK(BM_L4mFillCheck1000)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool l4mTestMenuFigureAdded = AddFigure([](const Results& r) {
  const char* name = "BM_L4mFillCheck1000";
  if (!Ran(r, name)) return;
  const double ns = NsPerIteration(r, name), ref = ReferenceNs(r, name);
  const double blocks = ns > 0 ? kTmBenchBlocks / (ns / 1e9) : 0, plain = ref > 0 ? kTmBenchBlocks / (ref / 1e9) : 0;
  std::printf("L4M Test Menu F + K of %d blocks over UDP: %.0f blocks/s; plain pattern build and compare in memory, "
              "in alternate rounds: %.0f blocks/s (%.3f x)\n",
              kTmBenchBlocks, blocks, plain, plain > 0 ? blocks / plain : 0);
});

}  // namespace
