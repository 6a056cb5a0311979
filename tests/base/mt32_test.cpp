#include "base/mt32.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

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

// Draws taken in runs of any length, between single draws, give the same sequence: a run
// renews the state only as far as it reaches, and the next draw or run renews the rest.
TEST(Mt32Test, RunsOfDrawsGiveTheSameSequence) {
  for (uint32_t seed : {0u, 5489u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    Mt32 mine(seed);
    std::mt19937 theirs(seed);
    int at = 0;
    for (size_t run : {1024u, 1u, 0u, 623u, 5u, 624u, 1300u, 2u}) {
      std::vector<uint32_t> drawn;
      mine.Draw(run, [&](uint32_t d) { drawn.push_back(d); });
      ASSERT_EQ(drawn.size(), run);
      for (uint32_t d : drawn) ASSERT_EQ(d, uint32_t(theirs())) << "draw " << at++;
      ASSERT_EQ(mine.Next(), uint32_t(theirs())) << "draw " << at++;
    }
  }
}

}  // namespace
