// The HBUF software pattern test in its slow mode over 16384 MB (the first 256 KB, then
// 512 bytes below each of the 65535 boundaries, each written and read back: about 32 MB
// each way), in MB/s of the simulated picture memory. Beside it, in alternate rounds,
// the same bytes written and compared in the program's own memory: what the mailbox moves
// cost. The clock is a virtual one and the screen headless.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "host_storage/hbuf_soft_test.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kSoftMb = 16384;
constexpr size_t kSoftFirst = 256 * 1024, kSoftEdge = 512, kSoftEdges = size_t(kSoftMb) * 4 - 1;
// Bytes each way: the first 256 KB once written and twice read, every boundary block once
// each way; counted as the larger, the reads.
constexpr double kSoftBytes = double(kSoftFirst) * 2 + double(kSoftEdge) * double(kSoftEdges);

void InstallSoftUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::VirtualClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 3;
  G.gPath1Avail = 1;
}

void BM_HbufSoftTestSlow(benchmark::State& state) {
  InstallSoftUnit();
  // The reference: the same bytes written into memory of this machine and compared.
  std::vector<unsigned char> pattern(kSoftFirst + kSoftEdge * kSoftEdges), memory(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
  long mismatches = 0;
  Alternate(
      state, [] { Q4m_HbufSoftTest(1, kSoftMb, 1); },
      [&] {
        std::memcpy(memory.data(), pattern.data(), pattern.size());
        benchmark::ClobberMemory();
        mismatches += std::memcmp(memory.data(), pattern.data(), kSoftFirst) != 0;
        mismatches += std::memcmp(memory.data(), pattern.data(), pattern.size()) != 0;
      });
  if (mismatches != 0) state.SkipWithError("the reference's compare failed");
  sim::Uninstall();
}

BENCHMARK(BM_HbufSoftTestSlow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

const bool hbufSoftFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_HbufSoftTestSlow")) return;
  const double test = NsPerIteration(r, "BM_HbufSoftTestSlow") / 1e9;
  const double plain = ReferenceNs(r, "BM_HbufSoftTestSlow") / 1e9;
  const double mb = kSoftBytes / (1024.0 * 1024.0);
  std::printf("HBUF software test, slow over %d MB (%.1f MB each way): %.2f s, %.1f MB/s of the simulated "
              "picture memory; the same bytes written and compared in memory, in alternate rounds: %.2f ms, %.0f MB/s\n",
              kSoftMb, mb, test, test > 0 ? mb / test : 0, plain * 1e3, plain > 0 ? mb / plain : 0);
});

}  // namespace
