// The VE410 debug log (Zulp_VE410_Debug) on the simulated link of codec module 2 through
// the host board's codec tunnel: log lines per second, each line four channel selects and
// eight two-byte reads through the board PIC's I2C bridge, formatted and written to
// "Ve410_log.txt" with a key poll; beside the same bridged transactions alone. The log
// runs once with 1 line and once with 65; the difference over 64 is a line. The keys come
// without waiting; the program's clock is the real one; the screen is headless.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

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
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kVdBenchSx = 0x0202;
constexpr int kVdBenchLines = 65;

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

void VdBenchRun(benchmark::State& state, int lines) {
  BenchFolder folder;
  sim::SdiPic* pic = nullptr;
  EscAfterPolls* keys = InstallVdBenchUnit(pic);
  plat::SetExePath(std::filesystem::current_path().string());
  const long before = pic->BridgeCommands();
  for (auto _ : state) {
    keys->Arm(lines);
    int Sx = kVdBenchSx, bus = 0, address = 0x30, level = 1;
    Zulp_VE410_Debug(Sx, bus, address, level);
  }
  state.counters["transactions"] = double(pic->BridgeCommands() - before) / double(state.iterations());
  std::error_code missing;
  if (std::filesystem::file_size("Ve410_log.txt", missing) == 0 || missing)
    state.SkipWithError("the log was not written");
  plat::SetExePath("");
  sim::Uninstall();
}

// The bridged transactions of a line, without the log around them (the PIC in its debug
// mode as the log leaves it while it runs).
void VdBenchReference(benchmark::State& state) {
  sim::SdiPic* pic = nullptr;
  InstallVdBenchUnit(pic);
  Zulp_EnterDebug(kVdBenchSx);
  std::array<int32_t, 2> rd{};
  const long before = pic->BridgeCommands();
  for (auto _ : state)
    for (int c = 0; c < 4; ++c) {
      Zulp_I2cRmw(kVdBenchSx, 0, 0x30, 0xFF, 0xFF, 4 + c);
      Zulp_I2cRd(kVdBenchSx, 0, 0x30, 0x27, 2, rd);
      Zulp_I2cRd(kVdBenchSx, 0, 0x30, 0x02, 2, rd);
      benchmark::DoNotOptimize(rd);
    }
  state.counters["transactions"] = double(pic->BridgeCommands() - before) / double(state.iterations());
  Zulp_ExitDebug(kVdBenchSx);
  sim::Uninstall();
}

void BM_Ve410DebugLog1(benchmark::State& state) { VdBenchRun(state, 1); }
void BM_Ve410DebugLog65(benchmark::State& state) { VdBenchRun(state, kVdBenchLines); }
void BM_Ve410DebugLineReference(benchmark::State& state) { VdBenchReference(state); }
BENCHMARK(BM_Ve410DebugLog1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ve410DebugLog65)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ve410DebugLineReference)->Unit(benchmark::kMillisecond);

const bool ve410DebugFigureAdded = AddFigure([](const Results& r) {
  const double one = NsPerIteration(r, "BM_Ve410DebugLog1"), many = NsPerIteration(r, "BM_Ve410DebugLog65");
  const double line = (many - one) / (kVdBenchLines - 1), ref = NsPerIteration(r, "BM_Ve410DebugLineReference");
  const double perLine = (Counter(r, "BM_Ve410DebugLog65", "transactions") -
                          Counter(r, "BM_Ve410DebugLog1", "transactions")) /
                         (kVdBenchLines - 1);
  std::printf("Zulp_VE410_Debug: %.0f log lines/s (%.3f ms a line, %.0f bridged I2C transactions); the same "
              "transactions alone: %.3f ms (%.2f x)\n",
              line > 0 ? 1e9 / line : 0.0, line / 1e6, perLine, ref / 1e6, ref > 0 ? line / ref : 0.0);
});

}  // namespace
