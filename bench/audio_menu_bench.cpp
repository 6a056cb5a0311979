// The audio test menu's entry against the simulated unit at 50 Hz: the codec boards'
// set-up, the whole audio path initialised (692 gain registers, transfer table,
// generator, sine fill, output switch table, link mode) until the menu waits for its key.
// Beside it, in alternate rounds, as many bare mailbox commands (audio register writes)
// as the entry sends: what the mailbox costs, so that the rest is the unit's work, the
// frame waits and the screen. The clock is a virtual one and the screen headless; the
// generator's log goes into a folder of the run's own.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "access/audio_cmds.h"
#include "audio/audio_test_menu.h"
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

constexpr int64_t kMenuBenchKeyMs = 600000;  // the quit key, long after the entry
constexpr int kMenuBenchRuns = 5;

struct MenuBench {
  plat::VirtualClock* clock = nullptr;
  plat::ScriptedKeys* keys = nullptr;
  sim::HostCpu* cpu = nullptr;
};

MenuBench InstallMenuUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  MenuBench b;
  b.clock = clock.get();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  b.keys = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gCodVidCtlBase = int32_t(sim::AudioBoard::kWindow);
  G.g50Hz = 1;
  G.gEnQ3M = 3;
  G.gEnN4M = 1;
  G.gNCodV = 8;
  G.gMod0 = 0;
  G.gMod1 = 7;
  G.gModAct = 0xFF;
  G.gNmmNbrDpr = 2;
  G.gANchZ = 192;
  G.gZove_lnk_Mode = 1;
  G.gZove_Ini_Swo = "4";
  G.gZove_SwiMode = 2;
  G.gZove_TfMode = "A";
  b.cpu = sim::Active()->Find<sim::HostCpu>();
  return b;
}

// The entry and as many bare commands as it sent, in alternate rounds on one unit.
void BM_AudioMenuEntry(benchmark::State& state) {
  const BenchFolder folder;
  MenuBench b = InstallMenuUnit();
  long commands = 0;
  Alternate(
      state,
      [&] {
        b.keys->PushAt(b.clock->NowMs() + kMenuBenchKeyMs, "q");
        const int before = b.cpu->CommandsRun();
        int mode = 0;
        ShowAudioTestMenu(mode);
        commands = b.cpu->CommandsRun() - before;
      },
      [&] {
        // (The first round runs the entry first: the count is known.)
        for (long i = 0; i < commands; ++i) AudWrReg2(1, 0);
      });
  state.counters["commands"] = double(commands);
  sim::Uninstall();
}

BENCHMARK(BM_AudioMenuEntry)->Unit(benchmark::kMillisecond)->Iterations(kMenuBenchRuns)->UseManualTime();

const bool audioMenuFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_AudioMenuEntry")) return;
  const double entry = NsPerIteration(r, "BM_AudioMenuEntry") / 1e6;
  const double bare = ReferenceNs(r, "BM_AudioMenuEntry") / 1e6;
  std::printf("Audio test menu, entry to the menu at 50 Hz: %.1f ms (%.0f host commands); the same number of "
              "bare audio register writes, in alternate rounds: %.1f ms (the entry costs %.1f times its commands)\n",
              entry, Counter(r, "BM_AudioMenuEntry", "commands"), bare, bare > 0 ? entry / bare : 0);
});

}  // namespace
