// What presenting a graphics screen on a terminal costs: a one-line change of a 640 x 480
// waveform screen against a full redraw, in bytes sent and time, as half blocks in an
// 80 x 25 terminal and as sixel in a 100 x 40 terminal of 10 x 20 pixel cells.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/screen.h"
#include "platform/terminal_picture.h"
#include "platform/terminal_sixel.h"

namespace {

// A live waveform screen: frames, a gradient and three curves.
void Waveforms(plat::Screen& s) {
  s.OpenGraphics(640, 480);
  for (int k = 0; k < 3; ++k) {
    s.Box(5, 16 + 160 * k, 518, 145 + 160 * k, 1);
    int last = 80;
    for (int i = 1; i < 512; ++i) {
      const int y = 80 - int(std::lround(50 * std::sin((i + 20 * k) / 30.0)));
      s.Line(i + 5, 160 * k + last, i + 6, 160 * k + y, 15);
      last = y;
    }
  }
  s.Box(524, 16, 639, 465, 4);
  s.Locate(3, 67);
  s.Print("Picture:");
}

// One line of the screen drawn again in another colour each time.
void ChangeOneLine(plat::Screen& s, int64_t n) { s.Line(6, 240, 517, 240, n % 2 ? 14 : 10); }

template <typename Present>
void Run(benchmark::State& state, bool full, Present present) {
  plat::Screen s;
  Waveforms(s);
  std::string out;
  present(s, false, out);
  int64_t n = 0, bytes = 0;
  for (auto _ : state) {
    ChangeOneLine(s, ++n);
    out.clear();
    present(s, full, out);
    bytes += int64_t(out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

void BM_HalfBlockOneLineChange(benchmark::State& state) {
  plat::HalfBlockPicture hb;
  Run(state, false, [&](const plat::Screen& s, bool full, std::string& out) {
    if (full) hb.Forget();
    hb.Draw(s, 25, 80, out);
  });
}

void BM_HalfBlockFullRedraw(benchmark::State& state) {
  plat::HalfBlockPicture hb;
  Run(state, true, [&](const plat::Screen& s, bool full, std::string& out) {
    if (full) hb.Forget();
    hb.Draw(s, 25, 80, out);
  });
}

const plat::TerminalArea kSixelTerminal{40, 100, 1000, 800};

void BM_SixelOneLineChange(benchmark::State& state) {
  plat::SixelPicture six;
  Run(state, false, [&](const plat::Screen& s, bool full, std::string& out) {
    if (full) six.Forget();
    six.Draw(s, kSixelTerminal, out);
  });
}

void BM_SixelFullRedraw(benchmark::State& state) {
  plat::SixelPicture six;
  Run(state, true, [&](const plat::Screen& s, bool full, std::string& out) {
    if (full) six.Forget();
    six.Draw(s, kSixelTerminal, out);
  });
}

}  // namespace

BENCHMARK(BM_HalfBlockOneLineChange);
BENCHMARK(BM_HalfBlockFullRedraw);
BENCHMARK(BM_SixelOneLineChange);
BENCHMARK(BM_SixelFullRedraw);
