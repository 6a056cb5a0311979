// The picture viewers of the low-resolution picture menu against the 20 ms loop of the
// waveform viewers: a redraw of a 960 x 540 picture in the picture window, beside (in
// alternate rounds) the bare rows of pixels put into the window; and one pass of the
// zoomed waveform viewer at zoom 16 (the interpolation of 512 points of each curve and
// their drawing), beside the bare drawing of the three curves. The screen is headless.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "codec_base/yuv_viewers.h"
#include "entry/program_state.h"
#include "figures.h"
#include "platform/io.h"
#include "settings/global_vars.h"

namespace {

constexpr int kYuvBenchPix = 960, kYuvBenchLines = 540, kYuvBenchLoopMs = 20;

void InstallYuvBench() {
  ResetProgramState();
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
  G.gLrFmt = 0x770220;  // 960 x 540
  for (int r = 0; r < kYuvBenchLines; ++r) {
    for (int x = 0; x < kYuvBenchPix; ++x) G.gLrPic0(r, x) = int16_t(64 + (x * 3 + r) % 876);
    for (int c = 0; c < kYuvBenchPix / 2; ++c) {
      G.gLrPic1(r, c) = int16_t(64 + (c * 5 + r) % 896);
      G.gLrPic2(r, c) = int16_t(960 - (c * 7 + r) % 896);
    }
  }
}

void BM_MatYuvRedraw960x540(benchmark::State& state) {
  InstallYuvBench();
  int lines = kYuvBenchLines, pix = kYuvBenchPix;
  std::string title = "00-1C000000", mode(1, kMatYuvOpen);
  Display_MatYuv(G.gLrPic0, G.gLrPic1, G.gLrPic2, lines, pix, title, mode);
  std::vector<uint32_t> row(static_cast<size_t>(kYuvBenchPix), 0x808080);
  Alternate(
      state,
      [&] {
        mode.assign(1, kMatYuvRedraw);
        Display_MatYuv(G.gLrPic0, G.gLrPic1, G.gLrPic2, lines, pix, title, mode);
      },
      [&] {
        for (int y = 0; y < kYuvBenchLines; ++y) plat::Scr().PutRow(0, y, row.data(), kYuvBenchPix);
      });
}
BENCHMARK(BM_MatYuvRedraw960x540)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ZoomPassZoom16(benchmark::State& state) {
  InstallYuvBench();
  plat::Scr().OpenGraphics(640, 480, 8, 2);
  Alternate(
      state,
      [] {
        Pict_ZoomLine(G.gLrPic0, G.gLrPic1, G.gLrPic2, 99, 200, 512, 16, 33);
        Pict_DrawZoom(77, 240, 240, 0.413f, 0.5f, 0.5f, 15, 12, 13);
      },
      [] {
        const ZoomCurves& c = PictZoomCurves();
        for (int i = 0; i < 511; ++i) {
          plat::Scr().Line(i + 6, 400 - int(0.413f * c.y[size_t(i)]), i + 7, 400 - int(0.413f * c.y[size_t(i + 1)]), 15);
          plat::Scr().Line(i + 6, 240 - int(0.5f * c.u[size_t(i)]), i + 7, 240 - int(0.5f * c.u[size_t(i + 1)]), 12);
          plat::Scr().Line(i + 6, 240 - int(0.5f * c.v[size_t(i)]), i + 7, 240 - int(0.5f * c.v[size_t(i + 1)]), 13);
        }
      });
}
BENCHMARK(BM_ZoomPassZoom16)->Iterations(50)->Unit(benchmark::kMillisecond)->UseManualTime();

const bool yuvViewersFigureAdded = AddFigure([](const Results& r) {
  if (Ran(r, "BM_MatYuvRedraw960x540"))
    std::printf("Picture window redraw of 960 x 540: %.2f ms; its bare pixel rows, in alternate rounds: %.2f ms; "
                "the waveform viewers' loop: %d ms\n",
                NsPerIteration(r, "BM_MatYuvRedraw960x540") / 1e6, ReferenceNs(r, "BM_MatYuvRedraw960x540") / 1e6,
                kYuvBenchLoopMs);
  if (Ran(r, "BM_ZoomPassZoom16"))
    std::printf("Zoomed waveform pass at zoom 16 (interpolation and drawing): %.2f ms; its bare drawing, in "
                "alternate rounds: %.2f ms; the loop: %d ms\n",
                NsPerIteration(r, "BM_ZoomPassZoom16") / 1e6, ReferenceNs(r, "BM_ZoomPassZoom16") / 1e6,
                kYuvBenchLoopMs);
});

}  // namespace
