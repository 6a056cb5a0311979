// The SFP status screen through the terminal presenter on a pseudo-terminal of type
// xterm-256color: the bytes and writes of one status pass of all eight modules in which
// only the test time changed (every counter, configuration and status written again
// with the same values), beside the figure of one changed value on a still screen of
// the terminal benchmark (at most 20 bytes). The screens come from one run of the status
// screen on the simulated unit, on the virtual clock.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "access/tq27m_tables.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "platform/terminal_presenter.h"
#include "pseudo_terminal.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"
#include "transceiver/sfp_status.h"

namespace {

// Keeps a copy of every screen shown.
class SfpBenchShots final : public plat::Presenter {
 public:
  void Present(const plat::Screen& s) override { shots.push_back(s); }
  std::vector<plat::Screen> shots;
};

// Two screens of consecutive passes: the last one before the test time reads one second,
// and the first one after.
bool SfpBenchScreens(plat::Screen& before, plat::Screen& after) {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  keys->PushAt(1500, plat::KeyCode("\x1B"));
  auto shots = std::make_unique<SfpBenchShots>();
  SfpBenchShots* kept = shots.get();
  plat::Install(std::move(shots), std::move(keys), std::move(clock));
  sim::Scenario s;
  std::string error;
  if (!s.ParseText("fpga.counters.codec = 0:1318:1234 7:1358:99\n", "bench", error)) return false;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  TQ27m_SetGxRegMap(0);
  for (int m = 0; m < 8; ++m) Zulp_ComIni(m << 8, 115200);
  N4m_SfpStatus(0x0000, 0, 0xFF);
  sim::Uninstall();
  const std::vector<plat::Screen>& v = kept->shots;
  for (size_t i = 1; i < v.size(); ++i) {
    if (v[i].RowText(1).substr(68, 11) != "00 00:00:01") continue;
    before = v[i - 1];
    after = v[i];
    return before.RowText(1).substr(68, 11) == "00 00:00:00";
  }
  return false;
}

void BM_SfpStatusTimePass(benchmark::State& state) {
  plat::Screen a, b;
  if (!SfpBenchScreens(a, b)) return state.SkipWithError("no pass crossed the second");
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  setenv("TERM", "xterm-256color", 1);
  PseudoTerminal pty;
  plat::TerminalPresenter p(pty.Slave(), pty.Slave());
  p.Present(a);
  pty.Drain();
  long n = 0, bytes = 0, writes = 0;
  for (auto _ : state) {
    const long before = p.Bytes(), w = p.Writes();
    p.Present(n++ % 2 ? a : b);
    bytes += p.Bytes() - before;
    writes += p.Writes() - w;
    state.PauseTiming();
    pty.Drain();
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(bytes) / double(n);
  state.counters["writes"] = double(writes) / double(n);
}
BENCHMARK(BM_SfpStatusTimePass);

const bool sfpStatusFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_SfpStatusTimePass")) return;
  std::printf("SFP status pass, only the test time changed: %.1f bytes in %.1f writes", Counter(r, "BM_SfpStatusTimePass", "bytes"),
              Counter(r, "BM_SfpStatusTimePass", "writes"));
  if (Ran(r, "BM_TerminalOneValueChange"))
    std::printf(" (one changed value on a still screen: %.1f bytes, at most 20)", Counter(r, "BM_TerminalOneValueChange", "bytes"));
  std::printf("\n");
});

}  // namespace
