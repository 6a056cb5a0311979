// The real-time sequence check against the simulated unit at 50 Hz: transfer mode "A",
// set-up "4", the sample-number pattern played and recorded back through the AES loop,
// channel 96 checked pass after pass. Beside it, in alternate rounds, the five bare
// RdHbuf of the same records that each pass makes: what the mailbox costs, so that the
// rest is the genlock wait, the unit's recording and the check's own work. The clock is
// a virtual one (a pass waits for the genlock's next field on it) and the screen
// headless. The check writes the generator's log into the current folder, so the runs
// make a folder of their own current.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "access/host_buffer.h"
#include "audio/chk_aud_rt.h"
#include "audio/hbuf_fill.h"
#include "audio/out_switch.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "bench_folder.h"
#include "figures.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/audio_board.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kRtBenchFields = 5;
constexpr int kRtBenchRecordUnits = 23;
constexpr uint32_t kRtBenchAddress = 0xC00;
constexpr int64_t kRtBenchRunMs = 5000;  // unit time of one run of the check
constexpr int kRtBenchRuns = 3;

struct RtBench {
  plat::VirtualClock* clock = nullptr;
  plat::ScriptedKeys* keys = nullptr;
  sim::HostCpu* cpu = nullptr;
};

RtBench InstallRtUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  RtBench b;
  b.clock = clock.get();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  b.keys = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gCodVidCtlBase = int32_t(sim::AudioBoard::kWindow);
  G.g50Hz = 1;
  G.gEnQ3M = 3;
  G.gANchZ = 192;
  G.gZove_ABuf_Nfld = kRtBenchFields;
  G.gZove_TfMode = "A";
  G.gZove_SwiMode = 5;
  G.gZove_FillMode = "N";
  std::string code = "4";
  ZoveIniSwoJ3M(code);
  std::string choice = "N";
  ShowFillHbufSineMenu(choice);
  b.cpu = sim::Active()->Find<sim::HostCpu>();
  return b;
}

// Check runs and the bare reads of as many passes, in alternate rounds on one unit.
void BM_ChkAudRtPasses(benchmark::State& state) {
  const BenchFolder folder;
  RtBench b = InstallRtUnit();
  std::vector<int32_t> words(size_t(kRtBenchRecordUnits) * kHbufUnitWords);
  long passes = 0, lastPasses = 0, sets = 0;
  int64_t unitMs = 0;
  const Alternation a = Alternate(
      state,
      [&] {
        const int64_t start = b.clock->NowMs();
        b.keys->PushAt(start + kRtBenchRunMs, "Q");
        const long reads = b.cpu->Runs(0xA6);
        int address = int(kRtBenchAddress), groups = 48;
        ChkAud_RT(address, groups);
        lastPasses = (b.cpu->Runs(0xA6) - reads) / kRtBenchFields;
        passes += lastPasses;
        unitMs += b.clock->NowMs() - start;
      },
      [&] {
        // The reads of as many passes as the last run made (the first round runs the
        // check first).
        for (long p = 0; p < lastPasses; ++p, ++sets)
          for (int f = 0; f < kRtBenchFields; ++f)
            RdHbuf(kRtBenchAddress + uint32_t(f) * 8192, kRtBenchRecordUnits, words);
      });
  state.counters["passes/s"] = a.opSeconds > 0 ? double(passes) / a.opSeconds : 0;
  state.counters["sets/s"] = a.refSeconds > 0 ? double(sets) / a.refSeconds : 0;
  state.counters["unit_passes_per_s"] = unitMs > 0 ? double(passes) * 1000.0 / double(unitMs) : 0;
  sim::Uninstall();
}

BENCHMARK(BM_ChkAudRtPasses)->Unit(benchmark::kMillisecond)->Iterations(kRtBenchRuns)->UseManualTime();

const bool chkAudRtFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_ChkAudRtPasses")) return;
  const double passes = Counter(r, "BM_ChkAudRtPasses", "passes/s");
  const double unit = Counter(r, "BM_ChkAudRtPasses", "unit_passes_per_s");
  const double sets = Counter(r, "BM_ChkAudRtPasses", "sets/s");
  std::printf("ChkAud_RT at 50 Hz, transfer mode A, channel 96: %.0f passes per second (%.1f per second of "
              "the unit's time); five bare RdHbuf of the same records, in alternate rounds: %.0f per second (a "
              "pass costs %.1f times its reads)\n",
              passes, unit, sets, passes > 0 ? sets / passes : 0);
});

}  // namespace
