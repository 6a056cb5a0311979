// The ZULP board list in its detect-only mode over the ten positions of the simulated
// unit (eight codec modules through the host board's codec tunnel, the host board's two
// ports), beside one detection of the first module's board: the list costs about ten
// detections and nothing more. The program's clock is the real one; the screen is
// headless.
#include <cstdio>
#include <memory>

#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/sdi_detect.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "sdi_io/zulp_brd_list.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kSx = 0x0002;

bool InstallBoardsUnit() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  sim::Scenario s;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gN4mModFound = 1;
  G.gPath0Avail = G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  G.gFpgaHbufBase = int(0xFF200000u);
  for (int m = 0; m < 8; ++m) Zulp_ComIni(m << 8, kSdiAppBaud);
  return true;
}

void BM_ZulpBrdListDetect(benchmark::State& state) {
  if (!InstallBoardsUnit()) return state.SkipWithError("no unit");
  int Sx = kSx;
  for (auto _ : state) {
    int modules = 1, host = 1, mode = kBrdListDetect;
    Zulp_BrdList(Sx, modules, host, mode);
  }
  if (G.gTulpPresence != 0x3FF) state.SkipWithError("a board was not found");
  sim::Uninstall();
}

void BM_ZulpDetectOneBoard(benchmark::State& state) {
  if (!InstallBoardsUnit()) return state.SkipWithError("no unit");
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  for (auto _ : state) Zulp_DetectBrd(kSx, result, desc, key, type, revision, comp);
  if (result != kDetRCmd) state.SkipWithError("the board was not found");
  sim::Uninstall();
}

BENCHMARK(BM_ZulpBrdListDetect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZulpDetectOneBoard)->Unit(benchmark::kMillisecond);

const bool zulpBrdListFigureAdded = AddFigure([](const Results& r) {
  const double list = NsPerIteration(r, "BM_ZulpBrdListDetect") / 1e6,
               one = NsPerIteration(r, "BM_ZulpDetectOneBoard") / 1e6;
  std::printf("Zulp_BrdList mode 0, 10 positions: %.2f ms; one Zulp_DetectBrd: %.3f ms (%.1f x)\n", list, one,
              one > 0 ? list / one : 0.0);
});

}  // namespace
