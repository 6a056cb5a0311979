// The monitoring screen of the 10GbE test menus (key G) on a simulated codec module: its
// passes per second (each the counter rows of both stream cores, twelve reads through
// the codec-board mailbox, drawn on a headless screen), beside (in alternate rounds) the
// same twelve reads as bare Xcvr_RdDW calls. The program's clock is a virtual one.
#include <cstdio>
#include <memory>
#include <string>

#include "access/codec_mbx.h"
#include "access/tq27m_tables.h"
#include "access/tq27m_xcvr.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "ip/ten_gbe_menus.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kTgBenchModule = 1;
constexpr int kTgBenchPasses = 200;
constexpr int kTgBenchReads = 12;  // a pass of Menu1: six counters of two cores

bool TgBenchUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  sim::Scenario s;
  std::string error;
  if (!s.ParseText("fpga.counters.codec = 1:130C:5 1:1358:1234\n", "bench", error)) return false;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  TQ27m_SetGxRegMap(0);
  VSelCod(1);
  VSelMod(kTgBenchModule);
  return true;
}

void BM_TenGbeMonitorPasses(benchmark::State& state) {
  if (!TgBenchUnit()) return state.SkipWithError("the scenario was refused");
  Alternate(
      state,
      [&] {
        for (int i = 0; i < kTgBenchPasses; ++i) Xcvr_10GbeCounterRows(true);
      },
      [&] {
        for (int i = 0; i < kTgBenchPasses * kTgBenchReads; ++i) benchmark::DoNotOptimize(Xcvr_RdDW(0x130C));
      });
  if (plat::Scr().RowText(7).rfind("10Gbe Rx pkt OK      : 00000000   00001234", 0) != 0)
    return state.SkipWithError("the pass did not show the counters");
  sim::Uninstall();
}
BENCHMARK(BM_TenGbeMonitorPasses)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool tenGbeMonitorFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_TenGbeMonitorPasses")) return;
  const double run = NsPerIteration(r, "BM_TenGbeMonitorPasses"), ref = ReferenceNs(r, "BM_TenGbeMonitorPasses");
  std::printf("10GbE monitoring screen: %.0f passes a second (%d reads each); the same reads as bare Xcvr_RdDW: "
              "%.0f a second (%.2f x)\n",
              run > 0 ? kTgBenchPasses * 1e9 / run : 0.0, kTgBenchReads,
              ref > 0 ? kTgBenchPasses * 1e9 / ref : 0.0, ref > 0 ? run / ref : 0.0);
});

}  // namespace
