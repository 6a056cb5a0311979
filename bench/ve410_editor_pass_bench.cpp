// One refresh pass of the TULP 2S board's VE410 editor (Tulp_Ve410EyeMenu) on module 0's
// simulated board, its PIC in the debug mode at 320000 baud: the four retimer channels
// selected and read through the PIC's I2C bridge (eye opening, status and CTLE, EOM
// range), the column of values and the module's four channel counters. The editor runs
// once with 1 pass and once with 33; the difference over 32 is a pass. Beside it, in
// alternate rounds, as many bare bridged reads of one retimer register (BridgeI2cRd);
// and what a pass costs on a board's serial wire at 320,000 baud, both set against the
// editor's 10 ms poll. The keys come without waiting (the poll's sleep costs nothing
// here); the program's clock is the real one; the screen is headless.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "access/codec_mbx.h"
#include "access/tq27m_tables.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/sdi_bridge.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "sdi_io/ve410_editors.h"
#include "sdi_wire.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kVeBenchPasses = 33;
constexpr int kVeBenchPollMs = 10;
constexpr int kVeBenchRetimer = 0x30;

// No key for the given number of passes, then "q".
class QuitAfterPasses final : public plat::KeySource {
 public:
  void Arm(int passes) {
    reads_ = 0;
    passes_ = passes;
  }
  plat::KeyCode Read() override { return ++reads_ > passes_ ? plat::KeyCode("q") : plat::KeyCode(); }
  bool Pending() override { return reads_ + 1 > passes_; }
  bool WaitFor(int) override { return Pending(); }
  bool IsHeld(int) override { return false; }

 private:
  int reads_ = 0, passes_ = 0;
};

QuitAfterPasses* InstallVeBenchUnit(sim::SdiPic*& pic) {
  ResetProgramState();
  auto owned = std::make_unique<QuitAfterPasses>();
  QuitAfterPasses* keys = owned.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(owned), std::make_unique<plat::RealClock>());
  sim::Scenario s;
  std::string error;
  if (!s.ParseText("sdi.types = 0:04\nsdi.state.debug_fast = 0x01\n", "bench", error)) return nullptr;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath0Avail = G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gN4mModFound = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  G.gFpgaHbufBase = int(0xFF200000u);
  TQ27m_SetGxRegMap(0);
  G.gTulpCh = 0;
  VSelCod(1);
  VSelMod(0);
  Tulp_ComIni(320000);
  pic = &sim::Active()->Find<sim::SdiIoBoards>()->Pic(0);
  return keys;
}

void VeBenchEditor(QuitAfterPasses& keys, int passes) {
  keys.Arm(passes);
  Tulp_Ve410EyeMenu();
}

void BM_Ve410EditorPass(benchmark::State& state) {
  sim::SdiPic* pic = nullptr;
  QuitAfterPasses* keys = InstallVeBenchUnit(pic);
  if (!keys) {
    state.SkipWithError("the bench's scenario was refused");
    return;
  }
  const int extra = kVeBenchPasses - 1;
  const long t0 = pic->BridgeCommands();
  const SdiWire w0 = SdiWireNow();
  VeBenchEditor(*keys, kVeBenchPasses);
  const long t1 = pic->BridgeCommands();
  const SdiWire w1 = SdiWireNow();
  VeBenchEditor(*keys, 1);
  const long transactions = (t1 - t0) - (pic->BridgeCommands() - t1);
  const SdiWire wire = (w1 - w0) - (SdiWireNow() - w1);
  const SdiI2c i2c = TulpI2c();
  std::array<int32_t, 1> data{};
  Alternate(
      state,
      [&] {
        const double t1 = TimedSeconds([&] { VeBenchEditor(*keys, 1); });
        const double t33 = TimedSeconds([&] { VeBenchEditor(*keys, kVeBenchPasses); });
        return t33 - t1;
      },
      [&] {
        return TimedSeconds([&] {
          for (long k = 0; k < transactions; ++k) BridgeI2cRd(i2c, kVeBenchRetimer, 0, 1, data);
        });
      });
  state.counters["transactions/pass"] = double(transactions) / extra;
  state.counters["wire_bytes/pass"] = double(wire.bytes) / extra;
  state.counters["wire_ms/pass"] = wire.seconds * 1e3 / extra;
  sim::Uninstall();
}

BENCHMARK(BM_Ve410EditorPass)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool ve410EditorFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_Ve410EditorPass")) return;
  const int extra = kVeBenchPasses - 1;
  const double pass = NsPerIteration(r, "BM_Ve410EditorPass") / 1e6 / extra,
               bare = ReferenceNs(r, "BM_Ve410EditorPass") / 1e6 / extra;
  const double wireMs = Counter(r, "BM_Ve410EditorPass", "wire_ms/pass");
  std::printf("Tulp_Ve410EyeMenu refresh pass: %.2f ms simulated, %.0f bridged I2C transactions; as many bare "
              "bridged register reads, in alternate rounds: %.2f ms (%.1f x); on a board's wire at 320,000 baud: "
              "%.0f bytes, %.1f ms; beside the %d ms poll: %.0f %% simulated, %.0f %% on the wire\n",
              pass, Counter(r, "BM_Ve410EditorPass", "transactions/pass"), bare, bare > 0 ? pass / bare : 0.0,
              Counter(r, "BM_Ve410EditorPass", "wire_bytes/pass"), wireMs, kVeBenchPollMs,
              pass / kVeBenchPollMs * 100, wireMs / kVeBenchPollMs * 100);
});

}  // namespace
