// The MP2 proxy grab of the low-resolution proxy menu: GrabMp2 of 512 fields (the
// recording start, 8 table pages, 511 reads of 2048 bytes of picture memory and the file
// of 511 x 960 bytes) against as many bare RdHbuf calls of 2048 bytes, in alternate
// rounds. The program's clock is the real one, as with "/SIM"; a key is always waiting,
// so the frame wait after the recording start ends after its first frame and the closing
// key wait at once.
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "access/host_buffer.h"
#include "bench_folder.h"
#include "codec/lr_proxy_menu.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kMp2Fields = 512;
constexpr int64_t kMp2FileBytes = int64_t(kMp2Fields - 1) * 960;

class AlwaysAKey final : public plat::KeySource {
 public:
  plat::KeyCode Read() override { return "x"; }
  bool Pending() override { return true; }
  bool WaitFor(int) override { return true; }
  bool IsHeld(int) override { return false; }
};

void BM_GrabMp2Of512Fields(benchmark::State& state) {
  BenchFolder folder;
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::make_unique<AlwaysAKey>(),
                std::make_unique<plat::RealClock>());
  sim::Scenario s;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 3;
  G.gEnN4M = 1;
  G.gNmmFwOpMode = 0;
  std::vector<int32_t> words(512);
  Alternate(
      state,
      [&] {
        GrabMp2("AudioSeq.mp2", 0, 0, kMp2Fields);
        if (plat::FileLen("AudioSeq.mp2.mp2") != kMp2FileBytes) state.SkipWithError("the MP2 file is not 511 x 960 bytes");
      },
      [&] {
        for (int i = 1; i < kMp2Fields; ++i) RdHbuf(0x1980000 + uint32_t(i - 1) * 128, 16, words);
        benchmark::DoNotOptimize(words.data());
      });
  sim::Uninstall();
}

BENCHMARK(BM_GrabMp2Of512Fields)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool grabMp2FigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_GrabMp2Of512Fields")) return;
  const double grabNs = NsPerIteration(r, "BM_GrabMp2Of512Fields"), bareNs = ReferenceNs(r, "BM_GrabMp2Of512Fields");
  std::printf("GrabMp2 of 512 fields: %.1f ms; 511 bare RdHbuf of 2048 bytes, in alternate rounds: %.1f ms "
              "(grab %.2f x)\n",
              grabNs / 1e6, bareNs / 1e6, bareNs > 0 ? grabNs / bareNs : 0);
});

}  // namespace
