// The 32-bit Mersenne Twister, giving the same sequence as std::mt19937 from the same
// seed, written out over a plain array with every step inline. The memory patterns draw
// a fresh sequence of 1024 values for every 1 KB block they fill or check; called a draw
// at a time, the library engine was most of a pattern check's cost in the sanitized,
// lightly optimised test build.
#pragma once
#include <cstdint>

class Mt32 {
 public:
  [[gnu::always_inline]] explicit Mt32(uint32_t seed) {
    state_[0] = seed;
    for (uint32_t i = 1; i < kN; ++i) state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
  }
  [[gnu::always_inline]] uint32_t Next() {
    if (next_ == kN) Twist();
    uint32_t y = state_[next_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
  }

 private:
  static constexpr uint32_t kN = 624, kM = 397;
  // In place, in order: the last words of a round take the first ones already renewed,
  // as the generator's definition has it.
  [[gnu::always_inline]] void Twist() {
    for (uint32_t k = 0; k < kN; ++k) {
      const uint32_t y = (state_[k] & 0x80000000u) | (state_[k + 1 == kN ? 0 : k + 1] & 0x7FFFFFFFu);
      const uint32_t far = k + kM < kN ? k + kM : k + kM - kN;
      state_[k] = state_[far] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    next_ = 0;
  }
  uint32_t state_[kN];
  uint32_t next_ = kN;
};
