// The read-back of the TULP GS register editor (Tulp_GsEditMenu, key "S") on the
// simulated board of codec module 0 on Tulp channel 0 (the PGM UART of the module, reached
// through the codec-board mailbox), its PIC in the debug mode at 320,000 baud: a reference
// set of 256 registers read from unit 1 (256 GS command words) and written to
// "ReadBack.dat". The editor runs once with "S" and once without; the difference is the
// read-back. Beside it, in alternate rounds, 256 bare GS reads of the same road
// (Tulp_GS_SPI_Cmd with the trace off); besides, the read-back's waits on the program's
// clock (the serial layer's 10 ms check pause after each command word in the editor's
// trace mode) and the time its bytes take on a board's serial wire. The clock is a
// virtual one; the screen is headless; the program folder is a scratch folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/tq27m_tables.h"
#include "bench_folder.h"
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

constexpr int kRbEntries = 256;

// "S" (when asked) and then "q"; every key is there at once.
class ReadBackKeys final : public plat::KeySource {
 public:
  void Arm(bool readBack) {
    keys_ = readBack ? std::vector<std::string>{"S", "q"} : std::vector<std::string>{"q"};
    next_ = 0;
  }
  plat::KeyCode Read() override { return next_ < keys_.size() ? keys_[next_++] : plat::KeyCode("q"); }
  bool Pending() override { return true; }
  bool WaitFor(int) override { return true; }
  bool IsHeld(int) override { return false; }

 private:
  std::vector<std::string> keys_;
  size_t next_ = 0;
};

struct RbUnit {
  ReadBackKeys* keys = nullptr;
  plat::VirtualClock* clock = nullptr;
  sim::SdiPic* pic = nullptr;
};

RbUnit InstallRbUnit() {
  ResetProgramState();
  RbUnit u;
  auto keys = std::make_unique<ReadBackKeys>();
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
  const std::filesystem::path folder = std::filesystem::current_path();
  plat::SetExePath(folder.string());
  std::filesystem::create_directories(folder / "PIC");
  std::ofstream(folder / "PIC" / G.gPicListFin) << "T05R01C10L03_0123\r\n";
  {
    std::ofstream set(folder / "GS121xx.dat");
    set << "#GS12141\r\n";
    for (int i = 0; i < kRbEntries; ++i) set << "<REG name=\"R" << i << "\" addr=\"" << std::hex << i << "\" data=\"0\" />\r\n";
  }
  Zulp_ComIni(0x0000, kSdiAppBaud);
  G.gTulpCh = 0;
  VSelCod(1);
  VSelMod(0);
  u.pic = &sim::Active()->Find<sim::SdiIoBoards>()->Pic(0);
  // The chips numbered, as the editor's reset sequence leaves them.
  u.pic->Gs().Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0x40, 0x00});
  for (uint8_t unit = 1; unit <= 4; ++unit) u.pic->Gs().Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0, unit});
  return u;
}

double RbEditor(RbUnit& u, bool readBack) {
  u.keys->Arm(readBack);
  const double t0 = u.clock->Seconds();
  int unit = 1;
  Tulp_GsEditMenu(unit);
  return u.clock->Seconds() - t0;
}

void BM_TulpGsReadBack(benchmark::State& state) {
  BenchFolder folder;
  RbUnit u = InstallRbUnit();
  RbEditor(u, false);  // the PIC in the debug mode from here on
  const long n0 = u.pic->Gs().Words();
  const SdiWire w0 = SdiWireNow();
  const double cS = RbEditor(u, true);
  const long n1 = u.pic->Gs().Words();
  const SdiWire w1 = SdiWireNow();
  const double cQ = RbEditor(u, false);
  const long words = (n1 - n0) - (u.pic->Gs().Words() - n1);
  const SdiWire wire = (w1 - w0) - (SdiWireNow() - w1);
  Alternate(
      state,
      [&] {
        const double tQ = TimedSeconds([&] { RbEditor(u, false); });
        const double tS = TimedSeconds([&] { RbEditor(u, true); });
        return tS - tQ;
      },
      [&] {
        G.gGsSpiTrace = 0;
        return TimedSeconds([&] {
          int value = 0;
          for (long k = 0; k < words; ++k) Tulp_GS_SPI_Cmd(1, 0, 1, int(k & 0xFF), 0, value);
        });
      });
  if (words < kRbEntries) state.SkipWithError("the read-back read fewer registers than the set holds");
  state.counters["words"] = double(words);
  state.counters["clock_ms"] = (cS - cQ) * 1e3;
  state.counters["wire_bytes"] = double(wire.bytes);
  state.counters["wire_ms"] = wire.seconds * 1e3;
  state.counters["wire_baud"] = wire.Baud();
  sim::Uninstall();
}

BENCHMARK(BM_TulpGsReadBack)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool tulpReadBackFigureAdded = AddFigure([](const Results& r) {
  const char* const name = "BM_TulpGsReadBack";
  if (!Ran(r, name)) return;
  const double ms = NsPerIteration(r, name) / 1e6, bare = ReferenceNs(r, name) / 1e6;
  std::printf("Tulp_GsEditMenu read-back of 256 registers into ReadBack.dat: %.3f ms simulated, %.0f GS command "
              "word(s); as many bare command words, in alternate rounds: %.3f ms (%.1f x); its waits on the program's "
              "clock %.1f ms; %s\n",
              ms, Counter(r, name, "words"), bare, bare > 0 ? ms / bare : 0.0, Counter(r, name, "clock_ms"),
              SdiWireText(Counter(r, name, "wire_bytes"), Counter(r, name, "wire_ms"), Counter(r, name, "wire_baud"))
                  .c_str());
});

}  // namespace
