// The simulated memory testers of the host and storage boards' modules: calibration,
// counting while the test runs, the counters' layout and limits, and the protocol faults.
#include "sim/dimm_tester.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kBase = 0xFF200000u;

// The status word holds the calibration result in its top byte and the running count in its low 16
// bits, as 0x8A010001 and then 0x8A010002 show below.
uint32_t Status(sim::HostSpace& s) { return s.Read(kBase + 0x1014, 4); }
void Control(sim::HostSpace& s, uint8_t v) { s.Write(kBase + 0x1017, 1, v); }
// 0xC1 must come before 0xC0, because a lone 0xC0 is a protocol fault.
void StartRun(sim::HostSpace& s) {
  Control(s, 0xC1);
  Control(s, 0xC0);
}

TEST(DimmTesterTest, CalibrationEndsAtItsReadAndRunningCounts) {
  sim::HostSpace space;
  sim::DimmTester::Setup setup;
  setup.calReads = 3;
  setup.stuckBit = 70;  // J5's bit 6: its first lane half
  // With true as the third argument, a byte write at 0x1020 sets the offset; with false, the same
  // write is a fault.
  sim::DimmTester t(space, kBase, true, setup, nullptr);
  EXPECT_EQ(Status(space), 0u);
  Control(space, 0x00);
  Control(space, 0x80);
  EXPECT_EQ(space.Read(kBase + 0x1017, 1), 0u);
  EXPECT_EQ(space.Read(kBase + 0x1017, 1), 0u);
  // With calReads set to 3, the first two reads of the control byte show 0 and the third shows the
  // calibrated 0x8A.
  EXPECT_EQ(space.Read(kBase + 0x1017, 1), 0x8Au);
  EXPECT_EQ(Status(space), 0x8A000000u) << "not running: nothing counts";
  StartRun(space);
  // Each status read while running adds one to the count, 1 then 2. The stuck bit's lane counter
  // at 0x1030 follows at 2, while 0x1020 stays 0.
  EXPECT_EQ(Status(space), 0x8A010001u);
  EXPECT_EQ(Status(space), 0x8A010002u);
  EXPECT_EQ(space.Read(kBase + 0x1030, 4), 2u);
  EXPECT_EQ(space.Read(kBase + 0x1020, 4), 0u);
  space.Write(kBase + 0x1020, 1, 0x33);  // the offset: the counters stay
  EXPECT_EQ(t.Offset(), 0x33);
  EXPECT_EQ(space.Read(kBase + 0x1030, 4), 2u);
  Control(space, 0x80);  // stop
  EXPECT_EQ(Status(space), 0x8A010002u);
  // 0xC1 then 0xC0 restarts the count from 0, so the next status read shows 1.
  StartRun(space);  // a new run clears
  EXPECT_EQ(Status(space), 0x8A010001u);
  EXPECT_TRUE(t.Faults().Record().Empty());
}

TEST(DimmTesterTest, AddressLineCountsOnEveryLaneHalfUpToTheLimit) {
  sim::HostSpace space;
  sim::DimmTester::Setup setup;
  setup.calReads = 1;
  setup.addressLine = 4;
  // never keeps calibration from ending, so the control byte reads 0 however often it is read.
  setup.never = true;
  sim::DimmTester t(space, kBase, false, setup, nullptr);
  Control(space, 0x00);
  Control(space, 0x80);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(space.Read(kBase + 0x1017, 1), 0u) << "never calibrates";
  StartRun(space);
  EXPECT_EQ(space.Read(kBase + 0x1014, 4), 0x00010008u);
  for (uint32_t reg = 0x1020; reg <= 0x102C; reg += 4) EXPECT_EQ(space.Read(kBase + reg, 4), 0x00010001u) << reg;
  for (int i = 0; i < 0x3000; ++i) space.Read(kBase + 0x1014, 4);
  // The count stops at 0xFFFF, since 0x3002 reads would give 8 x 0x3002 = 0x18010. The lane
  // counter adds one per read and reaches 0x3002 unclipped.
  EXPECT_EQ(space.Read(kBase + 0x1014, 4) & 0xFFFF, 0xFFFFu);
  EXPECT_EQ(t.Lane(0, 7), 0x3002);
}

TEST(DimmTesterTest, ProtocolFaults) {
  sim::HostSpace space;
  sim::DimmTester t(space, kBase, false, sim::DimmTester::Setup{}, nullptr);
  // Six writes give six fault texts in the same order. The 4-byte write at 0x1014 is charged to
  // the control byte at 0x1017 that it spans.
  Control(space, 0x55);
  Control(space, 0xC0);
  space.Write(kBase + 0x1014, 4, 0);
  space.Write(kBase + 0x1014, 1, 0);
  space.Write(kBase + 0x1028, 4, 0);
  space.Write(kBase + 0x1020, 1, 0);  // the storage board's offset register is 0x1024
  std::vector<std::string> texts;
  for (const sim::ProtocolFault& f : t.Faults().Record().All()) texts.push_back(f.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"control byte 0x55 is no command", "control byte 0xC0 without 0xC1 before it",
                                             "control byte written 4 bytes wide", "write to the status word",
                                             "write to lane counter register 0x1028",
                                             "write to lane counter register 0x1020"}));
}

TEST(DimmTesterTest, SpdImagesHoldTheirSlotsSerialAndAValidCrc) {
  std::vector<std::vector<uint8_t>> images;
  for (int slot = 0; slot < 3; ++slot) images.push_back(sim::DimmTester::SpdImage(slot));
  for (const auto& spd : images) {
    ASSERT_EQ(spd.size(), 256u);
    EXPECT_EQ(spd[2], 0x0B) << "DDR3";
    EXPECT_EQ(std::string(spd.begin() + 128, spd.begin() + 146).size(), 18u);
    uint32_t crc = 0;
    // The CRC-16 with polynomial 0x1021 and a zero start runs over bytes 0 to 116, and bytes 126
    // and 127 must hold it low byte first.
    for (int i = 0; i <= 116; ++i) {
      crc ^= uint32_t(spd[size_t(i)]) << 8;
      for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? (crc << 1 ^ 0x1021) : crc << 1;
    }
    EXPECT_EQ(spd[126] | spd[127] << 8, int(crc & 0xFFFF));
  }
  // Bytes 122 to 125 differ between slot 0 and slot 1.
  EXPECT_NE(std::vector<uint8_t>(images[0].begin() + 122, images[0].begin() + 126),
            std::vector<uint8_t>(images[1].begin() + 122, images[1].begin() + 126));
}

}  // namespace
