// The terminal presenter on a pseudo-terminal of type xterm-256color: bytes and writes
// for one 8-character value changed on a still screen and for a full redraw, and the
// cost of a loop that prints a counter and polls the keyboard, through the terminal and
// headless in alternate rounds.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "figures.h"
#include "platform/io.h"
#include "platform/terminal_presenter.h"
#include "pseudo_terminal.h"

namespace {

plat::Screen Busy() {
  plat::Screen s;
  s.ShowCursor(false);
  for (int r = 1; r <= 25; ++r) {
    s.Locate(r, 1);
    s.SetColor(r % 16, (r / 3) % 8);
    s.Print(std::string(r == 25 ? 79 : 80, char('A' + r % 26)));
  }
  return s;
}

// Presents next(pass) on each pass to a pseudo-terminal of type xterm-256color (after
// the first screen, when there is one) and counts the bytes and writes per pass.
template <class Next>
void MeasurePresents(benchmark::State& state, const plat::Screen* first, Next next) {
  setenv("TERM", "xterm-256color", 1);
  PseudoTerminal pty;
  plat::TerminalPresenter p(pty.Slave(), pty.Slave());
  if (first) {
    p.Present(*first);
    pty.Drain();
  }
  long n = 0, bytes = 0, writes = 0;
  for (auto _ : state) {
    const plat::Screen& s = next(n++);
    const long b = p.Bytes(), w = p.Writes();
    p.Present(s);
    bytes += p.Bytes() - b;
    writes += p.Writes() - w;
    state.PauseTiming();
    pty.Drain();
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(bytes) / double(n);
  state.counters["writes"] = double(writes) / double(n);
}

void BM_TerminalOneValueChange(benchmark::State& state) {
  plat::Screen s = Busy();
  MeasurePresents(state, &s, [&s](long n) -> const plat::Screen& {
    s.Locate(12, 40);
    s.SetColor(10, 0);
    s.Print(std::string(8, char('a' + n % 26)));
    return s;
  });
}
BENCHMARK(BM_TerminalOneValueChange);

void BM_TerminalFullRedraw(benchmark::State& state) {
  const plat::Screen a = Busy();
  plat::Screen b = a;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      plat::Cell cell = b.At(r, c);
      cell.ch = uint8_t(cell.ch + 1);
      b.Put(r, c, cell);
    }
  MeasurePresents(state, nullptr, [&](long n) -> const plat::Screen& { return n % 2 ? a : b; });
}
BENCHMARK(BM_TerminalFullRedraw);

// A loop pass of a live screen: a counter printed, the keyboard polled.
constexpr int kLoopPasses = 1000;
void CounterLoop(long& n) {
  for (int i = 0; i < kLoopPasses; ++i) {
    plat::Scr().Locate(12, 40);
    plat::Scr().Print(std::to_string(n++));
    benchmark::DoNotOptimize(plat::KeyPending());
  }
}

// The console's presenter, handing each presentation on to the one chosen.
class ChosenPresenter final : public plat::Presenter {
 public:
  void Present(const plat::Screen& s) override { to->Present(s); }
  int PollPresentMs() const override { return to->PollPresentMs(); }
  plat::Presenter* to = nullptr;
};

// The loop's passes through the terminal and headless, in alternate rounds of 1000.
void BM_CounterLoopTerminal(benchmark::State& state) {
  setenv("TERM", "xterm-256color", 1);
  PseudoTerminal pty;
  plat::TerminalPresenter terminal(pty.Slave(), pty.Slave());
  plat::HeadlessPresenter headless;
  auto owned = std::make_unique<ChosenPresenter>();
  ChosenPresenter& chosen = *owned;
  plat::Install(std::move(owned), nullptr, std::make_unique<plat::RealClock>());
  long n = 0;
  Alternate(
      state,
      [&] {
        chosen.to = &terminal;
        const double t = TimedSeconds([&] { CounterLoop(n); });
        pty.Drain();
        return t;
      },
      [&] {
        chosen.to = &headless;
        CounterLoop(n);
      });
  plat::Install(std::make_unique<plat::HeadlessPresenter>(), nullptr, std::make_unique<plat::RealClock>());
}
BENCHMARK(BM_CounterLoopTerminal)->UseManualTime();

const bool terminalFigureAdded = AddFigure([](const Results& r) {
  if (Ran(r, "BM_TerminalOneValueChange"))
    std::printf("one 8-character value changed on a still screen: %.1f bytes in %.1f writes (at most 20 in 1; ideal "
                "about 15: %.2f x)\n",
                Counter(r, "BM_TerminalOneValueChange", "bytes"), Counter(r, "BM_TerminalOneValueChange", "writes"),
                Counter(r, "BM_TerminalOneValueChange", "bytes") / 15.0);
  if (Ran(r, "BM_TerminalFullRedraw"))
    std::printf("full redraw: %.0f bytes in %.1f writes (%.2f x the 2000 characters)\n",
                Counter(r, "BM_TerminalFullRedraw", "bytes"), Counter(r, "BM_TerminalFullRedraw", "writes"),
                Counter(r, "BM_TerminalFullRedraw", "bytes") / 2000.0);
  if (!Ran(r, "BM_CounterLoopTerminal")) return;
  const double t = NsPerIteration(r, "BM_CounterLoopTerminal") / kLoopPasses,
               h = ReferenceNs(r, "BM_CounterLoopTerminal") / kLoopPasses;
  if (t > 0 && h > 0)
    std::printf("counter loop pass through the terminal: %.0f ns, %.2f x headless in alternate rounds (%.0f ns)\n", t,
                t / h, h);
});

}  // namespace
