// Download and verify of a 2 MB JIC image in FPGA slot 2 of the audio board, against the
// simulated unit: KB of image per second, and the host mailbox exchanges each 128-byte
// chunk took. Beside them, the bound the host mailbox sets: its rate of plain exchanges
// (one poll of the audio board's command byte) over the exchanges a chunk needs at least
// (a write: two block writes, the start and two status reads; a read: the block, the
// start, two status reads and two data reads). The clock is a virtual one, so that the
// pass's closing pause costs nothing; the screen is headless.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/j3m_flash.h"
#include "audio/j3m_flash_image.h"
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

constexpr int32_t kBenchSlot = 0x180000;
constexpr int64_t kBenchImage = 0x1FF000;  // image bytes: all but 4 KB of the slot's 2 MB
constexpr int kPartWriteExchanges = 5, kPartReadExchanges = 6;
constexpr uint8_t kModBlkCode = 0x8D;
const char* const kBenchJic = "bench_2mb.jic";

// The header pair at 95 puts the image's start at 64; the end mark's run of 0xFF
// ends it 255 bytes into the run.
void WriteBenchJic(const std::string& folder) {
  const size_t run = size_t(kBenchImage + 64 - 255);
  std::vector<uint8_t> b(run + 1100);
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 % 251);
  b[95] = 0xFF;
  b[96] = 0x6A;
  std::fill(b.begin() + long(run), b.end(), 0xFF);
  std::ofstream(folder + "/" + kBenchJic, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                                   long(b.size()));
}

sim::HostCpu* InstallJ3mUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gCodVidCtlBase = int32_t(sim::AudioBoard::kWindow);
  const std::string folder = std::filesystem::temp_directory_path().string() + "/q3m_j3m_bench";
  std::filesystem::create_directories(folder);
  if (!std::filesystem::exists(folder + "/" + kBenchJic)) WriteBenchJic(folder);
  plat::ChDir(plat::WinPath(folder));
  return sim::Active()->Find<sim::HostCpu>();
}

void FlashPass(benchmark::State& state, int write) {
  sim::HostCpu* cpu = InstallJ3mUnit();
  // A verify needs the image in the slot.
  if (write == 0 && !J3mSpiFlashWrVerify(kBenchJic, kBenchSlot, 0, 1, 1, 1))
    return state.SkipWithError("the image could not be written");
  const long before = cpu->Runs(kModBlkCode);
  const int faults = J3mCmdFaultCount();
  for (auto _ : state)
    if (!J3mSpiFlashWrVerify(kBenchJic, kBenchSlot, 0, 1, 1, write)) return state.SkipWithError("refused");
  if (J3mCmdFaultCount() != faults) return state.SkipWithError("a mailbox command failed");
  const double chunks = double((kBenchImage + 32 + kJ3mChunk - 1) / kJ3mChunk);
  state.counters["KB/s"] =
      benchmark::Counter(double(state.iterations()) * double(kBenchImage) / 1024.0, benchmark::Counter::kIsRate);
  state.counters["exchanges/chunk"] = double(cpu->Runs(kModBlkCode) - before) / double(state.iterations()) / chunks;
  sim::Uninstall();
}

// One poll of the command byte: the plainest exchange of the host mailbox.
void HostExchange(benchmark::State& state) {
  InstallJ3mUnit();
  std::array<int32_t, 2> b{};
  for (auto _ : state) {
    J3mRdPage(0, 0, 2, b);
    benchmark::DoNotOptimize(b);
  }
  state.counters["exchanges/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  sim::Uninstall();
}

void BM_J3mJicDownload2MB(benchmark::State& state) { FlashPass(state, 1); }
void BM_J3mJicVerify2MB(benchmark::State& state) { FlashPass(state, 0); }
void BM_J3mHostExchange(benchmark::State& state) { HostExchange(state); }
BENCHMARK(BM_J3mJicDownload2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_J3mJicVerify2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_J3mHostExchange);

const bool j3mFlashFigureAdded = AddFigure([](const Results& r) {
  const double rate = Counter(r, "BM_J3mHostExchange", "exchanges/s");
  struct Line {
    const char* name;
    const char* what;
    int least;
  } lines[] = {{"BM_J3mJicDownload2MB", "download", kPartWriteExchanges},
               {"BM_J3mJicVerify2MB", "verify", kPartReadExchanges}};
  for (const Line& l : lines) {
    const double kbs = Counter(r, l.name, "KB/s");
    const double bound = rate / l.least * kJ3mChunk / 1024.0;
    std::printf("J3M 2 MB JIC %s: %.0f KB/s (%.2f exchanges per 128-byte chunk); bound of %.0f host "
                "exchanges/s over %d exchanges a chunk: %.0f KB/s (%.0f %% of it)\n",
                l.what, kbs, Counter(r, l.name, "exchanges/chunk"), rate, l.least, bound,
                bound > 0 ? kbs / bound * 100 : 0);
  }
});

}  // namespace
