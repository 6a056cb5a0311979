/*
 * Joins the index and the bounds of each dimension into one message, such as "array index (0, 64)
 * outside bounds (1..512, 0..63)", and throws it.
 */
#include "base/barray.h"

void BoundsFault(int dims, const int* idx, const int* lo, const int* hi) {
  std::string at, bounds;
  for (int d = 0; d < dims; ++d) {
    if (d) at += ", ", bounds += ", ";
    at += std::to_string(idx[d]);
    bounds += std::to_string(lo[d]) + ".." + std::to_string(hi[d]);
  }
  throw std::out_of_range("array index (" + at + ") outside bounds (" + bounds + ")");
}
