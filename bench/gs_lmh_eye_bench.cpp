// The eye scans of the GS and LMH boards on the simulated host-board SDTI link, the PIC in
// its debug mode at 320000 baud: a whole GS scan (4,032 counts in one block) and an LMH
// eye scan (16 blocks of 512 bytes), each beside as many simple register reads of the
// same road (the host mailbox) as the scan received reply bytes. The program's clock is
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

template <class Op>
void EyeScanRun(benchmark::State& state, int type, Op op) {
  if (!InstallEyeUnit(type)) return state.SkipWithError("the scenario was refused");
  bool measured = true;
  for (auto _ : state) measured = op() && measured;
  sim::Uninstall();
  if (!measured) state.SkipWithError("a scan did not measure the eye");
}

void EyeScanReference(benchmark::State& state, int type, long replyBytes) {
  if (!InstallEyeUnit(type)) return state.SkipWithError("the scenario was refused");
  const SxRoad* road = SxRoadOf(kEyeSx);
  int32_t v = 0;
  for (auto _ : state)
    for (long i = 0; i < replyBytes; ++i) {
      road->rd32(kEyeSx, kEyeRefOffset, v);
      benchmark::DoNotOptimize(v);
    }
  state.counters["reads"] = double(replyBytes);
  sim::Uninstall();
}

void BM_GsEyeScan(benchmark::State& state) { EyeScanRun(state, 2, GsScan); }
void BM_GsEyeScanReference(benchmark::State& state) { EyeScanReference(state, 2, kGsReplyBytes); }
void BM_LmhEyeScan(benchmark::State& state) { EyeScanRun(state, 3, LmhScan); }
void BM_LmhEyeScanReference(benchmark::State& state) { EyeScanReference(state, 3, kLmhReplyBytes); }
BENCHMARK(BM_GsEyeScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GsEyeScanReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LmhEyeScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LmhEyeScanReference)->Unit(benchmark::kMillisecond);

const bool gsLmhEyeFigureAdded = AddFigure([](const Results& r) {
  struct Pair {
    const char* what;
    const char* op;
    const char* ref;
    long bytes;
  } pairs[] = {{"Zulp_GS_EyeScan (4,032 counts)", "BM_GsEyeScan", "BM_GsEyeScanReference", kGsReplyBytes},
               {"Tulp_LMH_EyeScan (16 blocks)", "BM_LmhEyeScan", "BM_LmhEyeScanReference", kLmhReplyBytes}};
  for (const Pair& p : pairs) {
    const double op = NsPerIteration(r, p.op) / 1e6, ref = NsPerIteration(r, p.ref) / 1e6;
    std::printf("%s: %.1f ms; %ld simple register reads of the road, one per reply byte: %.1f ms (%.1f x)\n", p.what,
                op, p.bytes, ref, ref > 0 ? op / ref : 0.0);
  }
});

}  // namespace
