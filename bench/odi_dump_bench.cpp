// The eye dump "odi.txt" of the older 10GbE menu (key C) on a simulated codec module,
// lane 20 with its default open eye: the whole dump (128 centre counts and the 63
// offsets of every step whose centre is clean, each line written to the file), beside
// (in alternate rounds) the same number of bare Xcvr_OdiPatChk counts in a held lane.
// The program's clock is a virtual one.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "access/codec_mbx.h"
#include "access/tq27m_tables.h"
#include "access/tq27m_xcvr.h"
#include "bench_folder.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "ip/ten_gbe_menus.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"
#include "transceiver/eye_monitor.h"

namespace {

constexpr int kOdBenchModule = 1, kOdBenchLane = 20;
// The counts of one dump of the default eye: 128 centres, and 63 more for each of the
// 48 clean steps 40 to 87.
constexpr long kOdBenchCounts = 128 + 48 * 63;

plat::ScriptedKeys* OdBenchUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  plat::ScriptedKeys* k = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  TQ27m_SetGxRegMap(0);
  TQ27m_LoadOdiPhaseTab();
  VSelCod(1);
  VSelMod(kOdBenchModule);
  return k;
}

long OdBenchFileLines() {
  std::ifstream in(plat::HostPath("odi.txt"), std::ios::binary);
  long lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

void BM_OdiDump(benchmark::State& state) {
  const BenchFolder folder;
  plat::ScriptedKeys* keys = OdBenchUnit();
  Alternate(
      state,
      [&] {
        keys->Type("20\r3\rx");
        Xcvr_10GbeOdiDump();
      },
      [&] {
        Xcvr_WrByte(0x1000, 2 * kOdBenchLane);
        ReCfg_Modify32(0, 3, 2);
        ReCfg_Modify32(0x50C, 0x03, 2);
        for (long i = 0; i < kOdBenchCounts; ++i)
          benchmark::DoNotOptimize(Xcvr_OdiPatChk(int(i % kOdiSteps) + 1, int(i % 63) - kOdiOffsetMax));
        ReCfg_Modify32(0x50C, 0x03, 0);
        ReCfg_Modify32(0, 3, 3);
      });
  if (OdBenchFileLines() != kOdiSteps) state.SkipWithError("the dump did not write its 128 lines");
  if (plat::Scr().RowText(21).rfind("Nb Cmd Sent :  " + std::to_string(kOdBenchCounts) + " in", 0) != 0)
    state.SkipWithError("the dump did not take the counts of the default eye");
  state.counters["counts"] = double(kOdBenchCounts);
  sim::Uninstall();
}
BENCHMARK(BM_OdiDump)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool odiDumpFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_OdiDump")) return;
  const double run = NsPerIteration(r, "BM_OdiDump"), ref = ReferenceNs(r, "BM_OdiDump");
  std::printf("Eye dump odi.txt (older 10GbE menu): %.0f ms for %.0f counts; the same counts as bare "
              "Xcvr_OdiPatChk: %.0f ms (%.2f x)\n",
              run / 1e6, Counter(r, "BM_OdiDump", "counts"), ref / 1e6, ref > 0 ? run / ref : 0.0);
});

}  // namespace
