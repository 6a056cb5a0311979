// The codec modules' video path screens on the simulated unit: the whole-picture fill of
// the video buffer menu at 1080i (120 x 68 macroblocks of 1024 bytes, 8,355,840 bytes)
// in MB/s beside (in alternate rounds) the same bytes sent as bare block writes to the
// data port, and one pass of the status monitor over the 32 channels of eight modules
// beside the 50 ms it sleeps after each pass. The program's clock is the real one, as
// with "/SIM" (the monitor's pass runs on a virtual clock, whose sleep an Esc typed
// ahead cuts short); the screen is headless.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "codec_base/vidbuf_menu.h"
#include "codec_base/video_status_monitor.h"
#include "entry/program_state.h"
#include "entry/sim_unit.h"
#include "figures.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

namespace {

constexpr int kVbCols = 120, kVbRows = 68, kVbBlockBytes = 1024;
constexpr double kVbPictureBytes = double(kVbCols) * kVbRows * kVbBlockBytes;
constexpr int kMonitorSleepMs = 50;

plat::ScriptedKeys* VbInstallUnit(bool scriptedKeys) {
  ResetProgramState();
  plat::ScriptedKeys* keys = nullptr;
  if (scriptedKeys) {
    auto clock = std::make_unique<plat::VirtualClock>();
    auto k = std::make_unique<plat::ScriptedKeys>(*clock);
    keys = k.get();
    plat::Install(std::make_unique<plat::HeadlessPresenter>(), std::move(k), std::move(clock));
  } else {
    plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  }
  UseSimulatedUnit(std::make_unique<sim::Unit>(sim::Scenario()));
  G.gPcieBase = sim::MapWindow();
  G.gModAct = 0xFF;
  G.gModMax = 7;
  G.gEnN4M = 1;
  G.gNmmBrdCache = G.gNmmPageCache = -1;
  VSelCod(1);
  VSelMod(0);
  return keys;
}

// Fills, and the same bytes in blocks of 256 (the most one request carries) with nothing
// between, in alternate rounds on one unit.
void BM_VidBufFillPicture(benchmark::State& state) {
  VbInstallUnit(false);
  std::array<int32_t, 256> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = int32_t(i & 0xFF);
  Alternate(
      state, [] { Tq27n_FillVidBuf(0, kVbCols, 0, kVbRows, 0); },
      [&] {
        for (int n = 0; n < kVbCols * kVbRows * kVbBlockBytes / 256; ++n) VWrBlk(0x2234, 2, 256, 0, bytes);
      });
  sim::Uninstall();
}
BENCHMARK(BM_VidBufFillPicture)->Unit(benchmark::kMillisecond)->UseManualTime();

// One compact pass: the Esc typed ahead ends the sleep after it and the monitor.
void BM_VidStatMonPass(benchmark::State& state) {
  plat::ScriptedKeys* keys = VbInstallUnit(true);
  for (auto _ : state) {
    keys->Push(plat::KeyCode("\x1B"));
    int first = 0, mode = kVidMonCompact, retries = 0;
    plat::KeyCode key;
    Tq27n_VidStatMon("bench", first, mode, retries, key);
  }
  sim::Uninstall();
}
BENCHMARK(BM_VidStatMonPass)->Unit(benchmark::kMillisecond);

const bool videoBufferFigureAdded = AddFigure([](const Results& r) {
  const double fillNs = NsPerIteration(r, "BM_VidBufFillPicture"), bareNs = ReferenceNs(r, "BM_VidBufFillPicture");
  if (fillNs > 0 && bareNs > 0) {
    const double fill = kVbPictureBytes / 1e6 / (fillNs / 1e9), bare = kVbPictureBytes / 1e6 / (bareNs / 1e9);
    std::printf("video buffer fill of a 1080i picture (8,355,840 bytes): %.2f MB/s, %.0f %% of bare block writes "
                "in alternate rounds (%.2f MB/s)\n",
                fill, 100 * fill / bare, bare);
  }
  const double pass = NsPerIteration(r, "BM_VidStatMonPass");
  if (pass > 0)
    std::printf("video status monitor pass over 32 channels: %.2f ms beside its %d ms sleep\n", pass / 1e6,
                kMonitorSleepMs);
});

}  // namespace
