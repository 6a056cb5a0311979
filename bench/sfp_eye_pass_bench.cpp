// One status pass of the SFP eye menu (Zulp_SfpEyeMenu) on the simulated link of codec
// module 2 through the host board's codec tunnel: the four retimer channels read through
// the board PIC's I2C bridge (select, eye opening, status and CTLE, de-emphasis, VOD and
// limiting), the rate registers of channel 3, the column of values and the link counters,
// with the board status line and the temperature line on their passes; beside the 10 ms
// key poll that each pass waits besides. The menu runs once with 1 pass and once with 33
// (a board status line and two temperature lines among them); the difference over 32 is
// a pass. The keys come without waiting (the poll's sleep costs nothing here); the
// program's clock is the real one; the screen is headless.
#include <cstdio>
#include <memory>
#include <string>

#include "access/tq27m_tables.h"
#include "console/keycodes.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"
#include "transceiver/retimer_screens.h"

namespace {

constexpr int kSfpBenchSx = 0x0202;
constexpr int kSfpBenchPasses = 33;
constexpr double kSfpBenchPollMs = 10.0;

// No key for the given number of passes (the menu's first read drains the keys typed
// before it), then Tab.
class TabAfterPasses final : public plat::KeySource {
 public:
  void Arm(int passes) {
    reads_ = 0;
    passes_ = passes;
  }
  plat::KeyCode Read() override { return ++reads_ > passes_ + 1 ? plat::KeyCode(KeyTab) : plat::KeyCode(); }
  bool Pending() override { return reads_ + 1 > passes_ + 1; }
  bool WaitFor(int) override { return Pending(); }
  bool IsHeld(int) override { return false; }

 private:
  int reads_ = 0, passes_ = 0;
};

TabAfterPasses* InstallSfpBenchUnit(sim::SdiPic*& pic) {
  ResetProgramState();
  auto owned = std::make_unique<TabAfterPasses>();
  TabAfterPasses* keys = owned.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(owned), std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario{}));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  G.gFpgaHbufBase = int(0xFF200000u);
  TQ27m_SetGxRegMap(0);
  Zulp_ComIni(kSfpBenchSx, 115200);
  pic = &sim::Active()->Find<sim::SdiIoBoards>()->Pic(2);
  return keys;
}

void SfpBenchRun(benchmark::State& state, int passes) {
  sim::SdiPic* pic = nullptr;
  TabAfterPasses* keys = InstallSfpBenchUnit(pic);
  int ret = 0;
  const long before = pic->BridgeCommands();
  for (auto _ : state) {
    keys->Arm(passes);
    int Sx = kSfpBenchSx, bus = 0, address = 0x30, lch0 = 17, lch1 = 19, info = 1;
    std::string text = "SFP MOD-C  bench";
    Zulp_SfpEyeMenu(Sx, bus, address, lch0, lch1, text, info, ret);
  }
  if (ret != 1) state.SkipWithError("the menu did not leave by Tab");
  state.counters["transactions"] = double(pic->BridgeCommands() - before) / double(state.iterations());
  sim::Uninstall();
}

void BM_SfpEyeMenu1Pass(benchmark::State& state) { SfpBenchRun(state, 1); }
void BM_SfpEyeMenu33Passes(benchmark::State& state) { SfpBenchRun(state, kSfpBenchPasses); }
BENCHMARK(BM_SfpEyeMenu1Pass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SfpEyeMenu33Passes)->Unit(benchmark::kMillisecond);

const bool sfpEyeFigureAdded = AddFigure([](const Results& r) {
  const double one = NsPerIteration(r, "BM_SfpEyeMenu1Pass") / 1e6,
               many = NsPerIteration(r, "BM_SfpEyeMenu33Passes") / 1e6;
  const double pass = (many - one) / (kSfpBenchPasses - 1);
  const double transactions = (Counter(r, "BM_SfpEyeMenu33Passes", "transactions") -
                               Counter(r, "BM_SfpEyeMenu1Pass", "transactions")) /
                              (kSfpBenchPasses - 1);
  std::printf("Zulp_SfpEyeMenu status pass: %.2f ms, %.0f bridged I2C transactions; its key poll waits %.0f ms "
              "(%.2f x)\n",
              pass, transactions, kSfpBenchPollMs, pass / kSfpBenchPollMs);
});

}  // namespace
