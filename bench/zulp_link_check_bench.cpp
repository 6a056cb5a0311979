// The pair check of the codec boards' module links (send and check of eight modules,
// ten blocks of 100 bytes, without its 10 ms pause) on loop plugs through the host
// board's codec tunnel, beside (in alternate rounds) one block sent and checked on one
// link: the pair check costs about ten blocks and nothing more; each also gives the
// time its bytes take on a board's serial wire at the checks' 320,000 baud. The
// program's clock is the real one; the screen is headless.
#include <cstdio>
#include <memory>
#include <string>

#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "sdi_io/link_checks.h"
#include "sdi_wire.h"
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

// Pair checks and single blocks (on module B's MON link, which its plug echoes), in
// alternate rounds on one unit; and what one of each put on the serial lines.
void BM_ZulpLinkPairCheck(benchmark::State& state) {
  if (!InstallLoopUnit()) return state.SkipWithError("no unit");
  constexpr int kPgmSx = 0x0102, kMonSx = 0x1102;
  int N4m1 = 0, N4m2 = 0;
  const std::string block(100, '\x5A');
  std::string back;
  const auto pairs = [&] {
    Zulp_LinkSend(kLinkSx, kLinkSeed);
    Zulp_LinkCheck(kLinkSx, kLinkSeed, N4m1, N4m2);
  };
  const auto one = [&] {
    Zulp_ComIni(kPgmSx, 320000);
    Zulp_ComReset(kMonSx);
    Zulp_ComPrint(kMonSx, 1, block);
    int error = 0;
    if (Zulp_ComLoc(kMonSx) == 100) Zulp_ComWait(kMonSx, 1, 100, 100, back, error);
  };
  const SdiWire pairsWire = SdiWireOf(pairs), oneWire = SdiWireOf(one);
  Alternate(state, pairs, one);
  if (N4m1 != 0x1F || N4m2 != 0x1F) state.SkipWithError("a link did not pass");
  if (back != block) state.SkipWithError("the block did not come back");
  state.counters["pairs_wire_bytes"] = double(pairsWire.bytes);
  state.counters["pairs_wire_ms"] = pairsWire.seconds * 1e3;
  state.counters["pairs_wire_baud"] = pairsWire.Baud();
  state.counters["one_wire_bytes"] = double(oneWire.bytes);
  state.counters["one_wire_ms"] = oneWire.seconds * 1e3;
  state.counters["one_wire_baud"] = oneWire.Baud();
  sim::Uninstall();
}

BENCHMARK(BM_ZulpLinkPairCheck)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool zulpLinkCheckFigureAdded = AddFigure([](const Results& r) {
  const char* const name = "BM_ZulpLinkPairCheck";
  if (!Ran(r, name)) return;
  const double pairs = NsPerIteration(r, name) / 1e6, one = ReferenceNs(r, name) / 1e6;
  std::printf("Zulp_LinkSend + Zulp_LinkCheck, 8 modules (10 blocks): %.2f ms simulated, %s; one block on one link, "
              "in alternate rounds: %.3f ms (%.1f x), %s\n",
              pairs,
              SdiWireText(Counter(r, name, "pairs_wire_bytes"), Counter(r, name, "pairs_wire_ms"),
                          Counter(r, name, "pairs_wire_baud"))
                  .c_str(),
              one, one > 0 ? pairs / one : 0.0,
              SdiWireText(Counter(r, name, "one_wire_bytes"), Counter(r, name, "one_wire_ms"),
                          Counter(r, name, "one_wire_baud"))
                  .c_str());
});

}  // namespace
