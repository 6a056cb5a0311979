// The waveform table of the audio player test: one period of a sine or square wave as
// 24-bit sample values, read in a circle by WaveTblNext. One table for the whole program;
// its read index lives on from one table to the next, so a new table of the same length
// continues the wave where the last one stopped.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// Full scale of a 24-bit sample.
inline constexpr double kWaveHigh = 8388607.0;
inline constexpr double kWaveLow = -8388608.0;

// A zeroed table of n values in place of the old one; false when it cannot be had.
bool WaveTblAlloc(uint32_t n, double phase);
void WaveTblFree();
void WaveTblRewind();
// The value at the read index, which then moves on (back to 0 at the end); 0.0 and no
// move without a table.
double WaveTblNext();
// Uncalled companions: one step on, the end reached, the value at the index.
void WaveTblStep();
bool WaveTblAtEnd();
double WaveTblPeek();

// sin(2 i pi / n + phase) x full scale, for i = 0 to n - 1.
bool GenSineTbl(uint32_t n, double phase);
// Full scale high for i up to nearest(n / 2 - 1), low from nearest(n / 2) on (nearest:
// ties to even; an odd n has one more low value).
bool GenSquareTbl(uint32_t n, double phase);

// A table of nearest(48000 / hz) values ("Sine", anything else square), count in
// samples[0] and count values from the read index at samples[offset + 1] on, each
// rounded to the nearest integer (ties to even); the table is freed afterwards. False
// when no table could be had or the samples do not fit.
bool GenWaveTbl(std::span<int32_t> samples, int offset, double hz, int count, const std::string& wave);
