// The SDTI menu's fill of 128 paks (65,536 one-burst writes of picture memory) and one
// pass of the first-receptor transfer test, against the simulated unit; beside each, as
// many bare calls (one-burst writes, single host-space register reads): what the mailbox
// costs, so that the rest is the patterns' and the test's own share. The clock is a
// virtual one and the screen headless.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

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

// The single host-space accesses the processor served so far.
long SdtiAccesses(const sim::HostCpu& cpu) {
  long n = 0;
  for (uint8_t code : {0x80, 0x81, 0x82, 0x86, 0x87, 0x88}) n += cpu.Runs(code);
  return n;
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

void BM_SdtiFill128Paks(benchmark::State& state) {
  SdtiBench b = InstallSdtiUnit();
  SdtiState st;
  st.PakMax = kSdtiFillPaks;
  const long before = b.cpu->Runs(0xA5);
  for (auto _ : state) SdtiFillHbuf(st, 0);
  state.counters["writes"] = double(b.cpu->Runs(0xA5) - before) / double(state.iterations());
  sim::Uninstall();
}

void BM_SdtiBareBurstWrites(benchmark::State& state) {
  InstallSdtiUnit();
  std::array<int32_t, kHbufUnitWords> words{};
  words.fill(0x40404040);
  for (auto _ : state)
    for (uint32_t burst = 0; burst < kSdtiFillBursts; ++burst) WrHbuf(burst, 1, words);
  sim::Uninstall();
}

void BM_SdtiFirstReceptorPass(benchmark::State& state) {
  SdtiBench b = InstallSdtiUnit();
  SdtiState st;
  st.InitMachineNr = 1;
  SdtiInit(st);
  const long before = SdtiAccesses(*b.cpu);
  for (auto _ : state) SdtiOnePass(b, st);
  state.counters["accesses"] = double(SdtiAccesses(*b.cpu) - before) / double(state.iterations());
  sim::Uninstall();
}

void BM_SdtiBareRegisterReads(benchmark::State& state) {
  SdtiBench b = InstallSdtiUnit();
  SdtiState st;
  st.InitMachineNr = 1;
  SdtiInit(st);
  // As many accesses as a pass makes, counted on one pass first.
  const long before = SdtiAccesses(*b.cpu);
  SdtiOnePass(b, st);
  const long accesses = SdtiAccesses(*b.cpu) - before;
  for (auto _ : state) {
    uint32_t v = 0;
    for (long i = 0; i < accesses; ++i) RdQmm32(SdtiReg(kSdtiTimcnt), v);
    benchmark::DoNotOptimize(v);
  }
  sim::Uninstall();
}

BENCHMARK(BM_SdtiFill128Paks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdtiBareBurstWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdtiFirstReceptorPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdtiBareRegisterReads)->Unit(benchmark::kMillisecond);

const bool sdtiFigureAdded = AddFigure([](const Results& r) {
  const double fill = NsPerIteration(r, "BM_SdtiFill128Paks") / 1e6;
  const double writes = NsPerIteration(r, "BM_SdtiBareBurstWrites") / 1e6;
  std::printf("SDTI fill of 128 paks: %.1f ms (%.0f writes); the same %u bare one-burst writes: %.1f ms; the "
              "patterns' own share: %.1f ms (%.0f %%)\n",
              fill, Counter(r, "BM_SdtiFill128Paks", "writes"), kSdtiFillBursts, writes, fill - writes,
              fill > 0 ? (fill - writes) / fill * 100 : 0);
  const double pass = NsPerIteration(r, "BM_SdtiFirstReceptorPass") / 1e6;
  const double reads = NsPerIteration(r, "BM_SdtiBareRegisterReads") / 1e6;
  std::printf("SDTI first-receptor pass of 128 paks: %.2f ms (%.0f register accesses); as many bare register "
              "reads: %.2f ms; the test's own share: %.2f ms (%.0f %%)\n",
              pass, Counter(r, "BM_SdtiFirstReceptorPass", "accesses"), reads, pass - reads,
              pass > 0 ? (pass - reads) / pass * 100 : 0);
});

}  // namespace
