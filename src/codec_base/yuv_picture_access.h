// Reading the picture arrays for the viewers: a sample outside the arrays reads as the
// blanking level, so that no size or position reaches past them.
#pragma once
#include <cstdint>

#include "base/barray.h"

inline constexpr int kLumaBlank = 64, kChromaBlank = 512;

inline int YuvSample(const BArr2<int16_t>& a, int line, int index, int blank) {
  if (line < a.Lo(1) || line > a.Hi(1) || index < a.Lo(2) || index > a.Hi(2)) return blank;
  return a(line, index);
}

// One line of an array, read as YuvSample reads it, without looking up the line again
// for every sample.
class YuvRow {
 public:
  YuvRow(const BArr2<int16_t>& a, int line, int blank) : blank_(blank) {
    if (line >= a.Lo(1) && line <= a.Hi(1) && a.Hi(2) >= a.Lo(2)) {
      p_ = &a(line, a.Lo(2));
      lo_ = a.Lo(2), hi_ = a.Hi(2);
    }
  }
  int operator[](int index) const { return index >= lo_ && index <= hi_ ? p_[index - lo_] : blank_; }

 private:
  const int16_t* p_ = nullptr;
  int lo_ = 0, hi_ = -1, blank_;
};
