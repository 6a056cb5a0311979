// The control block log capture of a generation-3 codec module (8,196 bursts, about
// 560,000 register accesses through the MVP window) and the DDR viewer's save of 4096
// units, each beside (in alternate rounds) as many bare 16-bit codec register reads
// (RdCod16) as the routine makes codec tunnel exchanges. What the routines add is the
// text or binary file and the key polls. The program's clock is the real one, as with
// "/SIM"; the screen is headless.
#include <cstdio>
#include <memory>

#include "access/codec_regs.h"
#include "bench_folder.h"
#include "buffers/torm_mvp.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

// Per burst the address (2 writes) and 66 reads; 4 + 4 x 2048 bursts and the 5 word
// writes of 4 accesses.
constexpr long kTormBenchAccesses = (4 + 4 * 2048) * (2 + 66) + 5 * 4;
constexpr int kMvpBenchUnits = 4096;
// A unit's 128 bytes in multi-register frames of 16 bytes, and the read start's dozen.
constexpr long kMvpBenchFrames = kMvpBenchUnits * 128 / 16 + 12;

void InstallMvpUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gEnN4M = 0;
  G.gMod0 = 0, G.gMod1 = 7;
}

void BareReads(long n) {
  int low = 0, high = 0;
  for (long k = 0; k < n; ++k) RdCod16(uint32_t(G.gN3mAMvp + kMvpData), low, high, 0);
}

void BM_TormLogMenu(benchmark::State& state) {
  BenchFolder folder;
  InstallMvpUnit();
  Alternate(
      state,
      [] {
        int channel = 0, module = 0;
        TormLogMenu(channel, module);
      },
      [] { BareReads(kTormBenchAccesses); });
  sim::Uninstall();
}
BENCHMARK(BM_TormLogMenu)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_MvpDdrSave4096Units(benchmark::State& state) {
  BenchFolder folder;
  InstallMvpUnit();
  Alternate(
      state,
      [] {
        std::FILE* f = std::fopen("save.BinMvp", "wb");
        int first = 0, module = 0;
        MvpDdrToFile(first, kMvpBenchUnits - 1, module, f);
        std::fclose(f);
      },
      [] { BareReads(kMvpBenchFrames); });
  sim::Uninstall();
}
BENCHMARK(BM_MvpDdrSave4096Units)->Iterations(4)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool tormMvpFigureAdded = AddFigure([](const Results& r) {
  if (Ran(r, "BM_TormLogMenu"))
    std::printf("Control block log capture (8,196 bursts): %.1f ms; as many bare 16-bit register reads, in "
                "alternate rounds: %.1f ms\n",
                NsPerIteration(r, "BM_TormLogMenu") / 1e6, ReferenceNs(r, "BM_TormLogMenu") / 1e6);
  if (Ran(r, "BM_MvpDdrSave4096Units"))
    std::printf("MVP DDR viewer save of 4096 units (512 KB): %.1f ms; as many bare 16-bit register reads as "
                "its frames, in alternate rounds: %.1f ms\n",
                NsPerIteration(r, "BM_MvpDdrSave4096Units") / 1e6, ReferenceNs(r, "BM_MvpDdrSave4096Units") / 1e6);
});

}  // namespace
