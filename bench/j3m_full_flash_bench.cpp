// Save and load of the audio board's whole 8 MB flash through its command mailbox,
// against the simulated unit: KB of flash per second and the host mailbox exchanges each
// 128-byte step took. Beside them, in alternate rounds, the reference: each step's
// mailbox exchanges made bare at their sizes (j3m_steps.h; a save's steps are reads, a
// load's are writes, the erase of each 64 KB sector left aside), so that the rest is the
// command's own work, the board's and the file's. The clock is a virtual one; the screen
// is headless.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/j3m_flash_image.h"
#include "audio/j3m_full_flash.h"
#include "audio/j3m_mailbox.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "j3m_steps.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sim/audio_board.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr double kFullFlashKb = 8192.0;
constexpr uint8_t kFullModBlkCode = 0x8D;
const char* const kFullFlashFile = "bench_full_flash.bin";

sim::HostCpu* InstallFullFlashUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gCodVidCtlBase = int32_t(sim::AudioBoard::kWindow);
  const std::string folder = std::filesystem::temp_directory_path().string() + "/q3m_j3m_full_bench";
  std::filesystem::create_directories(folder);
  plat::ChDir(plat::WinPath(folder));
  return sim::Active()->Find<sim::HostCpu>();
}

// Passes over the whole flash, and as many bare steps, in alternate rounds on one unit.
void FullFlashPass(benchmark::State& state, bool save) {
  sim::HostCpu* cpu = InstallFullFlashUnit();
  J3mReadBufs bufs;
  // A load needs a whole flash image to take.
  if (!save && !SaveJ3mFlashFile(kFullFlashFile, bufs)) return state.SkipWithError("no image to load");
  const long steps = kJ3mFlashBytes / kJ3mChunk;
  const int faults = J3mCmdFaultCount();
  long exchanges = 0;
  Alternate(
      state,
      [&] {
        const long before = cpu->Runs(kFullModBlkCode);
        const bool done = save ? SaveJ3mFlashFile(kFullFlashFile, bufs) : LoadJ3mFlashFile(kFullFlashFile, bufs);
        if (!done) state.SkipWithError("refused");
        exchanges = cpu->Runs(kFullModBlkCode) - before;
      },
      [&] {
        for (long k = 0; k < steps; ++k) save ? J3mBareReadStep() : J3mBareWriteStep();
      });
  if (J3mCmdFaultCount() != faults) return state.SkipWithError("a mailbox command failed");
  state.counters["exchanges/step"] = double(exchanges) / double(steps);
  sim::Uninstall();
}

void BM_J3mFullFlashSave(benchmark::State& state) { FullFlashPass(state, true); }
void BM_J3mFullFlashLoad(benchmark::State& state) { FullFlashPass(state, false); }
BENCHMARK(BM_J3mFullFlashSave)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_J3mFullFlashLoad)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool j3mFullFlashFigureAdded = AddFigure([](const Results& r) {
  const struct {
    const char* name;
    const char* what;
    int bare;
  } lines[] = {{"BM_J3mFullFlashSave", "save", kJ3mBareReadExchanges},
               {"BM_J3mFullFlashLoad", "load", kJ3mBareWriteExchanges}};
  for (const auto& l : lines) {
    if (!Ran(r, l.name)) continue;
    const double ns = NsPerIteration(r, l.name), refNs = ReferenceNs(r, l.name);
    const double kbs = ns > 0 ? kFullFlashKb / (ns / 1e9) : 0, ref = refNs > 0 ? kFullFlashKb / (refNs / 1e9) : 0;
    std::printf("J3M whole 8 MB flash %s: %.0f KB/s (%.2f exchanges per 128-byte step); the steps' %d mailbox "
                "exchanges made bare at their sizes, in alternate rounds: %.0f KB/s (%.0f %% of it)\n",
                l.what, kbs, Counter(r, l.name, "exchanges/step"), l.bare, ref, ref > 0 ? kbs / ref * 100 : 0);
  }
});

}  // namespace
