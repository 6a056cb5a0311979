// One refresh pass of the GS unit menu (Zulp_GS_UnitMenu) on the simulated board of codec
// module 0 through the host board's codec tunnel, its PIC in the debug mode at 320,000
// baud: the selected register read from a GS chip and shown, the eight PMA values of the
// lane read and shown, and the link error block (VCRC_Cod counters). Each pass follows a
// unit key (F1), which asks for the register line and the PMA column; the menu runs once
// with 1 such pass and once with 33, and the difference over 32 is a pass. Beside it, in
// alternate rounds, as many bare GS command words of the same road (Zulp_GS_SPI_Cmd with
// the trace off); besides, the pass's waits on the program's clock (the serial layer's
// 10 ms check pause after each GS command word in the menu's trace mode), the 10 ms key
// poll each pass waits, and the time the pass's bytes take on a board's serial wire. The
// clock is a virtual one (its waits cost nothing here); the screen is headless; the
// program folder is a scratch folder holding the firmware list and the reference set.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "access/tq27m_tables.h"
#include "bench_folder.h"
#include "console/keycodes.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/gs_spi.h"
#include "pic/zulp_com.h"
#include "platform/clock.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "sdi_io/zulp_menus.h"
#include "sdi_wire.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kGsBenchSx = 0x0002;
constexpr int kGsBenchPasses = 33;
constexpr double kGsBenchPollMs = 10.0;

// F1 for the given number of reads, then "q"; every key is there at once.
class F1ThenQuit final : public plat::KeySource {
 public:
  void Arm(int passes) {
    reads_ = 0;
    passes_ = passes;
  }
  plat::KeyCode Read() override { return ++reads_ > passes_ ? plat::KeyCode("q") : plat::KeyCode(KeyF1); }
  bool Pending() override { return true; }
  bool WaitFor(int) override { return true; }
  bool IsHeld(int) override { return false; }

 private:
  int reads_ = 0, passes_ = 0;
};

struct GsBenchUnit {
  F1ThenQuit* keys = nullptr;
  plat::VirtualClock* clock = nullptr;
  sim::SdiPic* pic = nullptr;
};

GsBenchUnit InstallGsBenchUnit() {
  ResetProgramState();
  GsBenchUnit u;
  auto keys = std::make_unique<F1ThenQuit>();
  auto clock = std::make_unique<plat::VirtualClock>();
  u.keys = keys.get();
  u.clock = clock.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(keys), std::move(clock));
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario{}));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  G.gFpgaHbufBase = int(0xFF200000u);
  TQ27m_SetGxRegMap(0);
  // The program folder (the current, temporary one) with the firmware list and the
  // reference register set, so that no message waits for a key.
  const std::filesystem::path folder = std::filesystem::current_path();
  plat::SetExePath(folder.string());
  std::filesystem::create_directories(folder / "PIC");
  std::ofstream(folder / "PIC" / G.gPicListFin) << "T05R01C10L03_0123\r\n";
  std::ofstream(folder / "GS121xx.dat") << "<REG name=\"CTRL\" addr=\"1E\" data=\"0\" />\r\n";
  Zulp_ComIni(kGsBenchSx, kSdiAppBaud);
  u.pic = &sim::Active()->Find<sim::SdiIoBoards>()->Pic(0);
  // The chips numbered, as the menu's reset sequence leaves them.
  u.pic->Gs().Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0x40, 0x00});
  for (uint8_t unit = 1; unit <= 4; ++unit) u.pic->Gs().Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0, unit});
  return u;
}

// One run of the menu with the given passes; the program's clock it took.
double GsBenchMenu(GsBenchUnit& u, int passes) {
  u.keys->Arm(passes);
  const double t0 = u.clock->Seconds();
  int Sx = kGsBenchSx, unit = 1, laneA = 20, laneB = 18, errKind = 1;
  std::string label = " GS N4M-A";
  Zulp_GS_UnitMenu(Sx, unit, laneA, laneB, label, errKind);
  return u.clock->Seconds() - t0;
}

// 32 passes (a run of 33 less a run of 1) and as many bare command words as they sent,
// in alternate rounds on one unit.
void BM_GsUnitMenuPass(benchmark::State& state) {
  BenchFolder folder;
  GsBenchUnit u = InstallGsBenchUnit();
  const int extra = kGsBenchPasses - 1;
  // The words, the waits and the wire of 32 passes, each run finding the PIC in the debug
  // mode where the run before left it (a first run finds it in its application).
  GsBenchMenu(u, 1);
  const long n0 = u.pic->Gs().Words();
  const SdiWire w0 = SdiWireNow();
  const double c33 = GsBenchMenu(u, kGsBenchPasses);
  const long n1 = u.pic->Gs().Words();
  const SdiWire w1 = SdiWireNow();
  const double c1 = GsBenchMenu(u, 1);
  const long words = (n1 - n0) - (u.pic->Gs().Words() - n1);
  const SdiWire wire = (w1 - w0) - (SdiWireNow() - w1);
  Alternate(
      state,
      [&] {
        const double t1 = TimedSeconds([&] { GsBenchMenu(u, 1); });
        const double t33 = TimedSeconds([&] { GsBenchMenu(u, kGsBenchPasses); });
        return t33 - t1;
      },
      [&] {
        // The menu leaves the PIC in its debug mode, as its callers take it out.
        G.gGsSpiTrace = 0;
        return TimedSeconds([&] {
          int value = 0;
          for (long k = 0; k < words; ++k) Zulp_GS_SPI_Cmd(kGsBenchSx, 1, 0, 1, 0x1E, 0, value);
        });
      });
  if (words < extra) state.SkipWithError("the passes read no register");
  state.counters["words/pass"] = double(words) / extra;
  state.counters["clock_ms/pass"] = (c33 - c1) * 1e3 / extra;
  state.counters["wire_bytes/pass"] = double(wire.bytes) / extra;
  state.counters["wire_ms/pass"] = wire.seconds * 1e3 / extra;
  state.counters["wire_baud"] = wire.Baud();
  sim::Uninstall();
}

BENCHMARK(BM_GsUnitMenuPass)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool gsUnitFigureAdded = AddFigure([](const Results& r) {
  const char* const name = "BM_GsUnitMenuPass";
  if (!Ran(r, name)) return;
  const int extra = kGsBenchPasses - 1;
  const double pass = NsPerIteration(r, name) / 1e6 / extra, bare = ReferenceNs(r, name) / 1e6 / extra;
  std::printf("Zulp_GS_UnitMenu refresh pass (register line, 8 PMA values, link errors): %.3f ms simulated, %.0f GS "
              "command word(s); as many bare command words, in alternate rounds: %.3f ms (%.1f x); its waits on the "
              "program's clock %.1f ms, its key poll %.0f ms; %s\n",
              pass, Counter(r, name, "words/pass"), bare, bare > 0 ? pass / bare : 0.0,
              Counter(r, name, "clock_ms/pass"), kGsBenchPollMs,
              SdiWireText(Counter(r, name, "wire_bytes/pass"), Counter(r, name, "wire_ms/pass"),
                          Counter(r, name, "wire_baud"))
                  .c_str());
});

}  // namespace
