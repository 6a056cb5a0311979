// Two jobs of the video codec menu against the simulated unit, each beside (in alternate
// rounds) the same mailbox commands sent bare: what the mailbox and the unit cost, so
// that the rest is the program's own share.
// - One pass of the HD auto test on the pair 0 -> 1 of six modules: the plays of every
//   module, the source's tables and plays, two recording starts, 87 writes of 1 KB of
//   0xAA over the three slots and six compares of 0xD3 bursts (the recording going on
//   meanwhile), timed from the test's last set-up command to its first command after
//   the pass; the bare commands, after the same set-up (untimed), wait for the same
//   genlock fields and times and compare the same recordings.
// - F3's 4 MB fill of picture memory: one WrHbuf and 4095 WrHbufDpr with the count
//   shown before each.
// The clock is a virtual one and the screen headless; the pictures and the display fonts
// lie in a folder of the run's own.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "access/audio_cmds.h"
#include "access/channel_cmds.h"
#include "access/host_buffer.h"
#include "access/host_play_rec.h"
#include "bench_folder.h"
#include "buffers/f3m_file.h"
#include "codec/auto_test_hd.h"
#include "codec/cod_def_regs.h"
#include "codec/osd.h"
#include "codec/rec_ply_mods.h"
#include "codec/vcod_menu.h"
#include "console/keycodes.h"
#include "console/param_file.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kAtFillWrites = 87, kAtCompares = 6, kAtLc = 0xD8;
constexpr int kF3Commands = 4096;

// A one-field picture dump file of 0xD8 bursts in 8-byte units.
void PutAtPicture(const std::string& name, char fill) {
  const size_t bytes = size_t(kAtLc) * 128, lc = bytes / 8;
  std::string file{char(0x5A), 1, 2, 3, char(lc >> 8), char(lc & 0xFF), 0, 4};
  file += std::string(bytes, fill);
  file.resize(8 + (lc + 255) / 256 * 2048, '\0');
  std::ofstream(name, std::ios::binary) << file;
}

