#include "platform/random.h"

#include <chrono>
#include <unistd.h>

#include "platform/state_reset.h"

namespace plat {

namespace {
uint64_t gState = 0x853C49E6748FEA9BULL;

// splitmix64: small, fast and the same on every platform.
uint64_t Next() {
  uint64_t z = (gState += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
}  // namespace

void Randomize(int64_t seed) { gState = static_cast<uint64_t>(seed) ^ 0x853C49E6748FEA9BULL; }

namespace {
// Test patterns repeat from run to run unless a routine reseeds.
void ResetRandom() { Randomize(0); }
Q3M_STATE_RESET(ResetRandom);
}  // namespace

void RandomizeUnseeded() {
  auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  Randomize(static_cast<int64_t>(t) ^ (int64_t(getpid()) << 32));
}

double Rnd() { return double(Next() >> 11) * 0x1.0p-53; }

uint32_t RndBits() { return static_cast<uint32_t>(Next() >> 32); }

}  // namespace plat
