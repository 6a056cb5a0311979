// Two memory tests of the "Test Q4M" menu against the simulated unit, in bytes per
// second of the simulated DPRAMs: key ? (three passes over the 8 KB DPRAM, each writing
// and reading all of it seven times by three roads) and the counting CBI test of key 4
// on eight modules (each module's 8 KB written and read back a byte at a time). Beside
// them, the same bytes written and compared in the program's own memory: what the
// boards' roads cost. The clock is a virtual one and the screen headless.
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
constexpr double kChkDprBytes = 3.0 * 7 * kDprBytes;  // three passes of seven steps
constexpr int kCbiModules = 8;
constexpr double kCbiCntBytes = 2.0 * kCbiModules * (kDprBytes - 3);  // written and read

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

void BM_Q4mChkDpr8k(benchmark::State& state) {
  plat::ScriptedKeys* keys = InstallMemUnit();
  for (auto _ : state) {
    keys->Push("x");  // the key of "Press any key to continue"
    Q4mChkDpr8k();
  }
  state.SetBytesProcessed(int64_t(kChkDprBytes * double(state.iterations())));
  sim::Uninstall();
}
BENCHMARK(BM_Q4mChkDpr8k)->Unit(benchmark::kMillisecond);

void BM_Q4mCbiCntTest(benchmark::State& state) {
  plat::ScriptedKeys* keys = InstallMemUnit();
  for (auto _ : state) {
    keys->Push("x");
    Q4mCbiCntTest();
  }
  state.SetBytesProcessed(int64_t(kCbiCntBytes * double(state.iterations())));
  sim::Uninstall();
}
BENCHMARK(BM_Q4mCbiCntTest)->Unit(benchmark::kMillisecond);

// The DPRAM check's bytes in memory: written and compared as often as its steps do.
void BM_PlainDprBytes(benchmark::State& state) {
  std::vector<uint8_t> mem(kDprBytes);
  long errors = 0;
  for (auto _ : state) {
    for (int pass = 0; pass < 3 * 7 / 2; ++pass) {
      for (int i = 0; i < kDprBytes; ++i) mem[size_t(i)] = uint8_t(((i & 0xFF) + (i >> 8) + pass) & 0xFF);
      benchmark::ClobberMemory();
      for (int i = 0; i < kDprBytes; ++i) errors += mem[size_t(i)] != uint8_t(((i & 0xFF) + (i >> 8) + pass) & 0xFF);
    }
    for (int i = 0; i < kDprBytes; ++i) mem[size_t(i)] = uint8_t(i);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(errors);
  state.SetBytesProcessed(int64_t(kChkDprBytes * double(state.iterations())));
}
BENCHMARK(BM_PlainDprBytes)->Unit(benchmark::kMicrosecond);

double BytesPerSecond(const Results& r, const std::string& name) { return Counter(r, name, "bytes_per_second"); }

const bool q4mMemFigureAdded = AddFigure([](const Results& r) {
  const double chk = BytesPerSecond(r, "BM_Q4mChkDpr8k"), cnt = BytesPerSecond(r, "BM_Q4mCbiCntTest");
  const double plain = BytesPerSecond(r, "BM_PlainDprBytes");
  if (chk > 0 && cnt > 0 && plain > 0)
    std::printf("Test Q4M memory tests on the simulated DPRAMs: key ? %.2f MB/s, key 4 %.2f MB/s; "
                "the same bytes in memory %.0f MB/s\n",
                chk / 1e6, cnt / 1e6, plain / 1e6);
});

}  // namespace
