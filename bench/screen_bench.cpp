// How fast the screen model takes a full page of text: menus redraw whole screens in
// their key loops.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/screen.h"

static void BM_FullPagePrint(benchmark::State& state) {
  plat::Screen screen;
  const std::string line(80, 'x');
  for (auto _ : state) {
    screen.Locate(1, 1);
    for (int r = 1; r <= 24; ++r) {
      screen.Locate(r, 1);
      screen.Print(line);
    }
    benchmark::DoNotOptimize(screen.At(12, 40));
  }
}
BENCHMARK(BM_FullPagePrint);
