// Puts a new presenter of type P in place of the console's and returns it; the next
// screen is presented whole.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/io.h"

template <class P>
P& InstallPresenter() {
  auto p = std::make_unique<P>();
  P& ref = *p;
  plat::TheIo().presenter = std::move(p);
  plat::TheIo().presented = ~uint64_t(0);
  return ref;
}
