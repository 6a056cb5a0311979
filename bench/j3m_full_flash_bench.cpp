// Save and load of the audio board's whole 8 MB flash through its command mailbox,
// against the simulated unit: KB of flash per second and the host mailbox exchanges each
// 128-byte step took. Beside them, the bound the host mailbox sets: its rate of plain
// exchanges (BM_J3mHostExchange, one poll of the board's command byte) over the
// exchanges a step needs at least (a save: the block, the start, two status reads and
// two data reads; a load: two block writes, the start and two status reads, the erase of
// each 64 KB sector left aside). The clock is a virtual one; the screen is headless.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/j3m_full_flash.h"
#include "audio/j3m_mailbox.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sim/audio_board.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr double kFullFlashKb = 8192.0;
constexpr int kFullSaveExchanges = 6, kFullLoadExchanges = 5;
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

void FullFlashPass(benchmark::State& state, bool save) {
  sim::HostCpu* cpu = InstallFullFlashUnit();
  J3mReadBufs bufs;
  // A load needs a whole flash image to take.
  if (!save && !SaveJ3mFlashFile(kFullFlashFile, bufs)) return state.SkipWithError("no image to load");
  const long before = cpu->Runs(kFullModBlkCode);
  const int faults = J3mCmdFaultCount();
  for (auto _ : state) {
    const bool done = save ? SaveJ3mFlashFile(kFullFlashFile, bufs) : LoadJ3mFlashFile(kFullFlashFile, bufs);
    if (!done) return state.SkipWithError("refused");
  }
  if (J3mCmdFaultCount() != faults) return state.SkipWithError("a mailbox command failed");
  const double steps = double(0x800000 / 128);
  state.counters["KB/s"] =
      benchmark::Counter(double(state.iterations()) * kFullFlashKb, benchmark::Counter::kIsRate);
  state.counters["exchanges/step"] = double(cpu->Runs(kFullModBlkCode) - before) / double(state.iterations()) / steps;
  sim::Uninstall();
}

void BM_J3mFullFlashSave(benchmark::State& state) { FullFlashPass(state, true); }
void BM_J3mFullFlashLoad(benchmark::State& state) { FullFlashPass(state, false); }
BENCHMARK(BM_J3mFullFlashSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_J3mFullFlashLoad)->Unit(benchmark::kMillisecond);

const bool j3mFullFlashFigureAdded = AddFigure([](const Results& r) {
  const double rate = Counter(r, "BM_J3mHostExchange", "exchanges/s");
  const struct {
    const char* name;
    const char* what;
    int least;
  } lines[] = {{"BM_J3mFullFlashSave", "save", kFullSaveExchanges},
               {"BM_J3mFullFlashLoad", "load", kFullLoadExchanges}};
  for (const auto& l : lines) {
    const double kbs = Counter(r, l.name, "KB/s");
    const double bound = rate / l.least * 128 / 1024.0;
    std::printf("J3M whole 8 MB flash %s: %.0f KB/s (%.2f exchanges per 128-byte step); bound of %.0f host "
                "exchanges/s over %d exchanges a step: %.0f KB/s (%.0f %% of it)\n",
                l.what, kbs, Counter(r, l.name, "exchanges/step"), rate, l.least, bound,
                bound > 0 ? kbs / bound * 100 : 0);
  }
});

}  // namespace
