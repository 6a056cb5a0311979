// The pair check of the codec boards' module links (send and check of eight modules,
// eleven blocks of 100 bytes, without its 10 ms pause) on loop plugs through the host
// board's codec tunnel, beside one block sent and checked on one link: the pair check
// costs about eleven blocks and nothing more. The program's clock is the real one; the
// screen is headless.
#include <cstdio>
#include <memory>
#include <string>

#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "sdi_io/link_checks.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kLinkSx = 0x0002;
constexpr int kLinkSeed = 4321;

bool InstallLoopUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  sim::Scenario s;
  std::string error;
  if (!s.Set("sdi.loop", "pairs", error)) return false;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gModMax = 7;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gN4mModFound = 1;
  G.gPath0Avail = G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  G.gFpgaHbufBase = int(0xFF200000u);
  return true;
}

void BM_ZulpLinkPairCheck(benchmark::State& state) {
  if (!InstallLoopUnit()) return state.SkipWithError("no unit");
  int N4m1 = 0, N4m2 = 0;
  for (auto _ : state) {
    Zulp_LinkSend(kLinkSx, kLinkSeed);
    Zulp_LinkCheck(kLinkSx, kLinkSeed, N4m1, N4m2);
  }
  if (N4m1 != 0x1F || N4m2 != 0x1F) state.SkipWithError("a link did not pass");
  sim::Uninstall();
}

// One block out and back on one link (module B's MON link, which its plug echoes), as the
// pair check does for each of its eleven.
void BM_ZulpLinkOneBlock(benchmark::State& state) {
  if (!InstallLoopUnit()) return state.SkipWithError("no unit");
  constexpr int kPgmSx = 0x0102, kMonSx = 0x1102;
  const std::string block(100, '\x5A');
  std::string back;
  for (auto _ : state) {
    Zulp_ComIni(kPgmSx, 320000);
    Zulp_ComReset(kMonSx);
    Zulp_ComPrint(kMonSx, 1, block);
    int error = 0;
    if (Zulp_ComLoc(kMonSx) == 100) Zulp_ComWait(kMonSx, 1, 100, 100, back, error);
  }
  if (back != block) state.SkipWithError("the block did not come back");
  sim::Uninstall();
}

BENCHMARK(BM_ZulpLinkPairCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZulpLinkOneBlock)->Unit(benchmark::kMillisecond);

const bool zulpLinkCheckFigureAdded = AddFigure([](const Results& r) {
  const double pairs = NsPerIteration(r, "BM_ZulpLinkPairCheck") / 1e6,
               one = NsPerIteration(r, "BM_ZulpLinkOneBlock") / 1e6;
  std::printf("Zulp_LinkSend + Zulp_LinkCheck, 8 modules (11 blocks): %.2f ms; one block on one link: %.3f ms (%.1f x)\n",
              pairs, one, one > 0 ? pairs / one : 0.0);
});

}  // namespace
