// A FIFO of at most N bytes held in the object itself, as a UART's receive FIFO is:
// the unit has dozens of UARTs and builds them all at every start, so they take no
// memory of their own until bytes flow. Pushing onto a full FIFO drops the byte (the
// UARTs check first, to flag the overflow).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace sim {

template <int N>
class ByteFifo {
  static_assert(N > 0 && N < 256);

 public:
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void push_back(uint8_t b) {
    if (count_ == N) return;
    bytes_[size_t((head_ + count_) % N)] = b;
    ++count_;
  }
  // The oldest byte (0 when empty).
  uint8_t front() const { return count_ ? bytes_[head_] : 0; }
  void pop_front() {
    if (count_ == 0) return;
    head_ = uint8_t((head_ + 1) % N);
    --count_;
  }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<uint8_t, N> bytes_;
  uint8_t head_ = 0, count_ = 0;
};

}  // namespace sim
