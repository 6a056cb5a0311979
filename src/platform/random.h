// Pseudo-random numbers for test patterns. The sequence depends only on the seed, so a
// pattern written with one seed can be checked later by reseeding.
#pragma once
#include <cstdint>

namespace plat {

// Reseeds; any value, negative ones included.
void Randomize(int64_t seed);
// Reseeds from the time and the process, for draws that need not repeat.
void RandomizeUnseeded();
// The next number in [0, 1).
double Rnd();
// The next 32 random bits.
uint32_t RndBits();

}  // namespace plat