plat::ScriptedKeys* InstallAtUnit() {
  ResetProgramState();
  auto clock = std::make_unique<plat::VirtualClock>();
  auto keys = std::make_unique<plat::ScriptedKeys>(*clock);
  plat::ScriptedKeys* k = keys.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  sim::Scenario scenario;
  std::string error;
  scenario.Set("codec.modules", "0x3F", error);
  UseSimulatedUnit(std::make_unique<sim::Unit>(scenario));
  G.gPcieBase = sim::MapWindow();
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gMod0 = 0, G.gMod1 = 5;
  G.gRecc = "543210";
  G.gQ3mTDCh = 1;
  const std::string folder = std::filesystem::current_path().string();
  plat::SetExePath(folder);
  for (const char* name : {kOsdFontSd, kOsdFontHd})
    std::ofstream(folder + "/" + name, std::ios::binary) << std::string(kOsdFontBytes, '\x5A');
  PutAtPicture("D8-PATHO.f3m", 'p');
  PutAtPicture("D8-PATHO2x.f3m", 'p');
  PutAtPicture("D8-BLACK.f3m", '\x10');
  return k;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The test left with Q after its first pass; the pass's time is the one taken.
void BM_AutoTestHdPass(benchmark::State& state) {
  const BenchFolder folder;
  plat::ScriptedKeys* keys = InstallAtUnit();
  sim::HostCpu* cpu = sim::Active()->Find<sim::HostCpu>();
  long compares = 0, fills = 0;
  bool failed = false, bareDiffer = false;
  Alternate(
      state,
      [&] {
        using Clock = std::chrono::steady_clock;
        Clock::time_point from{}, to{};
        long seen = 0, fillsFrom = 0;
        const long comparesBefore = cpu->Runs(0xFD);
        cpu->OnServe([&](sim::Unit&, uint8_t code) {
          if (code == 0xA7 && seen == 0) {
            from = Clock::now();  // the set-up's last command, its interpolator mode
            fillsFrom = cpu->Runs(0xA5);
          }
          if (code == 0xFD && ++seen == kAtCompares) keys->Type("q");
          if (code == 0x72 && seen == kAtCompares && to == Clock::time_point{}) {
            to = Clock::now();  // the end's channel initialisation
            fills = cpu->Runs(0xA5) - fillsFrom;
          }
        });
        int quit = 0;
        AutoTestHd(0, 0, "Auto Test HD:", quit);
        cpu->OnServe(nullptr);
        compares = cpu->Runs(0xFD) - comparesBefore;
        failed = failed || quit != 1;
        return Seconds(from, to);
      },
      [&] {
        // Untimed, as the test's own set-up: the preset, the channels and the pictures.
        CodParam_Preset(1, 2, 0);
        Full_Reinit_Ch();
        std::vector<int32_t> src(512), black(512), ref(512);
        for (auto [file, at, table] : {std::tuple{"D8-PATHO.f3m", 0x40000u, &src},
                                       std::tuple{"D8-BLACK.f3m", 0x44000u, &black},
                                       std::tuple{"D8-PATHO2x.f3m", 0x48000u, &ref}}) {
          uint32_t base = at;
          int lc = 0, entry = 0;
          GetF3m_Sub(file, base, lc, entry, 1, *table);
        }
        const auto t0 = std::chrono::steady_clock::now();
        int sub = 0, op = 0, result = 0;
        GenN3MOpMode(G.gNmmFwOpMode, 1, 1, sub, op);
        const std::vector<int32_t> fill(256, int32_t(0xAAAAAAAAu));
        for (int m = 0; m <= 5; ++m) CodPlayEx2(m, 0, 0, m, 1, sub, op, 0, 0, 0, 0, 0, 0, 0);
        plat::SleepFixed(500);
        for (int m = 0; m <= 5; ++m) {
          WrChTable(m, 0, 0, m == 0 ? src : black);
          if (m == 0) WrChTable(m, 1, 0, black);
          CodPlayEx2(m, 0, m == 0 ? 1 : 0, m, 1, sub, op, m == 0 ? 0x40000 : 0x44000, m == 0 ? 0x4000 : 0, 0, 0, 0,
                     0, 0);
        }
        for (int k = 0; k < 2; ++k) {
          CodRecEx2(1, 3, sub, op, 0x50000, 0x10000, 1, 0);
          plat::SleepFixed(k == 0 ? 500 : 150);  // the test's waits (the clock is virtual)
        }
        for (uint32_t slot : {0x50000u, 0x54000u, 0x58000u})
          for (uint32_t b = slot; b <= slot + kAtLc + 8; b += 8) WrHbuf(b, 8, fill);
        plat::SleepFixed(150);
        for (int round = 0; round < 2; ++round)
          for (uint32_t slot : {0x50000u, 0x54000u, 0x58000u}) {
            CmpBuf(0x48005, slot + 5, kAtLc - 5, result);
            bareDiffer = bareDiffer || result != 0;
          }
        const double seconds = Seconds(t0, std::chrono::steady_clock::now());
        CodParam_Preset(0, 0, 1);
        Full_Reinit_Ch();
        return seconds;
      });
  if (failed || compares != kAtCompares || fills != kAtFillWrites)
    state.SkipWithError("the test did not run one pass of six compares and 87 writes");
  if (bareDiffer) state.SkipWithError("the bare commands' recording did not match the reference");
  state.counters["compares"] = double(compares);
  plat::SetExePath("");
  sim::Uninstall();
}
BENCHMARK(BM_AutoTestHdPass)->Unit(benchmark::kMillisecond)->UseManualTime();

// F3 with the empty answer (4 MB), and the same commands bare.
void BM_VcodF3Fill(benchmark::State& state) {
  const BenchFolder folder;
  plat::ScriptedKeys* keys = InstallAtUnit();
  sim::HostCpu* cpu = sim::Active()->Find<sim::HostCpu>();
  long commands = 0;
  Alternate(
      state,
      [&] {
        const long before = cpu->Runs(0xA5);
        int transfers = 100;
        VcodMenuState st(transfers);
        st.rawKey = st.key = KeyF3;
        keys->Type("Enter");
        VcodToolKey(st);
        commands = cpu->Runs(0xA5) - before;
      },
      [&] {
        const std::vector<int32_t> fill(256, 0x55555555);
        WrHbuf(0, 8, fill);
        for (uint32_t i = 1; i < uint32_t(kF3Commands); ++i) WrHbufDpr(8 * i, 8);
      });
  if (commands != kF3Commands) state.SkipWithError("F3 did not send 4096 commands");
  plat::SetExePath("");
  sim::Uninstall();
}
BENCHMARK(BM_VcodF3Fill)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool autoTestHdFigureAdded = AddFigure([](const Results& r) {
  if (Ran(r, "BM_AutoTestHdPass")) {
    const double pass = NsPerIteration(r, "BM_AutoTestHdPass") / 1e6;
    const double bare = ReferenceNs(r, "BM_AutoTestHdPass") / 1e6;
    std::printf("HD auto test, one pass of a pair of six modules (12 plays, 7 tables, 2 recording starts, %d writes "
                "of 1 KB, %d compares): %.1f ms; the same commands bare with the same waits, in alternate rounds: "
                "%.1f ms (the pass takes %.0f %% of that: the unit's recording, compares and genlock waits are "
                "nearly all of it)\n",
                kAtFillWrites, kAtCompares, pass, bare, bare > 0 ? pass / bare * 100 : 0);
  }
  if (Ran(r, "BM_VcodF3Fill")) {
    const double fill = NsPerIteration(r, "BM_VcodF3Fill") / 1e6;
    const double bare = ReferenceNs(r, "BM_VcodF3Fill") / 1e6;
    std::printf("Video codec F3, 4 MB of 0x55 (%d commands of 1 KB): %.1f ms; the same commands bare, in alternate "
                "rounds: %.1f ms; the key's own share (the count shown, the key polled): %.1f ms (%.0f %%)\n",
                kF3Commands, fill, bare, fill - bare, fill > 0 ? (fill - bare) / fill * 100 : 0);
  }
});

}  // namespace
