// The ZULP board list in its detect-only mode over the ten positions of the simulated
// unit (eight codec modules through the host board's codec tunnel, the host board's two
// ports), beside (in alternate rounds) one detection of the first module's board: the
// list costs about ten detections and nothing more; each also gives the time its bytes
// take on a board's serial wire at the application's 115,200 baud. The program's clock
// is the real one; the screen is headless.
#include <cstdio>
#include <memory>
#include <string>

#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/sdi_detect.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "sdi_wire.h"
#include "sdi_io/zulp_brd_list.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kBrdListSx = 0x0002;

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

// Lists and single detections, in alternate rounds on one unit; and what one of each
// put on the serial lines.
void BM_ZulpBrdListDetect(benchmark::State& state) {
  if (!InstallBoardsUnit()) return state.SkipWithError("no unit");
  int Sx = kBrdListSx;
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  const auto list = [&] {
    int modules = 1, host = 1, mode = kBrdListDetect;
    Zulp_BrdList(Sx, modules, host, mode);
  };
  const auto one = [&] { Zulp_DetectBrd(kBrdListSx, result, desc, key, type, revision, comp); };
  const SdiWire listWire = SdiWireOf(list), oneWire = SdiWireOf(one);
  Alternate(state, list, one);
  if (G.gTulpPresence != 0x3FF) state.SkipWithError("a board was not found");
  if (result != kDetRCmd) state.SkipWithError("the board was not found");
  state.counters["list_wire_bytes"] = double(listWire.bytes);
  state.counters["list_wire_ms"] = listWire.seconds * 1e3;
  state.counters["list_wire_baud"] = listWire.Baud();
  state.counters["one_wire_bytes"] = double(oneWire.bytes);
  state.counters["one_wire_ms"] = oneWire.seconds * 1e3;
  state.counters["one_wire_baud"] = oneWire.Baud();
  sim::Uninstall();
}

BENCHMARK(BM_ZulpBrdListDetect)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool zulpBrdListFigureAdded = AddFigure([](const Results& r) {
  const char* const name = "BM_ZulpBrdListDetect";
  if (!Ran(r, name)) return;
  const double list = NsPerIteration(r, name) / 1e6, one = ReferenceNs(r, name) / 1e6;
  std::printf("Zulp_BrdList mode 0, 10 positions: %.2f ms simulated, %s; one Zulp_DetectBrd, in alternate rounds: "
              "%.3f ms (%.1f x), %s\n",
              list,
              SdiWireText(Counter(r, name, "list_wire_bytes"), Counter(r, name, "list_wire_ms"),
                          Counter(r, name, "list_wire_baud"))
                  .c_str(),
              one, one > 0 ? list / one : 0.0,
              SdiWireText(Counter(r, name, "one_wire_bytes"), Counter(r, name, "one_wire_ms"),
                          Counter(r, name, "one_wire_baud"))
                  .c_str());
});

}  // namespace
