// The 32-bit Mersenne Twister, giving the same sequence as std::mt19937 from the same
// seed, written out over a plain array with every step inline. The memory patterns draw
// a fresh sequence of 1024 values for every 1 KB block they fill or check; called a draw
// at a time, the library engine was most of a pattern check's cost in the sanitized,
// lightly optimised test build.
#pragma once
#include <cstddef>
#include <cstdint>

class Mt32 {
 public:
  [[gnu::always_inline]] explicit Mt32(uint32_t seed) {
    uint32_t* s = state_;
    uint32_t prev = s[0] = seed;
    for (uint32_t i = 1; i < kN; ++i) s[i] = prev = 1812433253u * (prev ^ (prev >> 30)) + i;
  }
  [[gnu::always_inline]] uint32_t Next() {
    if (next_ == renewed_) Renew(kN);
    return Temper(state_[next_++]);
  }
  // The next count draws, in order, handed one by one to sink (a function of the draw),
  // as count calls of Next give them. A round of the state is renewed only as far as the
  // draws reach (a 1 KB pattern takes 1024 draws, 400 of the second round): each word of
  // a round takes words before it already renewed and words after it not yet renewed, so
  // renewing in order, part by part, gives the words that renewing the whole round does.
  template <class Sink>
  [[gnu::always_inline]] void Draw(size_t count, Sink&& sink) {
    while (count > 0) {
      if (next_ == kN) next_ = renewed_ = 0;
      const uint32_t stop = next_ + count < kN ? uint32_t(next_ + count) : kN;
      if (renewed_ < stop) Renew(stop);
      const uint32_t* s = state_;
      for (uint32_t k = next_; k < stop; ++k) sink(Temper(s[k]));
      count -= stop - next_;
      next_ = stop;
    }
  }

 private:
  static constexpr uint32_t kN = 624, kM = 397;
  [[gnu::always_inline]] static uint32_t Temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
  }
  // Renews the words of the round from the first not yet renewed up to stop (a new round
  // when the last one is through), in place, in order: the last words of a round take
  // the first ones already renewed, as the generator's definition has it.
  [[gnu::always_inline]] void Renew(uint32_t stop) {
    if (renewed_ == kN) next_ = renewed_ = 0;
    uint32_t* s = state_;
    uint32_t k = renewed_;
    uint32_t cur = s[k];
    for (; k < stop; ++k) {
      const uint32_t nxt = s[k + 1 == kN ? 0 : k + 1];
      const uint32_t y = (cur & 0x80000000u) | (nxt & 0x7FFFFFFFu);
      s[k] = s[k + kM < kN ? k + kM : k + kM - kN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
      cur = nxt;
    }
    renewed_ = stop;
  }
  uint32_t state_[kN];
  // The next word to draw, and the end of the words of its round renewed so far (kN
  // and kN at the start: a round is renewed before the first draw).
  uint32_t next_ = kN, renewed_ = kN;
};
