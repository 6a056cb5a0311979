// Download and verify of a 2 MB JIC image in FPGA slot 2 of the audio board, against the
// simulated unit: KB of image per second, and the host mailbox exchanges each 128-byte
// chunk took. Beside them, in alternate rounds, the reference: each chunk's mailbox
// exchanges made bare at their sizes (j3m_steps.h: a write's block with its data, start
// and two status reads; a read's block, start, two status reads and two data reads), so
// that the rest is the command's own work, the board's and the image's. The clock is a
// virtual one, so that the pass's closing pause costs nothing; the screen is headless.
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
#include "j3m_steps.h"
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

// Passes over the image, and as many bare steps as the pass has chunks, in alternate
// rounds on one unit.
void FlashPass(benchmark::State& state, int write) {
  sim::HostCpu* cpu = InstallJ3mUnit();
  // A verify needs the image in the slot.
  if (write == 0 && !J3mSpiFlashWrVerify(kBenchJic, kBenchSlot, 0, 1, 1, 1))
    return state.SkipWithError("the image could not be written");
  const long chunks = long((kBenchImage + 32 + kJ3mChunk - 1) / kJ3mChunk);
  const int faults = J3mCmdFaultCount();
  long exchanges = 0;
  Alternate(
      state,
      [&] {
        const long before = cpu->Runs(kModBlkCode);
        if (!J3mSpiFlashWrVerify(kBenchJic, kBenchSlot, 0, 1, 1, write)) state.SkipWithError("refused");
        exchanges = cpu->Runs(kModBlkCode) - before;
      },
      [&] {
        for (long c = 0; c < chunks; ++c) write ? J3mBareWriteStep() : J3mBareReadStep();
      });
  if (J3mCmdFaultCount() != faults) return state.SkipWithError("a mailbox command failed");
  state.counters["exchanges/chunk"] = double(exchanges) / double(chunks);
  sim::Uninstall();
}

void BM_J3mJicDownload2MB(benchmark::State& state) { FlashPass(state, 1); }
void BM_J3mJicVerify2MB(benchmark::State& state) { FlashPass(state, 0); }
BENCHMARK(BM_J3mJicDownload2MB)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_J3mJicVerify2MB)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool j3mFlashFigureAdded = AddFigure([](const Results& r) {
  struct Line {
    const char* name;
    const char* what;
    int bare;
  } lines[] = {{"BM_J3mJicDownload2MB", "download", kJ3mBareWriteExchanges},
               {"BM_J3mJicVerify2MB", "verify", kJ3mBareReadExchanges}};
  const double kb = double(kBenchImage) / 1024.0;
  for (const Line& l : lines) {
    if (!Ran(r, l.name)) continue;
    const double ns = NsPerIteration(r, l.name), refNs = ReferenceNs(r, l.name);
    const double kbs = ns > 0 ? kb / (ns / 1e9) : 0, ref = refNs > 0 ? kb / (refNs / 1e9) : 0;
    std::printf("J3M 2 MB JIC %s: %.0f KB/s (%.2f exchanges per 128-byte chunk); the chunks' %d mailbox exchanges "
                "made bare at their sizes, in alternate rounds: %.0f KB/s (%.0f %% of it)\n",
                l.what, kbs, Counter(r, l.name, "exchanges/chunk"), l.bare, ref, ref > 0 ? kbs / ref * 100 : 0);
  }
});

}  // namespace
