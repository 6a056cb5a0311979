// The eye scans of the GS and LMH boards on the simulated host-board SDTI link, the PIC
// in its debug mode at 320000 baud: a whole GS scan (4,032 counts in one block) and an
// LMH eye scan (16 blocks of 512 bytes), each beside as many simple register reads of
// the same road (the host mailbox) as the scan received reply bytes, in alternate
// rounds, and beside the time the scan's bytes take on a board's serial wire at the
// debug mode's 320,000 baud (what a scan costs on a real board). The program's clock is
// the real one; the screen is headless.
#include <cstdio>
#include <memory>
#include <string>

#include "access/sx_road.h"
#include "settings/global_vars.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "pic/gs_eye.h"
#include "pic/lmh_setup.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "sdi_wire.h"
#include "sim/scenario.h"
#include "sim/sdi_boards.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kEyeSx = 0x0001;         // the host board's SDTI link (Tulp channel 2)
constexpr int kEyeTulpCh = 2;
constexpr int32_t kEyeRefOffset = 0x2E01C;  // the SDTI UART's receive status
constexpr long kGsReplyBytes = 4032 + 4, kLmhReplyBytes = 16 * 512;

// A unit whose SDTI link leads to a board of the type, in its debug mode at 320000 baud.
bool InstallEyeUnit(int type) {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  sim::Scenario s;
  std::string error;
  if (!s.ParseText("sdi.state.debug_fast = 0x100\nsdi.type = " + std::to_string(type) + "\n", "bench", error))
    return false;
  UseSimulatedUnit(std::make_unique<sim::Unit>(s));
  G.gPcieBase = sim::MapWindow();
  G.gEnQ3M = 3;
  G.gPath1Avail = 1;
  G.gFpgaHbufBase = int(0xFF200000u);
  G.gTulpCh = kEyeTulpCh;
  Zulp_ComIni(kEyeSx, kSdiDebugBaud);
  return true;
}

// Each scan says whether it measured: the default eyes of the simulated chips have counts
// at their edges and none in the middle.
bool GsScan() {
  EyeMap map;
  Zulp_GS_EyeScan(kEyeSx, 1, map);
  return map(0, 0) != kEyeUnmeasured && map(0, 0) > 0 && map(32, 0) == 0;
}

bool LmhScan() {
  EomMap map;
  Tulp_LMH_EyeScan(2, 4, 0x80, map);
  return map(0, 0) > 0 && map(32, 32) == 0;
}

// Scans and as many simple reads of the road as a scan receives reply bytes, in
// alternate rounds on one unit; and what one scan put on the serial line.
template <class Op>
void EyeScanRun(benchmark::State& state, int type, long replyBytes, Op op) {
  if (!InstallEyeUnit(type)) return state.SkipWithError("the scenario was refused");
  bool measured = true;
  const SdiWire wire = SdiWireOf([&] { measured = op(); });
  const SxRoad* road = SxRoadOf(kEyeSx);
  int32_t v = 0;
  Alternate(
      state, [&] { measured = op() && measured; },
      [&] {
        for (long i = 0; i < replyBytes; ++i) {
          road->rd32(kEyeSx, kEyeRefOffset, v);
          benchmark::DoNotOptimize(v);
        }
      });
  state.counters["wire_bytes"] = double(wire.bytes);
  state.counters["wire_ms"] = wire.seconds * 1e3;
  state.counters["wire_baud"] = wire.Baud();
  sim::Uninstall();
  if (!measured) state.SkipWithError("a scan did not measure the eye");
}

void BM_GsEyeScan(benchmark::State& state) { EyeScanRun(state, 2, kGsReplyBytes, GsScan); }
void BM_LmhEyeScan(benchmark::State& state) { EyeScanRun(state, 3, kLmhReplyBytes, LmhScan); }
BENCHMARK(BM_GsEyeScan)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LmhEyeScan)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool gsLmhEyeFigureAdded = AddFigure([](const Results& r) {
  struct Scan {
    const char* what;
    const char* op;
    long bytes;
  } scans[] = {{"Zulp_GS_EyeScan (4,032 counts)", "BM_GsEyeScan", kGsReplyBytes},
               {"Tulp_LMH_EyeScan (16 blocks)", "BM_LmhEyeScan", kLmhReplyBytes}};
  for (const Scan& p : scans) {
    if (!Ran(r, p.op)) continue;
    const double op = NsPerIteration(r, p.op) / 1e6, ref = ReferenceNs(r, p.op) / 1e6;
    std::printf("%s: %.1f ms simulated; %ld simple register reads of the road, one per reply byte, in alternate "
                "rounds: %.1f ms (%.1f x); %s\n",
                p.what, op, p.bytes, ref, ref > 0 ? op / ref : 0.0,
                SdiWireText(Counter(r, p.op, "wire_bytes"), Counter(r, p.op, "wire_ms"), Counter(r, p.op, "wire_baud"))
                    .c_str());
  }
});

}  // namespace
