// The VE410 debug log (Zulp_VE410_Debug) on the simulated link of codec module 2 through
// the host board's codec tunnel: log lines per second, each line four channel selects and
// eight two-byte reads through the board PIC's I2C bridge, formatted and written to
// "Ve410_log.txt" with a key poll. The log runs once with 1 line and once with 65; the
// difference over 64 is a line. Beside it, in alternate rounds, as many bare bridged
// reads of one retimer register (BridgeI2cRd, in the debug mode as the log's); and the
// time a line's bytes take on a board's serial wire at the rate they ran (the debug
// mode's 320,000 baud), what a line costs on a real board. The keys come without waiting; the program's clock
// is the real one; the screen is headless.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "console/keycodes.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "sdi_io/zulp_ve410_menu.h"
#include "sdi_wire.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kVdBenchSx = 0x0202;
constexpr int kVdBenchLines = 65;
constexpr int kVdBenchRetimer = 0x30;

// No key for the given number of polls, then Esc.
class EscAfterPolls final : public plat::KeySource {
 public:
  void Arm(int polls) {
    reads_ = 0;
    polls_ = polls;
  }
  plat::KeyCode Read() override { return ++reads_ >= polls_ ? plat::KeyCode(KeyEsc) : plat::KeyCode(); }
  bool Pending() override { return reads_ + 1 >= polls_; }
  bool WaitFor(int) override { return Pending(); }
  bool IsHeld(int) override { return false; }

 private:
  int reads_ = 0, polls_ = 0;
};

EscAfterPolls* InstallVdBenchUnit(sim::SdiPic*& pic) {
  ResetProgramState();
  auto owned = std::make_unique<EscAfterPolls>();
  EscAfterPolls* keys = owned.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(owned), std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario{}));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  Zulp_ComIni(kVdBenchSx, kSdiAppBaud);
  pic = &sim::Active()->Find<sim::SdiIoBoards>()->Pic(2);
  return keys;
}

// One log of the given lines: false when it wrote none.
bool VdBenchLog(EscAfterPolls& keys, int lines) {
  keys.Arm(lines);
  int Sx = kVdBenchSx, bus = 0, address = kVdBenchRetimer, level = 1;
  Zulp_VE410_Debug(Sx, bus, address, level);
  std::error_code missing;
  return std::filesystem::file_size("Ve410_log.txt", missing) > 0 && !missing;
}

// 64 lines (a log of 65 less a log of 1) and the bare bridged reads of as many
// transactions, in alternate rounds on one unit.
void BM_Ve410DebugLine(benchmark::State& state) {
  BenchFolder folder;
  sim::SdiPic* pic = nullptr;
  EscAfterPolls* keys = InstallVdBenchUnit(pic);
  plat::SetExePath(std::filesystem::current_path().string());
  const int extra = kVdBenchLines - 1;
  // The transactions and the wire of 64 lines: a log of 65 less a log of 1.
  const long t0 = pic->BridgeCommands();
  const SdiWire w0 = SdiWireNow();
  bool wrote = VdBenchLog(*keys, kVdBenchLines);
  const long t1 = pic->BridgeCommands();
  const SdiWire w1 = SdiWireNow();
  wrote = VdBenchLog(*keys, 1) && wrote;
  const long transactions = (t1 - t0) - (pic->BridgeCommands() - t1);
  const SdiWire wire = (w1 - w0) - (SdiWireNow() - w1);
  const SdiI2c i2c = ZulpI2c(kVdBenchSx, 0);
  std::array<int32_t, 1> data{};
  Alternate(
      state,
      [&] {
        const double tOne = TimedSeconds([&] { wrote = VdBenchLog(*keys, 1) && wrote; });
        const double tMany = TimedSeconds([&] { wrote = VdBenchLog(*keys, kVdBenchLines) && wrote; });
        return tMany - tOne;
      },
      [&] {
        Zulp_EnterDebug(kVdBenchSx);
        const double t = TimedSeconds([&] {
          for (long k = 0; k < transactions; ++k) BridgeI2cRd(i2c, kVdBenchRetimer, 0, 1, data);
        });
        Zulp_ExitDebug(kVdBenchSx);
        return t;
      });
  if (!wrote) state.SkipWithError("the log was not written");
  state.counters["transactions/line"] = double(transactions) / extra;
  state.counters["wire_bytes/line"] = double(wire.bytes) / extra;
  state.counters["wire_ms/line"] = wire.seconds * 1e3 / extra;
  state.counters["wire_baud"] = wire.Baud();
  plat::SetExePath("");
  sim::Uninstall();
}

BENCHMARK(BM_Ve410DebugLine)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool ve410DebugFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_Ve410DebugLine")) return;
  const int extra = kVdBenchLines - 1;
  const double line = NsPerIteration(r, "BM_Ve410DebugLine") / 1e6 / extra,
               bare = ReferenceNs(r, "BM_Ve410DebugLine") / 1e6 / extra;
  const double wireMs = Counter(r, "BM_Ve410DebugLine", "wire_ms/line");
  std::printf("Zulp_VE410_Debug: %.0f log lines/s simulated (%.3f ms a line, %.0f bridged I2C transactions); as "
              "many bare bridged register reads, in alternate rounds: %.3f ms (%.1f x); a line %s (%.0f lines/s)\n",
              line > 0 ? 1e3 / line : 0.0, line, Counter(r, "BM_Ve410DebugLine", "transactions/line"), bare,
              bare > 0 ? line / bare : 0.0,
              SdiWireText(Counter(r, "BM_Ve410DebugLine", "wire_bytes/line"), wireMs,
                          Counter(r, "BM_Ve410DebugLine", "wire_baud"))
                  .c_str(),
              wireMs > 0 ? 1e3 / wireMs : 0.0);
});

}  // namespace
