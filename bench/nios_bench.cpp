// The audio player test's two bulk moves against the simulated unit: a 1 MiB processor
// program loaded page by page, and the test tone's 513 blocks; beside each, in alternate
// rounds, bare block writes of the same bytes, so that the rest is the routine's own
// share (file reading, table building and packing). The clock is a virtual one and the
// screen headless.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "access/host_buffer.h"
#include "access/host_qmm.h"
#include "access/mod_blocks.h"
#include "audio/nios_ctl.h"
#include "audio/nios_hbuf.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "bench_folder.h"
#include "figures.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr size_t kNiosBenchFile = 1 << 20;
constexpr int kNiosBenchPages = int(kNiosBenchFile / kNiosPageBytes);

void InstallNiosUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gNios.rate = 50;
}

std::vector<uint8_t> NiosBenchBytes() {
  std::vector<uint8_t> bytes(kNiosBenchFile);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 131 + (i >> 14));
  return bytes;
}

// The load and the bare page writes of the same bytes, in alternate rounds on one unit.
void BM_NiosLoadBin1MiB(benchmark::State& state) {
  BenchFolder folder;
  InstallNiosUnit();
  const std::vector<uint8_t> bytes = NiosBenchBytes();
  plat::WriteBytes("AudioQ4M.bin", bytes);
  Alternate(
      state, [&] { NiosLoadBin(1, "AudioQ4M.bin"); },
      [&] {
        for (int p = 0; p <= kNiosBenchPages; ++p) {
          WrQmm32(kNiosWinSel, p * 16 + 1);
          const size_t n = p < kNiosBenchPages ? size_t(kNiosPageBytes) : 0;
          const size_t at = size_t(p % kNiosBenchPages) * kNiosPageBytes;
          WrModBlkT(kNiosWindow, 0, int(n), std::span<const uint8_t>(bytes).subspan(at, n));
        }
      });
  sim::Uninstall();
}

// The tone and the bare block writes of as many blocks, in alternate rounds on one unit.
void BM_NiosFillHbufWave(benchmark::State& state) {
  InstallNiosUnit();
  const std::vector<int32_t> lines(size_t(kNiosLines50) * kNiosLineLongs, 0x12345678);
  Alternate(
      state, [&] { FillHbufWave("Sine"); },
      [&] {
        for (int line = 0; line < kNiosFirstLine; line += kNiosLines50) WrHbuf(uint32_t(line), kNiosLines50, lines);
        for (int k = 0; k < kNiosBlocks; ++k) WrHbuf(uint32_t(kNiosFirstLine + k * kNiosLines50), kNiosLines50, lines);
      });
  sim::Uninstall();
}

BENCHMARK(BM_NiosLoadBin1MiB)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_NiosFillHbufWave)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool niosFigureAdded = AddFigure([](const Results& r) {
  if (Ran(r, "BM_NiosLoadBin1MiB"))
    std::printf("Audio player program load of 1 MiB: %.1f ms; the same %d page writes bare, in alternate rounds: "
                "%.1f ms\n",
                NsPerIteration(r, "BM_NiosLoadBin1MiB") / 1e6, kNiosBenchPages + 1,
                ReferenceNs(r, "BM_NiosLoadBin1MiB") / 1e6);
  if (Ran(r, "BM_NiosFillHbufWave")) {
    const double fill = NsPerIteration(r, "BM_NiosFillHbufWave") / 1e6;
    const double blocks = ReferenceNs(r, "BM_NiosFillHbufWave") / 1e6;
    std::printf("Audio player test tone, 513 blocks at 50 Hz: %.1f ms; the same block writes bare, in alternate "
                "rounds: %.1f ms; the tone's own share: %.1f ms\n",
                fill, blocks, fill - blocks);
  }
});

}  // namespace
