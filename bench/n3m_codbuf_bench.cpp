// The generation-3 codec buffer tools against the simulated generation-3 modules: the
// fill of 16 blocks (1 MB, 65,536 codec buffer commands through the codec tunnel) beside
// as many bare codec register writes (WrCod), and one screen of the register window
// viewer (512 data register reads through the internal window) beside as many bare
// codec register reads (RdCod); each pair in alternate rounds. What the tools add is
// their frames' packing, the window set-up of each line (6 more exchanges and the
// genlock wait) and the screen. The clock is a virtual one and the screen headless.
#include <cstdio>
#include <memory>
#include <string>

#include "access/codec_regs.h"
#include "access/codec_tunnel.h"
#include "buffers/n3m_codbuf.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/clock.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/codec_tunnel.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kN3mFillBlocks = 16;
constexpr long kN3mFillCommands = kN3mFillBlocks * 4096L;
constexpr long kN3mViewReads = 16 * 8 * 4;

struct N3mBenchUnit {
  plat::ScriptedKeys* keys;
  plat::VirtualClock* clock;
};

N3mBenchUnit InstallN3mUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  plat::VirtualClock* c = clock.get();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  plat::ScriptedKeys* k = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  sim::Scenario scenario;
  std::string error;
  // Genlock reads of 0.2 ms: a wait for the next field takes a hundred of them, so that
  // the viewer's figure is its own work and not the polling of its genlock waits.
  scenario.ParseText("codec.generation = 3\ngenlock.read_ns = 200000\n", "bench", error);
  UseSimulatedUnit(std::make_unique<sim::Unit>(scenario));
  G.gPcieBase = sim::MapWindow();
  G.gEnN4M = 0;
  G.gEnQ3M = 3;
  G.gMod0 = 0;
  G.gMod1 = 3;
  G.gN3mCodBuf = 0x1440;
  G.gN3mCodBufE = 0x14A0;
  return {k, c};
}

long TunnelFrames() { return sim::Active()->Find<sim::CodecTunnel>()->Frames(); }

void BM_N3mFillCodbuf1MB(benchmark::State& state) {
  const N3mBenchUnit unit = InstallN3mUnit();
  plat::ScriptedKeys* keys = unit.keys;
  long commands = 0;
  Alternate(
      state,
      [&] {
        keys->Type("0");
        keys->Type("Enter");
        keys->Type(std::to_string(kN3mFillBlocks));
        keys->Type("Enter");
        // The closing pause's key, once the fill waits for it.
        keys->PushAt(unit.clock->NowMs() + 3600000, plat::KeyCode(1, 'x'));
        const long before = TunnelFrames();
        FillCodbuf(1, 0, 0);
        commands = TunnelFrames() - before;
      },
      [] {
        for (long k = 0; k < kN3mFillCommands; ++k) WrCod(0x0F10, int(k & 0xFF), 1);
      });
  state.counters["commands"] = double(commands);
  sim::Uninstall();
}
BENCHMARK(BM_N3mFillCodbuf1MB)->Iterations(4)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_N3mCod16Screen(benchmark::State& state) {
  plat::ScriptedKeys* keys = InstallN3mUnit().keys;
  Alternate(
      state,
      [&] {
        keys->Type("Esc");
        Cod16AccessView();
      },
      [] {
        std::string value;
        for (long k = 0; k < kN3mViewReads; ++k) RdCod(0x0F10, value, 1);
      });
  sim::Uninstall();
}
BENCHMARK(BM_N3mCod16Screen)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool n3mCodbufFigureAdded = AddFigure([](const Results& r) {
  if (Ran(r, "BM_N3mFillCodbuf1MB"))
    std::printf("N3M codec buffer fill of 1 MB (%.0f buffer commands): %.1f ms; as many bare WrCod, in alternate "
                "rounds: %.1f ms\n",
                Counter(r, "BM_N3mFillCodbuf1MB", "commands"), NsPerIteration(r, "BM_N3mFillCodbuf1MB") / 1e6,
                ReferenceNs(r, "BM_N3mFillCodbuf1MB") / 1e6);
  if (Ran(r, "BM_N3mCod16Screen"))
    std::printf("N3M codec buffer window viewer, one screen (%ld data reads): %.2f ms; as many bare RdCod, in "
                "alternate rounds: %.2f ms\n",
                kN3mViewReads, NsPerIteration(r, "BM_N3mCod16Screen") / 1e6, ReferenceNs(r, "BM_N3mCod16Screen") / 1e6);
});

}  // namespace
