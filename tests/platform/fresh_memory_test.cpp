/*
 * Checks plat::AllocZeroed and plat::FreeZeroed: blocks from one byte to a megabyte, including
 * sizes on both sides of 4095 bytes and 16 KiB, come back all zero and writable at both ends, and
 * freeing null is accepted. Minor page faults counted with getrusage show that a 64-page block
 * touches almost no pages until it is written.
 */
#include "platform/fresh_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

// The minor faults of this process so far; the difference between two calls gives the faults taken
// in between.
long PageFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

}  // namespace

TEST(FreshMemory, BlocksOfEverySizeAreZeroAndWritableToTheirEnds) {
  for (size_t bytes : {size_t(1), size_t(4095), size_t(16 * 1024 - 1), size_t(16 * 1024), size_t(1) << 20}) {
    auto* p = static_cast<uint8_t*>(plat::AllocZeroed(bytes));
    ASSERT_NE(p, nullptr) << bytes;
    EXPECT_TRUE(std::all_of(p, p + bytes, [](uint8_t b) { return b == 0; })) << bytes;
    p[bytes - 1] = 2;
    EXPECT_EQ(p[bytes - 1], 2) << bytes;
    p[0] = 1;
    EXPECT_EQ(p[0], 1) << bytes;
    plat::FreeZeroed(p, bytes);
  }
  // A null pointer with a size is accepted and frees nothing.
  plat::FreeZeroed(nullptr, 100);  // nothing to give back
}

TEST(FreshMemory, ALargeBlockCostsNoPageUntilUsed) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE)), pages = 64;
  const long before = PageFaults();
  auto* p = static_cast<volatile uint8_t*>(plat::AllocZeroed(pages * page));
  ASSERT_NE(p, nullptr);
  const long afterAlloc = PageFaults();
  for (size_t i = 0; i < pages; ++i) p[i * page] = 1;  // each page now, once
  const long afterUse = PageFaults();
  // Fewer than 4 faults allows for a little bookkeeping while showing that the 64 pages were not
  // touched by the allocation.
  EXPECT_LT(afterAlloc - before, 4);
  EXPECT_GE(afterUse - afterAlloc, long(pages) / 2);  // the count does see the pages once they are used
  plat::FreeZeroed(const_cast<uint8_t*>(p), pages * page);
}
