/*
 * Keeps one program-wide table whose read index survives frees and new tables. The generators fill
 * one period through WaveTblAlloc, and GenWaveTbl sizes the table from 48 kHz over the frequency,
 * copies values out through WaveTblNext and frees it again.
 */
#include "audio/wave_tbl.h"

#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "platform/state_reset.h"

namespace {

struct WaveTbl {
  std::vector<double> values;
  bool held = false;
  double phase = 0.0;
  uint32_t index = 0;
};
WaveTbl gWaveTbl;
void ResetWaveTbl() { gWaveTbl = WaveTbl{}; }
Q3M_STATE_RESET(ResetWaveTbl);

// Ties to even, as the board's reference tables were made.
double NearestEven(double x) { return std::nearbyint(x); }

}  // namespace

bool WaveTblAlloc(uint32_t n, double phase) {
  // Freed first, so a failed allocation leaves no table rather than the old one.
  WaveTblFree();
  try {
    gWaveTbl.values.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  gWaveTbl.held = true;
  gWaveTbl.phase = phase;
  return true;
}

void WaveTblFree() {
  gWaveTbl.values = {};
  gWaveTbl.held = false;
}

void WaveTblRewind() { gWaveTbl.index = 0; }

double WaveTblNext() {
  if (!gWaveTbl.held || gWaveTbl.values.empty()) return 0.0;
  // A longer previous table, or WaveTblStep, can leave the index past the end, so it restarts at 0
  // before the read.
  if (gWaveTbl.index >= gWaveTbl.values.size()) gWaveTbl.index = 0;
  const double v = gWaveTbl.values[gWaveTbl.index];
  if (++gWaveTbl.index >= gWaveTbl.values.size()) gWaveTbl.index = 0;
  return v;
}

void WaveTblStep() { ++gWaveTbl.index; }

bool WaveTblAtEnd() { return gWaveTbl.index >= gWaveTbl.values.size(); }

double WaveTblPeek() {
  if (!gWaveTbl.held || gWaveTbl.index >= gWaveTbl.values.size()) return 0.0;
  return gWaveTbl.values[gWaveTbl.index];
}

bool GenSineTbl(uint32_t n, double phase) {
  if (!WaveTblAlloc(n, phase)) return false;
  for (uint32_t i = 0; i < n; ++i)
    gWaveTbl.values[i] = std::sin(2.0 * i * std::numbers::pi / n + phase) * kWaveHigh;
  return true;
}

bool GenSquareTbl(uint32_t n, double phase) {
  if (!WaveTblAlloc(n, phase)) return false;
  // For n = 4 these are 1 and 2, giving two high values and two low. The low loop runs second, so
  // an index that both loops reach ends low.
  const double lastHigh = NearestEven(n / 2.0 - 1.0), firstLow = NearestEven(n / 2.0);
  for (uint32_t i = 0; i < n && double(i) <= lastHigh; ++i) gWaveTbl.values[i] = kWaveHigh;
  for (uint32_t i = firstLow < 0 ? 0 : uint32_t(firstLow); i < n; ++i) gWaveTbl.values[i] = kWaveLow;
  return true;
}

bool GenWaveTbl(std::span<int32_t> samples, int offset, double hz, int count, const std::string& wave) {
  // The highest index written is offset + count, which must lie below the size: with size 100 and
  // offset 0, count may go up to 99.
  if (count < 0 || offset < 0 || samples.empty() || size_t(offset) + size_t(count) >= samples.size()) return false;
  // 440 Hz gives 109.09, so 109 values.
  const double length = NearestEven(48000.0 / hz);
  // A frequency that gives no whole table (0 Hz, above 96 kHz, not a number) has no wave.
  if (!(length >= 1.0 && length <= 4294967295.0)) return false;
  samples[0] = count;
  const bool built = wave == "Sine" ? GenSineTbl(uint32_t(length), 0.0) : GenSquareTbl(uint32_t(length), 0.0);
  if (!built) return false;
  for (int i = 1; i <= count; ++i) samples[size_t(offset + i)] = int32_t(NearestEven(WaveTblNext()));
  WaveTblFree();
  return true;
}
