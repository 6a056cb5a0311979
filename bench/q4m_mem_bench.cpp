// Two memory tests of the "Test Q4M" menu against the simulated unit, in bytes per
// second of the simulated DPRAMs: key ? (three passes over the 8 KB DPRAM, each writing
// and reading all of it seven times by three roads) and the counting CBI test of key 4
// on eight modules (each module's 8 KB written and read back a byte at a time). Beside
// each, in alternate rounds, the same bytes written and compared in the program's own
// memory: what the boards' roads cost. The clock is a virtual one and the screen
// headless.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "host_storage/q4m_mem_tests.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kDprBytes = 0x2000;
constexpr int kChkSteps = 3 * 7;  // three passes of seven steps, each over every byte
constexpr int kCbiModules = 8;
constexpr int kCbiSteps = 2 * kCbiModules;  // each module written, then read back

plat::ScriptedKeys* InstallMemUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  plat::ScriptedKeys* k = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 3;
  G.gPcDprBase = int32_t(0xFF220000u);
  G.gCodVidBase = int32_t(0xFF230000u);
  G.gMod0 = 0;
  G.gMod1 = kCbiModules - 1;
  return k;
}

// The same bytes in memory: steps of writing 8 KB of a pattern and comparing it.
void PlainSteps(std::vector<uint8_t>& mem, int steps, long& errors) {
  for (int s = 0; s < steps; ++s) {
    for (int i = 0; i < kDprBytes; ++i) mem[size_t(i)] = uint8_t(((i & 0xFF) + (i >> 8) + s) & 0xFF);
    benchmark::ClobberMemory();
    for (int i = 0; i < kDprBytes; ++i) errors += mem[size_t(i)] != uint8_t(((i & 0xFF) + (i >> 8) + s) & 0xFF);
  }
}

void BM_Q4mChkDpr8k(benchmark::State& state) {
  plat::ScriptedKeys* keys = InstallMemUnit();
  std::vector<uint8_t> mem(kDprBytes);
  long errors = 0;
  Alternate(
      state,
      [&] {
        keys->Push("x");  // the key of "Press any key to continue"
        Q4mChkDpr8k();
      },
      [&] { PlainSteps(mem, kChkSteps, errors); });
  benchmark::DoNotOptimize(errors);
  sim::Uninstall();
}
BENCHMARK(BM_Q4mChkDpr8k)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Q4mCbiCntTest(benchmark::State& state) {
  plat::ScriptedKeys* keys = InstallMemUnit();
  std::vector<uint8_t> mem(kDprBytes);
  long errors = 0;
  Alternate(
      state,
      [&] {
        keys->Push("x");
        Q4mCbiCntTest();
      },
      [&] { PlainSteps(mem, kCbiSteps, errors); });
  benchmark::DoNotOptimize(errors);
  sim::Uninstall();
}
BENCHMARK(BM_Q4mCbiCntTest)->Unit(benchmark::kMillisecond)->UseManualTime();

void PrintRates(const Results& r, const char* name, const char* what, int steps) {
  if (!Ran(r, name)) return;
  const double op = NsPerIteration(r, name), ref = ReferenceNs(r, name);
  const double bytes = double(steps) * kDprBytes;
  if (op > 0 && ref > 0)
    std::printf("%s: %.2f MB/s of the simulated DPRAMs; the same bytes written and compared in memory in "
                "alternate rounds: %.0f MB/s\n",
                what, bytes / op * 1e3, bytes / ref * 1e3);
}

const bool q4mMemFigureAdded = AddFigure([](const Results& r) {
  PrintRates(r, "BM_Q4mChkDpr8k", "Test Q4M key ? (DPRAM 8K check, three passes)", kChkSteps);
  PrintRates(r, "BM_Q4mCbiCntTest", "Test Q4M key 4 (counting CBI test, eight modules)", kCbiSteps);
});

}  // namespace
