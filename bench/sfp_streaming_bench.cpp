// Xcvr_StartSfpStreaming against destinations that never resolve: both ports brought up,
// then on each port the retry line written 2048 times in place and 2047 repeated
// requests, each a write and a read through the codec-board mailbox; beside (in
// alternate rounds) the same number of accesses (2 x 2047 x 2) as bare Xcvr_RdDW reads
// of the same module. The program's clock is a virtual one (the two one-second waits
// take no time); the screen is headless.
#include <cstdio>
#include <memory>
#include <string>

#include "access/codec_mbx.h"
#include "access/tq27m_tables.h"
#include "access/tq27m_xcvr.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "ip/sfp_streaming.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/fpga_module.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kSfpBenchModule = 2;
constexpr long kSfpBenchAccesses = 2L * 2047 * 2;

// A unit whose stream cores never resolve a destination, codec module 2 selected.
sim::FpgaModules* SfpBenchUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  sim::Scenario s;
  std::string error;
  if (!s.ParseText("fpga.ip.arp = -1\n", "bench", error)) return nullptr;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  TQ27m_SetGxRegMap(0);
  VSelCod(1);
  VSelMod(kSfpBenchModule);
  return sim::Active()->Find<sim::FpgaModules>();
}

// Runs and the bare reads, in alternate rounds on one unit.
void BM_SfpStreamingUnresolved(benchmark::State& state) {
  sim::FpgaModules* fpga = SfpBenchUnit();
  if (!fpga) return state.SkipWithError("the scenario was refused");
  sim::StreamCores& cores = *fpga->CodecRegsOf(kSfpBenchModule)->cores;
  long runs = 0;
  const long before = cores.Writes(0, 0x14);
  Alternate(
      state,
      [&] {
        Xcvr_StartSfpStreaming();
        ++runs;
      },
      [&] {
        for (long i = 0; i < kSfpBenchAccesses; ++i) benchmark::DoNotOptimize(Xcvr_RdDW(0x133C));
      });
  if (plat::Scr().RowText(21).rfind("SFP2 ARP request error!", 0) != 0)
    return state.SkipWithError("the run did not end in the address resolution error");
  state.counters["requests/port"] = runs > 0 ? double(cores.Writes(0, 0x14) - before) / double(runs) : 0;
  sim::Uninstall();
}
BENCHMARK(BM_SfpStreamingUnresolved)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool sfpStreamingFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_SfpStreamingUnresolved")) return;
  const double run = NsPerIteration(r, "BM_SfpStreamingUnresolved") / 1e6,
               ref = ReferenceNs(r, "BM_SfpStreamingUnresolved") / 1e6;
  std::printf("Xcvr_StartSfpStreaming, destinations never resolved (%.0f requests a port): %.1f ms a run; %ld bare "
              "Xcvr_RdDW reads through the mailbox, in alternate rounds: %.1f ms (%.2f x)\n",
              Counter(r, "BM_SfpStreamingUnresolved", "requests/port"), run, kSfpBenchAccesses, ref,
              ref > 0 ? run / ref : 0.0);
});

}  // namespace
