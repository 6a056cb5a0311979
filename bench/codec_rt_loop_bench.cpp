// One pass of the double-buffer real-time loop of the module codec test menu ("Z": module
// 0 encodes, module 1 decodes) on the simulated unit, without its two genlock waits: the
// decoder's and the encoder's set-up and start through the codec board's own mailbox,
// then the two transfer controls read back for the next pass's buffers. Beside it the 20
// ms field of the 50 Hz standards, in which the pass must fit with its waits to keep up
// with every field. The program's clock is the real one, as with "/SIM"; the screen is
// headless.
#include <cstdio>
#include <memory>

#include "access/codec_mbx.h"
#include "app/n4m_detect.h"
#include "codec_base/codec_test.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr double kRtFieldNs = 20e6;

void BM_CodecRtLoopPass(benchmark::State& state) {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gNmmBrdCache = G.gNmmPageCache = -1;
  N4m_Detect();
  VSelCod(1);
  CodRtDblPass pass;
  int field = 0;
  for (auto _ : state) {
    VSelMod(1);
    CodRtDblStart(pass, field);
    CodRtDblOffsets(pass);
    field ^= 1;
  }
  sim::Uninstall();
}
BENCHMARK(BM_CodecRtLoopPass)->Unit(benchmark::kMicrosecond);

const bool codecRtFigureAdded = AddFigure([](const Results& r) {
  const double pass = NsPerIteration(r, "BM_CodecRtLoopPass");
  if (pass > 0)
    std::printf("codec real-time loop pass (encode on module 0, decode on module 1, no waits): %.3f ms, "
                "%.3f %% of the 20 ms field\n",
                pass / 1e6, 100 * pass / kRtFieldNs);
});

}  // namespace
