// The mailbox link test of the codec base board menu (DprLinkTestRun) on the simulated
// unit's eight codec modules, beside (in alternate rounds) the bare page and port
// accesses of its PC side: the same pages of every module written and read back through
// the legacy port, with nothing between them. What the test adds to them is the module
// side's block commands and the comparisons. The program's clock is the real one, as
// with "/SIM"; the screen is headless.
#include <cstdio>
#include <memory>

#include "access/codec_mbx.h"
#include "access/window.h"
#include "codec_base/dpr_tools.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kModules = 8;
constexpr int kFirstPage = 4;

void InstallUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gNmmBrdCache = G.gNmmPageCache = -1;
  VSelCod(1);
}

// The PC side's accesses of one run: in each of two passes every module's pages 4 to 255
// written, then read.
void DprLinkBarePages(uint8_t& sum) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int write = 1; write >= 0; --write) {
      for (int m = 0; m < kModules; ++m) {
        VSelMod(m);
        for (int page = kFirstPage; page < kDprPages; ++page) {
          VSetPage(page);
          VSetAddInc(VMbxSlotAddr(m));
          for (int j = 0; j < kDprPageBytes; ++j) {
            if (write) PortWr8(G.gSelModPort, uint8_t(page + j));
            else sum = uint8_t(sum + PortRd8(G.gSelModPort));
          }
        }
      }
    }
  }
}

// Test runs and their bare accesses, in alternate rounds on one unit.
void BM_DprLinkTestRun(benchmark::State& state) {
  InstallUnit();
  int errors = 0;
  uint8_t sum = 0;
  Alternate(
      state,
      [&] {
        DprLinkTestRun(errors);
        if (errors != 0) state.SkipWithError("the link test found mismatches on a healthy unit");
      },
      [&] { DprLinkBarePages(sum); });
  benchmark::DoNotOptimize(sum);
  sim::Uninstall();
}
BENCHMARK(BM_DprLinkTestRun)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool dprLinkFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_DprLinkTestRun")) return;
  const double run = NsPerIteration(r, "BM_DprLinkTestRun"), bare = ReferenceNs(r, "BM_DprLinkTestRun");
  if (run > 0 && bare > 0)
    std::printf("mailbox link test run on eight modules: %.1f ms, %.1f x its bare page and port accesses in "
                "alternate rounds (%.1f ms)\n",
                run / 1e6, run / bare, bare / 1e6);
});

}  // namespace
