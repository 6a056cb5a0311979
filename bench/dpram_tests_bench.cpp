// The DPRAM tests against the simulated unit. The codec DPRAM test's two runs over eight
// channels (a host command for every byte written or read and every page selected),
// beside as many bare RdQmm8 of one window byte; and one pass of the PC DPRAM page test
// with the processor stopped (127 pages written, then read with a look at the keyboard a
// page), beside as many bare window reads; each reference in alternate rounds. What is
// left over is each test's own share: its random bytes, pattern and compare. The clock
// is a virtual one, the screen headless, the genlock counter read every 0.2 ms of the
// clock (the 30 frames of each run's wait).
#include <cstdio>
#include <memory>

#include "access/host_qmm.h"
#include "access/window.h"
#include "buffers/dpram_tests.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr uint32_t kVidBase = 0xFF230000u;
constexpr int kPcDprPassBytes = 0x7F * 256;

sim::HostCpu* InstallDpramUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  sim::Scenario scenario;
  std::string error;
  scenario.ParseText("genlock.read_ns = 200000\n", "bench", error);
  UseSimulatedUnit(std::make_unique<sim::Unit>(scenario));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 1;
  G.gCodVidBase = int32_t(kVidBase);
  G.gCodVidCtlBase = int32_t(kVidBase + 0x100);
  G.gMod0 = 0, G.gMod1 = 7;
  return sim::Active()->Find<sim::HostCpu>();
}

// The two runs, in alternate rounds with as many bare RdQmm8 as they make host commands.
void BM_CodecDpramTest(benchmark::State& state) {
  sim::HostCpu* cpu = InstallDpramUnit();
  int commands = 0;
  Alternate(
      state,
      [&] {
        const int before = cpu->FpgaAccesses();
        CheckCodecDpram(G.gCodVidBase);
        CheckCodecDpram(G.gCodVidCtlBase);
        commands = cpu->FpgaAccesses() - before;
      },
      [&] {
        for (int k = 0; k < commands; ++k) benchmark::DoNotOptimize(RdQmm8(kVidBase + 0x40));
      });
  state.counters["commands"] = double(commands);
  sim::Uninstall();
}

// One stopped pass, in alternate rounds with as many bare window reads as it makes
// window accesses.
void BM_PcDpramStoppedPass(benchmark::State& state) {
  InstallDpramUnit();
  WinWr8(kDprHostReset, 1);
  PcDprPages pages;
  Alternate(
      state, [&] { PcDprPass(pages); },
      [&] {
        for (uint32_t k = 0; k < 2 * kPcDprPassBytes; ++k) benchmark::DoNotOptimize(WinRd8(k % kPcDprPassBytes));
      });
  sim::Uninstall();
}

BENCHMARK(BM_CodecDpramTest)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PcDpramStoppedPass)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool dpramFigureAdded = AddFigure([](const Results& r) {
  if (Ran(r, "BM_CodecDpramTest")) {
    const double codec = NsPerIteration(r, "BM_CodecDpramTest") / 1e6;
    const double bare = ReferenceNs(r, "BM_CodecDpramTest") / 1e6;
    std::printf("Codec DPRAM test, 8 channels x 2 runs: %.1f ms (%.0f host commands); as many bare RdQmm8, in "
                "alternate rounds: %.1f ms; the test's own share: %.1f ms\n",
                codec, Counter(r, "BM_CodecDpramTest", "commands"), bare, codec - bare);
  }
  if (Ran(r, "BM_PcDpramStoppedPass")) {
    const double pass = NsPerIteration(r, "BM_PcDpramStoppedPass") / 1e6;
    const double bare = ReferenceNs(r, "BM_PcDpramStoppedPass") / 1e6;
    std::printf("PC DPRAM stopped pass (%d bytes written and read): %.2f ms; as many bare window reads, in alternate "
                "rounds: %.2f ms; the pass's own share: %.2f ms\n",
                kPcDprPassBytes, pass, bare, pass - bare);
  }
});

}  // namespace
