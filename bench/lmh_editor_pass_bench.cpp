// One refresh pass of the TULP 4F2S board's LMH editor (Tulp_LmhEyeMenu) on module 0's
// simulated board, its PIC in the debug mode at 320000 baud: the four LMH devices' page
// selects and status reads (eye opening, vertical range, lock, rate, cable length), the
// receive FIFO check, the column of values and the module's four channel counters. The
// editor runs once with 1 pass and once with 33; the difference over 32 is a pass. Beside
// it, in alternate rounds, as many bare LMH register reads (Tulp_LMH_SPI_Rd) as the pass
// sent commands; and what a pass costs on a board's serial wire at 320,000 baud, both
// set against the editor's 10 ms poll. The keys come without waiting (the poll's sleep
// costs nothing here); the program's clock is the real one; the screen is headless.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/tq27m_tables.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/lmh_access.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "sdi_io/tulp_chip_editors.h"
#include "sdi_wire.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kLmbPasses = 33;
constexpr int kLmbPollMs = 10;

// No key for the given number of passes, then "q".
class LmbQuitAfterPasses final : public plat::KeySource {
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

LmbQuitAfterPasses* InstallLmbUnit(sim::SdiPic*& pic) {
  ResetProgramState();
  auto owned = std::make_unique<LmbQuitAfterPasses>();
  LmbQuitAfterPasses* keys = owned.get();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(owned), std::make_unique<plat::RealClock>());
  sim::Scenario s;
  std::string error;
  if (!s.ParseText("sdi.types = 0:03\nsdi.state.debug_fast = 0x01\n", "bench", error)) return nullptr;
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

// The LMH commands (ESC 0x20 writes, ESC 0x21 reads) the PIC heard since the last call.
long LmbCommands(sim::SdiPic& pic) {
  const std::vector<uint8_t>& heard = pic.Received(0);
  long n = 0;
  for (size_t i = 0; i + 1 < heard.size();) {
    if (heard[i] != 0x1B) {
      ++i;
    } else if (heard[i + 1] == 0x20 || heard[i + 1] == 0x21) {
      ++n;
      i += heard[i + 1] == 0x20 ? 5 : 4;
    } else {
      i += 2;
    }
  }
  pic.ClearReceived();
  return n;
}

void LmbEditor(LmbQuitAfterPasses& keys, int passes) {
  keys.Arm(passes);
  Tulp_LmhEyeMenu();
}

void BM_LmhEditorPass(benchmark::State& state) {
  sim::SdiPic* pic = nullptr;
  LmbQuitAfterPasses* keys = InstallLmbUnit(pic);
  if (!keys) {
    state.SkipWithError("the bench's scenario was refused");
    return;
  }
  const int extra = kLmbPasses - 1;
  LmbCommands(*pic);
  const SdiWire w0 = SdiWireNow();
  LmbEditor(*keys, kLmbPasses);
  const long c33 = LmbCommands(*pic);
  const SdiWire w1 = SdiWireNow();
  LmbEditor(*keys, 1);
  const long commands = c33 - LmbCommands(*pic);
  const SdiWire wire = (w1 - w0) - (SdiWireNow() - w1);
  Alternate(
      state,
      [&] {
        const double t1 = TimedSeconds([&] { LmbEditor(*keys, 1); });
        const double t33 = TimedSeconds([&] { LmbEditor(*keys, kLmbPasses); });
        pic->ClearReceived();
        return t33 - t1;
      },
      [&] {
        const double t = TimedSeconds([&] {
          int value = 0;
          for (long k = 0; k < commands; ++k) Tulp_LMH_SPI_Rd(1, 0x27, value);
        });
        pic->ClearReceived();
        return t;
      });
  state.counters["commands/pass"] = double(commands) / extra;
  state.counters["wire_bytes/pass"] = double(wire.bytes) / extra;
  state.counters["wire_ms/pass"] = wire.seconds * 1e3 / extra;
  sim::Uninstall();
}

BENCHMARK(BM_LmhEditorPass)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool lmhEditorFigureAdded = AddFigure([](const Results& r) {
  if (!Ran(r, "BM_LmhEditorPass")) return;
  const int extra = kLmbPasses - 1;
  const double pass = NsPerIteration(r, "BM_LmhEditorPass") / 1e6 / extra,
               bare = ReferenceNs(r, "BM_LmhEditorPass") / 1e6 / extra;
  const double wireMs = Counter(r, "BM_LmhEditorPass", "wire_ms/pass");
  std::printf("Tulp_LmhEyeMenu refresh pass: %.2f ms simulated, %.0f LMH commands; as many bare LMH register "
              "reads, in alternate rounds: %.2f ms (%.1f x); on a board's wire at 320,000 baud: %.0f bytes, "
              "%.1f ms; beside the %d ms poll: %.0f %% simulated, %.0f %% on the wire\n",
              pass, Counter(r, "BM_LmhEditorPass", "commands/pass"), bare, bare > 0 ? pass / bare : 0.0,
              Counter(r, "BM_LmhEditorPass", "wire_bytes/pass"), wireMs, kLmbPollMs, pass / kLmbPollMs * 100,
              wireMs / kLmbPollMs * 100);
});

}  // namespace
