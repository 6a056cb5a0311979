#include "access/genlock_waits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "access/settings.h"
#include "access/window.h"
#include "platform/io.h"
#include "platform/screen.h"

namespace {

constexpr uint8_t kRegVcnt = 1;
constexpr uint8_t kRegStdFlags = 4;

// Every field runs at least to count 65 (262 lines, field 1 of 525i), and all its
// counts before the last are whole ones of 4 lines: from a count below 64 the wrap is at
// least (64 - count) whole counts away.
constexpr int kLastWholeCount = 64;

// One counter wait: selects register 1 once, then reads it, pausing through the clock
// before each further read; says when to give up. The keyboard is not looked at: callers
// start play and record on such a wait, so only its time bound may end it early.
class CounterPoll {
 public:
  CounterPoll() : port_(G.gGlkIoBase), start_(plat::Timer()) { PortIdxWr8(port_, kRegVcnt); }
  uint8_t Read() { return PortRd8(port_); }
  // Before a further read, when at least `counts` whole counts lie before what the wait
  // waits for: kGlkWaitDone after a pause of kGlkPollPauseUs per count (a count lasts
  // longer), so the pause never runs past the count awaited; the last pause stops at the
  // time bound.
  int Pause(int counts) {
    const double leftS = kGlkWaitLimitS - (plat::Timer() - start_);
    if (leftS <= 0) return kGlkWaitNoCounter;
    const int us = std::max(counts, 1) * kGlkPollPauseUs;
    plat::SleepUs(std::min(us, int(std::ceil(leftS * 1e6))));
    return kGlkWaitDone;
  }

 private:
  int port_;
  double start_;
};

int Count(uint8_t v) { return v & 0x7F; }
int FieldBit(uint8_t v) { return v >> 7; }

// After each frame or field step: one key read; a key, or a step that gave up, ends the
// whole wait as a key does.
bool StepEnds(int step) {
  bool key = !plat::Inkey().empty();
  return key || step != kGlkWaitDone;
}

}  // namespace

int Glk_WaitVcnt(int n, int& field) {
  CounterPoll poll;
  uint8_t v = poll.Read();
  int c = Count(v);
  if (c > n) {
    // Wait for the wrap into the next field: a count lower than the one before.
    int prev = c;
    do {
      if (int st = poll.Pause(kLastWholeCount - c); st != kGlkWaitDone) {
        field = FieldBit(v);
        return st;
      }
      prev = c;
      v = poll.Read();
      c = Count(v);
    } while (c >= prev);
  }
  while (c <= n) {
    if (int st = poll.Pause(n - c); st != kGlkWaitDone) {
      field = FieldBit(v);
      return st;
    }
    v = poll.Read();
    c = Count(v);
  }
  field = FieldBit(v);
  return kGlkWaitDone;
}

int Glk_WaitVcntFld(int f, int n) {
  int field = 0;
  int st = Glk_WaitVcnt(n, field);
  if (st == kGlkWaitDone && field != f) st = Glk_WaitVcnt(n, field);
  return st;
}

int Glk_WaitVcntAny(int n) {
  int field = 0;
  return Glk_WaitVcnt(n, field);
}

int Glk_WaitNFrm(int nFrames) {
  for (int i = 0; i < nFrames; ++i)
    if (StepEnds(Glk_WaitVcntFld(0, 10))) return -1;
  return 0;
}

int Glk_WaitNFld(int nFields) {
  for (int i = 0; i < nFields; ++i)
    if (StepEnds(Glk_WaitVcntAny(10))) return -1;
  return 0;
}

int Glk_WaitNFrmDot(int nFrames) {
  for (int i = 1; i <= nFrames; ++i) {
    plat::SleepFixed(1);
    if (StepEnds(Glk_WaitVcntFld(0, 10))) return -1;
    if (i % 24 == 0) plat::Scr().Print(".");
  }
  return 0;
}

void Glk_RdStd() {
  PortIdxWr8(G.gGlkIoBase, kRegStdFlags);
  uint8_t flags = PortRd8(G.gGlkIoBase);
  G.g50Hz = flags & 1;
  G.gn1125 = (flags >> 2) & 1;
  G.gHdGl = (flags >> 5) & 1;
  G.gHdMd = (flags & 0x40) ? 0 : 1;
  G.gStd = G.gHdMd * 8 + G.gn1125 * 2 + G.g50Hz;
}
