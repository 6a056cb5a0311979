#include "base/mt32.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The written-out generator against the library's, past two renewals of the state (the
// second round reads words the first one renewed), for seeds at both ends of the range.
TEST(Mt32Test, GivesTheLibraryGeneratorsSequence) {
  for (uint32_t seed : {0u, 1u, 5489u, 0x12345678u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    Mt32 mine(seed);
    std::mt19937 theirs(seed);
    for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(mine.Next(), uint32_t(theirs())) << "draw " << i;
  }
}

}  // namespace
