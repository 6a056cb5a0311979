// One status pass of the SFP eye menu (Zulp_SfpEyeMenu) on the simulated link of codec
// module 2 through the host board's codec tunnel: the four retimer channels read through
// the board PIC's I2C bridge (select, eye opening, status and CTLE, de-emphasis, VOD and
// limiting), the rate registers of channel 3, the column of values and the link counters,
// with the board status line and the temperature line on their passes. The menu runs
// once with 1 pass and once with 33 (a board status line and two temperature lines among
// them); the difference over 32 is a pass. Beside it, in alternate rounds, as many bare
// bridged reads of one retimer register (BridgeI2cRd, in the debug mode as the menu's);
// and the time the pass's bytes take on a board's serial wire at the rates they ran
// (320,000 baud in the debug mode, 115,200 for the board status), what a pass costs on a
// real board. The keys come without waiting (the poll's sleep costs nothing here); the
// program's clock is the real one; the screen is headless.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "access/tq27m_tables.h"
#include "console/keycodes.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "sdi_wire.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"
#include "transceiver/retimer_screens.h"

namespace {

constexpr int kSfpBenchSx = 0x0202;
constexpr int kSfpBenchPasses = 33;
constexpr int kSfpBenchRetimer = 0x30;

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

// One run of the menu with the given passes, leaving by Tab: false when it did not.
bool SfpBenchMenu(TabAfterPasses& keys, int passes) {
  keys.Arm(passes);
  int Sx = kSfpBenchSx, bus = 0, address = kSfpBenchRetimer, lch0 = 17, lch1 = 19, info = 1, ret = 0;
  std::string text = "SFP MOD-C  bench";
  Zulp_SfpEyeMenu(Sx, bus, address, lch0, lch1, text, info, ret);
  return ret == 1;
}

// 32 passes (a run of 33 less a run of 1) and the bare bridged reads of as many
// transactions, in alternate rounds on one unit.
void BM_SfpEyeMenuPass(benchmark::State& state) {
  sim::SdiPic* pic = nullptr;
  TabAfterPasses* keys = InstallSfpBenchUnit(pic);
  const int extra = kSfpBenchPasses - 1;
  // The transactions and the wire of 32 passes: a run of 33 less a run of 1.
  const long t0 = pic->BridgeCommands();
  const SdiWire w0 = SdiWireNow();
  bool left = SfpBenchMenu(*keys, kSfpBenchPasses);
  const long t1 = pic->BridgeCommands();
  const SdiWire w1 = SdiWireNow();
  left = SfpBenchMenu(*keys, 1) && left;
  const long transactions = (t1 - t0) - (pic->BridgeCommands() - t1);
  const SdiWire wire = (w1 - w0) - (SdiWireNow() - w1);
  const SdiI2c i2c = ZulpI2c(kSfpBenchSx, 0);
  std::array<int32_t, 1> data{};
  Alternate(
      state,
      [&] {
        const double t1 = TimedSeconds([&] { left = SfpBenchMenu(*keys, 1) && left; });
        const double t33 = TimedSeconds([&] { left = SfpBenchMenu(*keys, kSfpBenchPasses) && left; });
        return t33 - t1;
      },
      [&] {
        Zulp_EnterDebug(kSfpBenchSx);
        const double t = TimedSeconds([&] {
          for (long k = 0; k < transactions; ++k) BridgeI2cRd(i2c, kSfpBenchRetimer, 0, 1, data);
        });
        Zulp_ExitDebug(kSfpBenchSx);
        return t;
      });
  if (!left) state.SkipWithError("the menu did not leave by Tab");
  state.counters["transactions/pass"] = double(transactions) / extra;
  state.counters["wire_bytes/pass"] = double(wire.bytes) / extra;
  state.counters["wire_ms/pass"] = wire.seconds * 1e3 / extra;
  sim::Uninstall();
}

BENCHMARK(BM_SfpEyeMenuPass)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool sfpEyeFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_SfpEyeMenuPass")) return;
  const int extra = kSfpBenchPasses - 1;
  const double pass = NsPerIteration(r, "BM_SfpEyeMenuPass") / 1e6 / extra,
               bare = ReferenceNs(r, "BM_SfpEyeMenuPass") / 1e6 / extra;
  std::printf("Zulp_SfpEyeMenu status pass: %.2f ms simulated, %.0f bridged I2C transactions; as many bare bridged "
              "register reads, in alternate rounds: %.2f ms (%.1f x); on a board's wire (320,000 baud in the debug "
              "mode, 115,200 for the board status): %.0f bytes, %.1f ms\n",
              pass, Counter(r, "BM_SfpEyeMenuPass", "transactions/pass"), bare, bare > 0 ? pass / bare : 0.0,
              Counter(r, "BM_SfpEyeMenuPass", "wire_bytes/pass"), Counter(r, "BM_SfpEyeMenuPass", "wire_ms/pass"));
});

}  // namespace
