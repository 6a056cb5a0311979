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
#include "base/numtext.h"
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

// The lines of the dump file, and the counts they hold (a centre, and 63 offsets on the
// lines of clean steps).
void OdBenchFile(long& lines, long& counts) {
  std::ifstream in(plat::HostPath("odi.txt"), std::ios::binary);
  lines = counts = 0;
  for (std::string line; std::getline(in, line);) {
    ++lines;
    counts += line.size() > 13 ? 1 + 2 * kOdiOffsetMax + 1 : 1;
  }
}

bool OdBenchShown(const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (plat::Scr().RowText(row).rfind(text, 0) == 0) return true;
  return false;
}

void BM_OdiDump(benchmark::State& state) {
  const BenchFolder folder;
  plat::ScriptedKeys* keys = OdBenchUnit();
  auto dump = [&] {
    keys->Type("20\r3\rx");
    Xcvr_10GbeOdiDump();
  };
  // One dump first, for the counts the reference takes.
  dump();
  long lines = 0, counts = 0;
  OdBenchFile(lines, counts);
  Alternate(state, dump, [&] {
    Xcvr_WrByte(0x1000, 2 * kOdBenchLane);
    ReCfg_Modify32(0, 3, 2);
    ReCfg_Modify32(0x50C, 0x03, 2);
    for (long i = 0; i < counts; ++i)
      benchmark::DoNotOptimize(Xcvr_OdiPatChk(int(i % kOdiSteps) + 1, int(i % 63) - kOdiOffsetMax));
    ReCfg_Modify32(0x50C, 0x03, 0);
    ReCfg_Modify32(0, 3, 3);
  });
  OdBenchFile(lines, counts);
  if (lines != kOdiSteps) state.SkipWithError("the dump did not write its 128 lines");
  if (!OdBenchShown("Nb Cmd Sent : " + StrS(int32_t(counts)) + " in "))
    state.SkipWithError("the dump did not count what it wrote");
  state.counters["counts"] = double(counts);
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
