// The SDTI menu's fill of 128 paks (65,536 one-burst writes of picture memory) and one
// pass of the first-receptor transfer test, against the simulated unit; beside each, in
// alternate rounds, as many bare calls (one-burst writes, the pass's single host-space
// accesses): what the mailbox costs, so that the rest is the patterns' and the test's own
// share. The clock is a virtual one and the screen headless.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "access/host_buffer.h"
#include "access/host_qmm.h"
#include "buffers/sdti.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/sdti_controller.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kSdtiFillPaks = 128;
constexpr uint32_t kSdtiFillBursts = kSdtiFillPaks * kSdtiBurstsPerPak;

struct SdtiBench {
  plat::ScriptedKeys* keys = nullptr;
  sim::HostCpu* cpu = nullptr;
  sim::SdtiController* ctl = nullptr;
};

SdtiBench InstallSdtiUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  SdtiBench b;
  b.keys = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gFpgaHbufBase = int32_t(0xFF200000u);
  b.cpu = sim::Active()->Find<sim::HostCpu>();
  b.ctl = sim::Active()->Find<sim::SdtiController>();
  return b;
}

// One pass of the first-receptor test: "q" comes as the pass clears TSTA at its end.
void SdtiOnePass(SdtiBench& b, SdtiState& st) {
  int clears = 0;
  b.ctl->Watch([&](const sim::SdtiController::Access& a) {
    if (a.write && a.offset == 0x1719 && ++clears == 2) b.keys->Push("q");
  });
  SdtiAutoTest(st);
  b.ctl->Watch(nullptr);
}

// The fill and the bare writes in alternate rounds, on one unit.
void BM_SdtiFill128Paks(benchmark::State& state) {
  SdtiBench b = InstallSdtiUnit();
  SdtiState st;
  st.PakMax = kSdtiFillPaks;
  std::array<int32_t, kHbufUnitWords> words{};
  words.fill(0x40404040);
  long writes = 0;
  Alternate(
      state,
      [&] {
        const long before = b.cpu->Runs(0xA5);
        SdtiFillHbuf(st, 0);
        writes = b.cpu->Runs(0xA5) - before;
      },
      [&] {
        for (uint32_t burst = 0; burst < kSdtiFillBursts; ++burst) WrHbuf(burst, 1, words);
      });
  state.counters["writes"] = double(writes);
  sim::Uninstall();
}

// One pass, and in alternate rounds the same host-space accesses (each width and
// direction as often as the pass makes it) bare, at a plain address of the processor's
// memory.
void BM_SdtiFirstReceptorPass(benchmark::State& state) {
  SdtiBench b = InstallSdtiUnit();
  SdtiState st;
  st.InitMachineNr = 1;
  SdtiInit(st);
  b.ctl->RecordAccesses(true);
  SdtiOnePass(b, st);
  const std::vector<sim::SdtiController::Access> pass = b.ctl->Accesses();
  b.ctl->RecordAccesses(false);
  constexpr uint32_t kPlain = 0x1000;
  Alternate(
      state, [&] { SdtiOnePass(b, st); },
      [&] {
        int v = 0;
        uint32_t l = 0;
        for (const sim::SdtiController::Access& a : pass) {
          if (a.write && a.width == 1) WrQmm8(kPlain, int32_t(a.value));
          else if (a.write && a.width == 2) WrQmm16(kPlain, int32_t(a.value));
          else if (a.write) WrQmm32(kPlain, int32_t(a.value));
          else if (a.width == 1) RdQmm8(kPlain, v);
          else if (a.width == 2) RdQmm16(kPlain, v);
          else RdQmm32(kPlain, l);
        }
        benchmark::DoNotOptimize(v + int(l));
      });
  state.counters["accesses"] = double(pass.size());
  sim::Uninstall();
}

BENCHMARK(BM_SdtiFill128Paks)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SdtiFirstReceptorPass)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool sdtiFigureAdded = AddFigure([](const Results& r) {
  if (Ran(r, "BM_SdtiFill128Paks")) {
    const double fill = NsPerIteration(r, "BM_SdtiFill128Paks") / 1e6;
    const double writes = ReferenceNs(r, "BM_SdtiFill128Paks") / 1e6;
    std::printf("SDTI fill of 128 paks: %.1f ms (%.0f writes); the same %u bare one-burst writes, in alternate "
                "rounds: %.1f ms; the patterns' own share: %.1f ms (%.0f %%)\n",
                fill, Counter(r, "BM_SdtiFill128Paks", "writes"), kSdtiFillBursts, writes, fill - writes,
                fill > 0 ? (fill - writes) / fill * 100 : 0);
  }
  if (Ran(r, "BM_SdtiFirstReceptorPass")) {
    const double pass = NsPerIteration(r, "BM_SdtiFirstReceptorPass") / 1e6;
    const double reads = ReferenceNs(r, "BM_SdtiFirstReceptorPass") / 1e6;
    std::printf("SDTI first-receptor pass of 128 paks: %.3f ms (%.0f register accesses); the same accesses "
                "bare, in alternate rounds: %.3f ms; the test's own share: %.3f ms (%.0f %%)\n",
                pass, Counter(r, "BM_SdtiFirstReceptorPass", "accesses"), reads, pass - reads,
                pass > 0 ? (pass - reads) / pass * 100 : 0);
  }
});

}  // namespace
