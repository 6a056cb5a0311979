// The Test DMA menu's fill mode 1 and its verify over 4 MB of picture memory (32,768
// one-burst writes and as many one-burst reads), against the simulated unit; beside
// them, in alternate rounds, the same 65,536 one-burst transfers of words computed
// beforehand: what the mailbox costs, so that the rest is the pattern and compare's own
// share. The clock is a virtual one and the screen headless; the verify's file goes to
// a scratch folder.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "access/host_buffer.h"
#include "buffers/test_dma.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr uint32_t kDmaBursts = 0x8000;

sim::HostCpu* InstallDmaUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  return sim::Active()->Find<sim::HostCpu>();
}

// Runs the body in a scratch folder (the verify writes its file to the current one).
template <class Body>
void InScratch(Body body) {
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("q3m-dma-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  body();
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

// Fill and verify in alternate rounds with the bare transfers, on one unit.
void BM_DmaFill1AndVerify(benchmark::State& state) {
  sim::HostCpu* cpu = InstallDmaUnit();
  const std::vector<int32_t> words(kHbufUnitWords, 0x5A5A5A5A);
  std::vector<int32_t> read(kHbufUnitWords);
  long transfers = 0;
  InScratch([&] {
    TestDmaState st;
    Alternate(
        state,
        [&] {
          const long before = cpu->Runs(0xA5) + cpu->Runs(0xA6);
          TdFill(st, 1, 0);
          TdVerify();
          transfers = cpu->Runs(0xA5) + cpu->Runs(0xA6) - before;
        },
        [&] {
          for (uint32_t b = 0; b < kDmaBursts; ++b) WrHbuf(b, 1, words);
          for (uint32_t b = 0; b < kDmaBursts; ++b) RdHbuf(b, 1, read);
        });
  });
  state.counters["transfers"] = double(transfers);
  sim::Uninstall();
}

BENCHMARK(BM_DmaFill1AndVerify)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool dmaFillFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_DmaFill1AndVerify")) return;
  const double fill = NsPerIteration(r, "BM_DmaFill1AndVerify") / 1e6;
  const double bare = ReferenceNs(r, "BM_DmaFill1AndVerify") / 1e6;
  std::printf("Test DMA fill mode 1 and verify of 4 MB: %.1f ms (%.0f transfers); the same %u bare one-burst "
              "transfers, in alternate rounds: %.1f ms; the pattern and compare's own share: %.1f ms (%.0f %%)\n",
              fill, Counter(r, "BM_DmaFill1AndVerify", "transfers"), 2 * kDmaBursts, bare, fill - bare,
              fill > 0 ? (fill - bare) / fill * 100 : 0);
});

}  // namespace
