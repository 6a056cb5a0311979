// The simulated host processor's picture memory compare.
#include "sim/host_audio.h"

#include <gtest/gtest.h>

#include "access/window.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

class HostAudioTest : public SimTest {
 protected:
  // The two burst addresses and the count go at 4, 8 and 12. Code 0xFD with 0x80 in byte 1, then
  // the doorbell, runs the compare, and byte 1 comes back as 0 when the ranges match.
  uint8_t Compare(uint32_t a, uint32_t b, uint32_t n) {
    WinWr32(4, a);
    WinWr32(8, b);
    WinWr32(12, n);
    WinWr8(0, 0xFD);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    return WinRd8(1);
  }
};

TEST_F(HostAudioTest, TheCompareCoversExactlyItsBurstsAndRefusesHugeLengths) {
  ExpectProtocolFaults({"host audio: compare of 1048577 bursts"});
  sim::PictureMemory& mem = Sim().Find<sim::HostServices>()->Hbuf();
  sim::PictureMemory::Burst b{};
  b[0] = 1;
  // Only burst 10 differs. A compare of 10 bursts from 0 and from 20 stops at bursts 9 and 29, so
  // it matches, while 11 bursts reach burst 10.
  mem.Write(10, b);
  EXPECT_EQ(Compare(0, 20, 10), 0);
  EXPECT_EQ(Compare(0, 20, 11), sim::HostAudio::kDifferent);
  EXPECT_EQ(Compare(10, 10, 5), 0);
  // One burst past the limit is refused before any compare.
  EXPECT_EQ(Compare(0, 1, sim::HostAudio::kMaxCompareBursts + 1), sim::HostAudio::kBadRequest);
}

}  // namespace
