// One key of the generation-3 codec configuration menu against the simulated unit: the
// selection word to every module and the display set-up it is followed by (the
// 73,728-byte font to every codec FPGA), then the menu drawn again. Beside it, in
// alternate rounds, the display set-up alone: what the rest of the key costs. The clock
// is a virtual one and the screen headless; the fonts lie in a folder of the run's own.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "codec/codec_config.h"
#include "codec/osd.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/codec_osd.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kConfigBenchRuns = 10;

plat::ScriptedKeys* InstallConfigUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  plat::ScriptedKeys* k = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gEnN4M = 0;
  G.gEnQ3M = 3;
  G.gMod0 = 0;
  G.gMod1 = 3;
  G.gNmmNbrDpr = 1;
  const std::string folder = std::filesystem::current_path().string();
  plat::SetExePath(folder);
  for (const char* name : {kOsdFontSd, kOsdFontHd})
    std::ofstream(folder + "/" + name, std::ios::binary) << std::string(kOsdFontBytes, '\x5A');
  return k;
}

void BM_N3mConfigKey(benchmark::State& state) {
  const BenchFolder folder;
  plat::ScriptedKeys* keys = InstallConfigUnit();
  long fontBytes = 0;
  Alternate(
      state,
      [&] {
        keys->Type("2");
        keys->Type("q");
        const long before = sim::Active()->Find<sim::CodecOsd>()->Of(0).fontTaken;
        N3m_ConfigMenu();
        fontBytes = sim::Active()->Find<sim::CodecOsd>()->Of(0).fontTaken - before;
      },
      [&] { Osd_Init("/T"); });
  if (fontBytes != kOsdFontBytes) state.SkipWithError("the key did not set the display up once");
  state.counters["font_bytes"] = double(fontBytes);
  plat::SetExePath("");
  sim::Uninstall();
}

BENCHMARK(BM_N3mConfigKey)->Unit(benchmark::kMillisecond)->Iterations(kConfigBenchRuns)->UseManualTime();

const bool n3mConfigFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_N3mConfigKey")) return;
  const double key = NsPerIteration(r, "BM_N3mConfigKey") / 1e6;
  const double osd = ReferenceNs(r, "BM_N3mConfigKey") / 1e6;
  std::printf("N3M configuration menu, one flag key (the word, the display set-up with a %.0f-byte font to each "
              "FPGA, the redraw): %.1f ms; the display set-up alone, in alternate rounds: %.1f ms\n",
              Counter(r, "BM_N3mConfigKey", "font_bytes"), key, osd);
});

}  // namespace
