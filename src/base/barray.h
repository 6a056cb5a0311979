// Arrays with inclusive bounds lo..hi in each dimension, the shape in which the shared
// settings and the work buffers are declared ("0..7", "1..512, 0..63").
//
//   BArr<int> a;   a.Dim(0, 7);            a(5) = 1;     a.Hi() == 7
//   BArr2<int> m;  m.Dim(1, 512, 0, 63);   m(1, 63) = 2; m.Lo(2) == 0
//
// Elements are stored with the first index varying slowest. Before Dim an array has no
// elements (Lo 0, Hi -1 in every dimension). An index outside the bounds is a program
// fault: it throws std::out_of_range naming the index and the bounds, and never touches
// memory outside the elements.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/fresh_memory.h"

// The elements of an array of numbers, zero from the start: large blocks are fresh pages
// that cost nothing until they are used. Several megabytes of settings arrays are
// dimensioned at every start and mostly never touched.
template <class T>
class ZeroedElements {
  static_assert(std::is_arithmetic_v<T>);

 public:
  ZeroedElements() = default;
  ZeroedElements(const ZeroedElements& o) { CopyFrom(o); }
  ZeroedElements& operator=(const ZeroedElements& o) {
    if (this != &o) CopyFrom(o);
    return *this;
  }
  ZeroedElements(ZeroedElements&& o) noexcept : p_(o.p_), n_(o.n_) { o.p_ = nullptr, o.n_ = 0; }
  ZeroedElements& operator=(ZeroedElements&& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    return *this;
  }
  ~ZeroedElements() { plat::FreeZeroed(p_, n_ * sizeof(T)); }

  // count elements, all 0.
  void assign(size_t count, const T&) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    T* p = count ? static_cast<T*>(plat::AllocZeroed(count * sizeof(T))) : nullptr;
    if (count && !p) throw std::bad_alloc();
    plat::FreeZeroed(p_, n_ * sizeof(T));
    p_ = p;
    n_ = count;
  }
  void clear() { assign(0, T{}); }
  void shrink_to_fit() {}
  size_t size() const { return n_; }
  T* data() { return p_; }
  const T* data() const { return p_; }
  T* begin() { return p_; }
  T* end() { return p_ + n_; }
  [[gnu::always_inline]] T& operator[](size_t i) { return p_[i]; }
  [[gnu::always_inline]] const T& operator[](size_t i) const { return p_[i]; }

 private:
  void CopyFrom(const ZeroedElements& o) {
    assign(o.n_, T{});
    if (n_) std::memcpy(p_, o.p_, n_ * sizeof(T));
  }
  T* p_ = nullptr;
  size_t n_ = 0;
};

// The elements of an array of texts or records, made on first use: tables of thousands of
// names are dimensioned at every start and most are never looked at.
template <class T>
class LazyElements {
 public:
  void assign(size_t count, const T&) {
    v_.clear();
    n_ = count;
  }
  void clear() { assign(0, T{}); }
  void shrink_to_fit() { v_.shrink_to_fit(); }
  size_t size() const { return n_; }
  T* data() { return Made().data(); }
  const T* data() const { return Made().data(); }
  T* begin() { return data(); }
  T* end() { return data() + n_; }
  T& operator[](size_t i) { return Made()[i]; }
  const T& operator[](size_t i) const { return Made()[i]; }

 private:
  std::vector<T>& Made() const {
    if (v_.size() != n_) v_.resize(n_);
    return v_;
  }
  mutable std::vector<T> v_;
  size_t n_ = 0;
};

// Throws the std::out_of_range of an index outside the bounds, naming both: one body
// for every array type, kept out of the inline index check.
[[noreturn]] void BoundsFault(int dims, const int* idx, const int* lo, const int* hi);

template <class T, int N>
class BoundedArray {
  static_assert(N >= 1 && N <= 3, "one to three dimensions");
  static_assert(!std::is_same_v<T, bool>, "use uint8_t for flags");

 public:
  BoundedArray() { std::fill_n(lo_, N, 0), std::fill_n(hi_, N, -1); }

  // Allocates lo1, hi1[, lo2, hi2[, lo3, hi3]] with every element value-initialised
  // (0, empty text). A bound pair with hi below lo gives no elements.
  template <class... B>
    requires(sizeof...(B) == 2 * N && (std::is_convertible_v<B, int> && ...))
  void Dim(B... bounds) {
    const int b[] = {static_cast<int>(bounds)...};
    size_t count = 1;
    for (int d = 0; d < N; ++d) {
      lo_[d] = b[2 * d];
      hi_[d] = b[2 * d + 1];
      count *= Extent(d);
    }
    v_.assign(count, T{});
  }

  // Back to no elements.
  void Erase() {
    v_.clear();
    v_.shrink_to_fit();
    std::fill_n(lo_, N, 0), std::fill_n(hi_, N, -1);
  }

  // Bounds of a dimension counted from 1.
  int Lo(int dim = 1) const { return lo_[Dimension(dim)]; }
  int Hi(int dim = 1) const { return hi_[Dimension(dim)]; }
  size_t Size() const { return v_.size(); }

  template <class... I>
    requires(sizeof...(I) == N && (std::is_convertible_v<I, int> && ...))
  [[gnu::always_inline]] T& operator()(I... idx) {
    const int at[N] = {static_cast<int>(idx)...};
    return v_[Offset(at)];
  }
  template <class... I>
    requires(sizeof...(I) == N && (std::is_convertible_v<I, int> && ...))
  [[gnu::always_inline]] const T& operator()(I... idx) const {
    const int at[N] = {static_cast<int>(idx)...};
    return v_[Offset(at)];
  }

  // All elements in storage order, for block copies and fills.
  T* Data() { return v_.data(); }
  const T* Data() const { return v_.data(); }
  void Fill(const T& value) { std::fill(v_.begin(), v_.end(), value); }

 private:
  // The index checks and the offset are written over plain arrays and forced inline:
  // every element access of the settings and work buffers goes through them, and the
  // unoptimised builds would otherwise make a dozen calls of each.
  [[gnu::always_inline]] size_t Extent(int d) const { return hi_[d] < lo_[d] ? 0 : size_t(hi_[d] - lo_[d]) + 1; }

  [[gnu::always_inline]] size_t Offset(const int (&idx)[N]) const {
    size_t off = 0;
    for (int d = 0; d < N; ++d) {
      const int i = idx[d];
      if (i < lo_[d] || i > hi_[d]) Fault(idx);
      off = off * Extent(d) + size_t(i - lo_[d]);
    }
    return off;
  }

  // A dimension counted from 1, as an index of the bounds; one outside 1..N throws as
  // an index outside the bounds does.
  static size_t Dimension(int dim) {
    if (dim < 1 || dim > N) throw std::out_of_range("no dimension " + std::to_string(dim));
    return size_t(dim - 1);
  }

  [[noreturn]] void Fault(const int (&idx)[N]) const { BoundsFault(N, idx, lo_, hi_); }

  int lo_[N], hi_[N];
  std::conditional_t<std::is_arithmetic_v<T>, ZeroedElements<T>, LazyElements<T>> v_;
};

template <class T>
using BArr = BoundedArray<T, 1>;
template <class T>
using BArr2 = BoundedArray<T, 2>;
template <class T>
using BArr3 = BoundedArray<T, 3>;
