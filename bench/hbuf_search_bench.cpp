// The picture memory viewer's 16-bit search over 16 MB of the simulated host board's
// picture memory (32768 pages of 512 bytes, each read through the host mailbox and
// matched at every byte position), against bare reads of the same pages in alternate
// rounds: MB/s of both. The program's clock is the real one, as with "/SIM"; the screen
// is headless; a key source that gives its key at the 32768th look ends each search.
#include <cstdio>
#include <memory>
#include <span>

#include "access/host_buffer.h"
#include "buffers/hbuf_search.h"
#include "buffers/hbuf_view.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kSearchPages = (16 << 20) / kHbufPageBytes;
constexpr double kSearchMB = 16.0;

// No key until the search has looked kSearchPages times, then one.
class KeyAfterPages final : public plat::KeySource {
 public:
  plat::KeyCode Read() override {
    if (++looks_ < kSearchPages) return "";
    looks_ = 0;
    return "x";
  }
  bool Pending() override { return false; }
  bool WaitFor(int) override { return false; }
  bool IsHeld(int) override { return false; }

 private:
  int looks_ = 0;
};

void InstallPictureUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::make_unique<KeyAfterPages>(),
                std::make_unique<plat::RealClock>());
  sim::Scenario s;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 3;
}

// Searches and bare reads of the same pages, in alternate rounds on one unit.
void BM_HbufSearch16Over16MB(benchmark::State& state) {
  InstallPictureUnit();
  HbufPattern p;
  p.kind = HbufSearchKind::k16;
  p.text = "ABCD";  // not in memory: every word is looked at, nothing printed
  std::span<int32_t> page(G.gHbufRdBuf.Data(), kHbufPageWords);
  Alternate(
      state,
      [&] {
        int32_t address = 0;
        HbufSearch(p, address);
        if (address != kSearchPages * kHbufPageBursts - kHbufPageBursts)
          state.SkipWithError("the search did not end on the last page");
      },
      [&] {
        for (int k = 0; k < kSearchPages; ++k) RdHbuf(uint32_t(k * kHbufPageBursts), kHbufPageBursts, page);
        benchmark::DoNotOptimize(page.data());
      });
  sim::Uninstall();
}

BENCHMARK(BM_HbufSearch16Over16MB)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool hbufSearchFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_HbufSearch16Over16MB")) return;
  const double searchNs = NsPerIteration(r, "BM_HbufSearch16Over16MB"), bareNs = ReferenceNs(r, "BM_HbufSearch16Over16MB");
  const double search = searchNs > 0 ? kSearchMB / (searchNs / 1e9) : 0, bare = bareNs > 0 ? kSearchMB / (bareNs / 1e9) : 0;
  std::printf("DumpHbuf 16-bit search over 16 MB: %.1f MB/s; bare RdHbuf of the same pages, in alternate rounds: "
              "%.1f MB/s (search %.2f x)\n",
              search, bare, bare > 0 ? search / bare : 0);
});

}  // namespace
