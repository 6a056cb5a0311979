// The simulated host processor's channel commands, seen through raw mailbox accesses:
// what it refuses, and the two forms of 0xA2.
#include "sim/host_channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "access/window.h"
#include "sim/genlock.h"
#include "sim/host_cpu.h"
#include "sim/host_proxies.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

class HostChannelsTest : public SimTest {
 protected:
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  // Parameter bytes (offset, value), code, pending mark, doorbell; the status.
  uint8_t Run(uint8_t code, std::initializer_list<std::pair<uint32_t, uint8_t>> bytes) {
    for (auto [off, v] : bytes) WinWr8(off, v);
    WinWr8(0, code);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    return WinRd8(1);
  }
};

TEST_F(HostChannelsTest, ABrokenQueueIsRefusedWholeAndAGoodOneCarriedOut) {
  ExpectProtocolFaults({"module DPRAM queue of", "module DPRAM command with byte 2 = 03"});
  // A good group for register 5, then a group whose count runs past the queue.
  const uint8_t broken = Run(
      0xA9, {{2, 0}, {4, 9}, {5, 0}, {8, 5}, {9, 0}, {10, 1}, {11, 0x42}, {12, 6}, {13, 0}, {14, 3}, {15, 1}, {16, 2}});
  EXPECT_EQ(broken, sim::HostChannels::kBadRequest);
  EXPECT_EQ(Channels().DprReg(0, 0, 5), 0) << "nothing of it was carried out";
  WinWr8(kDprErrAckByte, 0x0F);
  WinWr8(kDprErrAckByte, 0);

  // Past register 2047, and a lane field of 4.
  EXPECT_EQ(Run(0xA9, {{4, 5}, {8, 0xFF}, {9, 0x07}, {10, 2}}), sim::HostChannels::kBadRequest);
  EXPECT_EQ(Run(0xA9, {{4, 4}, {8, 0x00}, {9, 0x20}, {10, 1}}), sim::HostChannels::kBadRequest);

  EXPECT_EQ(Run(0xA9, {{4, 4}, {8, 5}, {9, 0}, {10, 1}, {11, 0x42}}), 0);
  EXPECT_EQ(Channels().DprReg(0, 0, 5), 0x42);
  ASSERT_EQ(Channels().Queues().size(), 1u);
  EXPECT_EQ(Run(0xA9, {{2, 3}}), sim::HostCpu::kUnknownCommand);
}

TEST_F(HostChannelsTest, BlocksOfModulesNotFittedOrPastTheAreaAreRefused) {
  ExpectProtocolFaults({"channel data write of 2 bytes at 8191"});
  InstallSim("codec.modules = 0x01");
  EXPECT_EQ(Run(0x55, {{2, 1}, {4, 0}}), sim::HostChannels::kNoModule);
  EXPECT_EQ(Run(0x52, {{2, 8}, {3, 0}, {4, 0}, {5, 1}}), sim::HostChannels::kNoModule);
  // Block 255, offset 31, two bytes: one past the end.
  EXPECT_EQ(Run(0x52, {{2, 0}, {3, 255}, {4, 31}, {5, 2}, {16, 7}, {17, 8}}), sim::HostChannels::kBadRequest);
  EXPECT_EQ(Channels().ChannelArea(0)[8191], 0);
  EXPECT_EQ(Run(0x52, {{2, 0}, {3, 255}, {4, 31}, {5, 1}, {16, 7}}), 0);
  EXPECT_EQ(Channels().ChannelArea(0)[8191], 7);
}

TEST_F(HostChannelsTest, Code0xA2IsATableReadWhenItsRequestLeavesByte6Alone) {
  ExpectProtocolFaults({"download end step without a download"});
  Channels().Table(0x12).written[8 * 3] = 0x5C;  // entry 3
  EXPECT_EQ(Run(0xA2, {{2, 0x12}, {3, 0}, {4, 3}, {5, 0}}), 0);
  EXPECT_EQ(WinRd8(256), 0x5C);
  // Module 0, channel 0, table 0 after a command that left 1 at byte 6: what the
  // earlier command wrote does not make it a download's end step.
  Channels().Table(0).written[0] = 0x77;
  Run(0xA7, {{2, 0}, {6, 1}});
  EXPECT_EQ(Run(0xA2, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}), 0);
  EXPECT_EQ(WinRd8(256), 0x77);
  // The same bytes with byte 6 written are the end step (refused: no download open).
  WinWr8(256, 0xEE);
  EXPECT_EQ(Run(0xA2, {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}), sim::HostServices::kBadRequest);
  EXPECT_EQ(WinRd8(256), 0xEE) << "no table was read";
}

TEST_F(HostChannelsTest, RecordTablesReadZerosPastWhatWasWrittenAndKnowOnlyTwoDirections) {
  ExpectProtocolFaults({"record table command with byte 3 = 02"});
  EXPECT_EQ(Run(0xB6, {{2, 0x81}, {3, 1}, {4, 2}, {5, 1}, {256, 0xAB}}), 0);
  for (uint32_t i = 256; i < 300; ++i) WinWr8(i, 0xEE);
  EXPECT_EQ(Run(0xB6, {{3, 0}, {5, 2}}), 0);
  EXPECT_EQ(WinRd8(256), 0xAB);
  EXPECT_EQ(WinRd8(256 + 16), 0);
  EXPECT_EQ(Run(0xB6, {{3, 2}}), sim::HostCpu::kUnknownCommand);
}


// A recording start of the given form: module, fields, base and (form 2) the second
// address value, as the program's starts lay them out.
class HostRecordingTest : public HostChannelsTest {
 protected:
  uint8_t Record(int form, int module, int fields, uint32_t base, uint32_t second = 0) {
    std::vector<std::pair<uint32_t, uint8_t>> bytes = {{2, uint8_t(module)}, {3, uint8_t(form)},
                                                       {4, uint8_t(fields)}, {5, uint8_t(fields >> 8)}};
    for (uint32_t k = 0; k < 4; ++k) bytes.push_back({8 + k, uint8_t(base >> (8 * k))});
    for (uint32_t k = 0; k < 4; ++k) bytes.push_back({12 + k, uint8_t(form == 2 ? second >> (8 * k) : 0)});
    for (uint32_t o = 16; o <= 22; ++o) bytes.push_back({o, 0});
    for (auto [off, v] : bytes) WinWr8(off, v);
    return Run(0xA0, {});
  }
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
  std::vector<uint8_t> Memory(uint32_t burst, size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = Hbuf().Byte(burst, uint32_t(i));
    return out;
  }
  // Entry e of a table: its 8 bytes and its second part as one number.
  std::vector<int> Entry(int chanIndex, int e) {
    auto& t = Channels().Table(chanIndex);
    std::vector<int> out(t.written.begin() + 8 * e, t.written.begin() + 8 * e + 8);
    out.push_back(t.second[size_t(4 * e)] << 24 | t.second[size_t(4 * e + 1)] << 16 |
                  t.second[size_t(4 * e + 2)] << 8 | t.second[size_t(4 * e + 3)]);
    return out;
  }
};

TEST_F(HostRecordingTest, EachFieldIsTheTestPictureInItsSlotWithItsEntry) {
  InstallSim("codec.record.bytes = 300\ncodec.lr.sizes = 0\ncodec.mp2.size = 0");  // no proxies
  const std::vector<uint8_t> picture = sim::HostChannels::TestPicture(300);
  ASSERT_EQ(Record(0, 0x12, 3, 0x40000), 0);  // the channel byte's low nibble: module 2
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const uint32_t at = 0x40000 + uint32_t(f) * 0x1000;
    EXPECT_EQ(Memory(at, 300), picture);
    EXPECT_EQ(Memory(at, 384), [&] { auto p = picture; p.resize(384); return p; }()) << "the rest of the burst";
    // TC rises field by field; LC 300 / 8 rounded up; Fi the parity; 75 words.
    EXPECT_EQ(Entry(0x02, f), (std::vector<int>{0, 0, 0, f + 1, 0, 38, f & 1, sim::HostChannels::kTestSf, 75}));
  }
  EXPECT_EQ(Hbuf().BurstsWritten(), 9u);
  EXPECT_EQ(Entry(0x02, 3)[3], 0) << "three fields only";

  // Register 992 bit 5 on every module: 64-byte units, slots of 0x4000 bursts; the
  // dual-channel form records channel 1 at base + the second address value.
  ASSERT_EQ(Run(0xA9, {{2, 0}, {4, 4}, {5, 0}, {8, 0xE0}, {9, 0x3B}, {10, 1}, {11, 0x20}}), 0);
  ASSERT_EQ(Record(2, 1, 2, 0x100000, 0x400000), 0);
  for (int c = 0; c < 2; ++c) {
    for (int f = 0; f < 2; ++f) {
      SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(f));
      EXPECT_EQ(Memory(0x100000 + uint32_t(c) * 0x400000 + uint32_t(f) * 0x4000, 300), picture);
      EXPECT_EQ(Entry(c * 16 + 1, f), (std::vector<int>{0, 0, 0, 4 + 2 * c + f, 0, 5, f & 1, 0x12, 75}));
    }
  }
  EXPECT_EQ(Channels().FieldsRecorded(), 7u);
}

TEST_F(HostRecordingTest, ATableHolds256FieldsAndModulesNotFittedRecordNothing) {
  InstallSim("codec.record.bytes = 128\ncodec.modules = 0x0F\ncodec.lr.sizes = 0\ncodec.mp2.size = 0");
  ASSERT_EQ(Record(1, 3, 300, 0), 0);
  EXPECT_EQ(Channels().FieldsRecorded(), 256u);
  EXPECT_EQ(Entry(0x03, 255)[3], 0) << "TC 256";
  EXPECT_EQ(Entry(0x03, 255)[2], 1);
  EXPECT_EQ(Hbuf().BurstsWritten(), 256u);
  ASSERT_EQ(Record(0, 4, 2, 0), 0);
  EXPECT_EQ(Channels().FieldsRecorded(), 256u) << "module 4 is not fitted";
  // A field that would run past picture memory is left out.
  ASSERT_EQ(Record(0, 0, 2, uint32_t(sim::PictureMemory::kBursts - 0x1000)), 0);
  EXPECT_EQ(Channels().FieldsRecorded(), 257u);
}

TEST_F(HostRecordingTest, AModuleRecordsItsPartnersOutputWhileThePartnerPlays) {
  InstallSim("codec.record.bytes = 300\ncodec.lr.sizes = 0\ncodec.mp2.size = 0");  // no proxies
  // Module 0 plays one field of 20 units (160 bytes) from burst 0x2000, its own table.
  std::vector<uint8_t> field(160);
  for (size_t i = 0; i < field.size(); ++i) field[i] = uint8_t(i * 3 + 1);
  sim::PictureMemory::Burst b{};
  for (int k = 0; k < 2; ++k) {
    for (size_t i = 0; i < 128; ++i) b[i] = 128 * size_t(k) + i < field.size() ? field[128 * size_t(k) + i] : 0;
    Hbuf().Write(0x2000 + uint32_t(k), b);
  }
  Channels().Table(0).written[4] = 0;
  Channels().Table(0).written[5] = 20;
  ASSERT_EQ(Run(0xA1, {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}, {7, 0}, {8, 0}, {9, 0x20}, {10, 0}, {11, 0}, {12, 0}}),
            0);

  ASSERT_EQ(Record(0, 1, 1, 0x9000), 0);
  EXPECT_EQ(Memory(0x9000, 160), field) << "module 1 records module 0's output";
  EXPECT_EQ(Entry(0x01, 0)[5], 20);
  ASSERT_EQ(Record(0, 2, 1, 0xA000), 0);
  EXPECT_EQ(Memory(0xA000, 300), sim::HostChannels::TestPicture(300)) << "module 3 does not play";
  // Module 0 records: module 1 no longer plays, so module 1 records the test picture too.
  ASSERT_EQ(Record(0, 0, 1, 0xB000), 0);
  ASSERT_EQ(Record(0, 1, 1, 0xC000), 0);
  EXPECT_EQ(Memory(0xC000, 300), sim::HostChannels::TestPicture(300));
}

TEST_F(HostRecordingTest, PictureMemoryDecodesItsFittedSizeAndReadsFaultyBitsInverted) {
  InstallSim("host.hbuf.size = 1\nhost.hbuf.faults = 10:3:1 10:1F:80000000");
  sim::PictureMemory::Burst b{};
  b[0] = 0x42;
  Hbuf().Write(8192 + 5, b);  // 1 MB: 8192 bursts
  EXPECT_EQ(Hbuf().Byte(5, 0), 0x42);
  EXPECT_EQ(Hbuf().Byte(0x10000005, 0), 0x42) << "higher bits are not decoded";
  Hbuf().Write(0x10, sim::PictureMemory::Burst{});
  const sim::PictureMemory::Burst r = Hbuf().Read(0x10);
  for (size_t i = 0; i < r.size(); ++i)
    EXPECT_EQ(r[i], i == 15 ? 0x01 : i == 124 ? 0x80 : 0) << "byte " << i;
}

// A recording goes on field after field; the fields owed are written before a picture
// memory move.
class HostRecordingOnTest : public HostRecordingTest {
 protected:
  void SetUp() override {
    HostRecordingTest::SetUp();
    InstallSim("codec.record.bytes = 300\ncodec.mp2.size = 0");
  }
  // Lets n field times of the genlock pass.
  void PassFields(int n) {
    const sim::Genlock& glk = *Sim().Find<sim::Genlock>();
    const int64_t until = glk.Fields() + n;
    while (glk.Fields() < until) Clock().Advance(1000);
  }
  // Overwrites the first burst of a place with 0xAA.
  void Spoil(uint32_t burst) {
    sim::PictureMemory::Burst b;
    b.fill(0xAA);
    Hbuf().Write(burst, b);
  }
  // A picture memory move by the program (a read of one burst), as every move brings
  // the recordings up to date.
  void Move() { ASSERT_EQ(Run(0xA6, {{2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}), 0); }
  bool Fresh(uint32_t burst) { return Memory(burst, 128) == Memory(0x7000, 128); }
  // Module 1 plays nothing: every recording is the test picture, as one kept at 0x7000.
  void KeepTestPicture() {
    const std::vector<uint8_t> p = sim::HostChannels::TestPicture(300);
    sim::PictureMemory::Burst b{};
    std::copy(p.begin(), p.begin() + 128, b.begin());
    Hbuf().Write(0x7000, b);
  }
};

TEST_F(HostRecordingOnTest, EachModuleRecordsItsFieldsInTurnAtItsOwnPlaceUntilItsNextStartOrACodecStop) {
  KeepTestPicture();
  ASSERT_EQ(Record(0, 2, 2, 0x40000), 0);  // two fields: 0x40000 and 0x41000
  ASSERT_EQ(Record(0, 5, 1, 0x50000), 0);
  const uint32_t tc = Channels().FieldsRecorded();
  const uint16_t stamp = Sim().Find<sim::HostProxies>()->Lr(2)[0].stamp;
  for (uint32_t b : {0x40000u, 0x41000u, 0x50000u}) Spoil(b);
  Move();
  EXPECT_FALSE(Fresh(0x40000)) << "no field time has passed";
  PassFields(1);
  Move();
  EXPECT_TRUE(Fresh(0x40000)) << "module 2's field 0 again";
  EXPECT_FALSE(Fresh(0x41000)) << "its field 1 comes a field later";
  EXPECT_TRUE(Fresh(0x50000)) << "module 5's one field";
  EXPECT_EQ(Channels().FieldsRecorded(), tc + 2);
  EXPECT_EQ(Entry(0x02, 0)[3], int(tc + 1) & 0xFF) << "the entry of the field recorded again";
  PassFields(1);
  Move();
  EXPECT_TRUE(Fresh(0x41000));
  // Many field times at once: every field once more, the TC counting them all.
  PassFields(7);
  Spoil(0x40000);
  Spoil(0x41000);
  Move();
  EXPECT_TRUE(Fresh(0x40000) && Fresh(0x41000));
  EXPECT_EQ(Channels().FieldsRecorded(), tc + 4 + 14);
  EXPECT_EQ(Sim().Find<sim::HostProxies>()->Lr(2)[0].stamp, stamp) << "proxies once per start";

  // A playback start on module 2 ends its recording; module 5 records on until a codec
  // stop reaches it.
  ASSERT_EQ(Run(0xA1, {{2, 2}, {3, 0}, {4, 2}, {5, 0}, {6, 1}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}}), 0);
  EXPECT_FALSE(Channels().RecordsOn(2));
  for (uint32_t b : {0x40000u, 0x50000u}) Spoil(b);
  PassFields(1);
  Move();
  EXPECT_FALSE(Fresh(0x40000));
  EXPECT_TRUE(Fresh(0x50000));
  ASSERT_EQ(Run(0x72, {{2, 2}, {3, 0}, {4, 0x20}, {8, 43}, {9, 0}}), 0);  // codec stop, module 5
  EXPECT_FALSE(Channels().RecordsOn(5));
  Spoil(0x50000);
  PassFields(2);
  Move();
  EXPECT_FALSE(Fresh(0x50000));
  // A compare brings the recordings up to date as well.
  ASSERT_EQ(Record(0, 5, 1, 0x50000), 0);
  Spoil(0x50000);
  PassFields(1);
  EXPECT_EQ(Run(0xFD, {{4, 0}, {5, 0}, {6, 5}, {7, 0}, {8, 0}, {9, 0x70}, {10, 0}, {11, 0}, {12, 1}, {13, 0},
                       {14, 0}, {15, 0}}),
            0);
  EXPECT_TRUE(Fresh(0x50000));
}

// Two modules recording at one place: the one started last is what stays there.
TEST_F(HostRecordingOnTest, WhereRecordingsMeetTheLaterStartWritesLast) {
  InstallSim("codec.record.bytes = 300\ncodec.mp2.size = 0\ncodec.record.flip = 3:10");
  KeepTestPicture();
  ASSERT_EQ(Record(0, 3, 1, 0x40000), 0);
  ASSERT_EQ(Record(0, 0, 1, 0x40000), 0);
  PassFields(1);
  Move();
  EXPECT_TRUE(Fresh(0x40000));
  ASSERT_EQ(Record(0, 3, 1, 0x40000), 0);
  PassFields(1);
  Move();
  EXPECT_EQ(Hbuf().Byte(0x40000, 0x10), uint8_t(~Hbuf().Byte(0x7000, 0x10))) << "module 3's flipped byte";
}

// The dual-channel play: stream 0 (the source's channel-0 table, from the base) goes out
// on the source channel, stream 1 (channel 1's table, from base + the second address
// value) on the source channel + the link code; module 1 records what module 0 outputs.
TEST_F(HostRecordingTest, ADualPlayPutsItsStreamsOnTheSourceChannelAndALinkFurther) {
  InstallSim("codec.record.bytes = 300\ncodec.lr.sizes = 0\ncodec.mp2.size = 0");
  // Stream 0: 16 bytes of 0x11 at 0x2000; stream 1: 24 bytes of 0x22 at 0x3000.
  sim::PictureMemory::Burst b{};
  b.fill(0x11);
  Hbuf().Write(0x2000, b);
  b.fill(0x22);
  Hbuf().Write(0x3000, b);
  Channels().Table(0x00).written[5] = 2;  // LC in 8-byte units
  Channels().Table(0x10).written[5] = 3;
  const std::vector<uint8_t> a(16, 0x11), bb(24, 0x22), test = sim::HostChannels::TestPicture(300);
  struct Case {
    int source, link;
    std::vector<uint8_t> ch0, ch1;
  } cases[] = {{0, 1, a, bb}, {1, 0xFF, bb, a}, {1, 1, test, a}, {0, 0, a, test}, {0, 2, a, test}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + "/" + std::to_string(c.link));
    ASSERT_EQ(Run(0xA1, {{2, uint8_t(c.source << 4)}, {3, 2}, {4, 0}, {5, uint8_t(c.link)}, {6, 1}, {7, 0},
                         {8, 0}, {9, 0x20}, {10, 0}, {11, 0}, {12, 0}, {13, 0x10}, {14, 0}, {15, 0}, {16, 0},
                         {17, 0}, {18, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}}),
              0);
    ASSERT_EQ(Record(2, 1, 1, 0x40000, 0x10000), 0);
    EXPECT_EQ(Memory(0x40000, c.ch0.size()), c.ch0);
    EXPECT_EQ(Memory(0x50000, c.ch1.size()), c.ch1);
  }
}

TEST_F(HostChannelsTest, TableBlocksPastTheLastEntryReadZerosAndAreNotWritten) {
  for (uint32_t i = 0; i < 512; ++i) WinWr8(256 + i, uint8_t(i + 1));
  ASSERT_EQ(Run(0xA4, {{2, 0x05}, {3, 0}, {4, 250}, {5, 0}}), 0);  // entries 250 to 313
  EXPECT_EQ(Channels().Table(0x05).written[8 * 250], 1);
  EXPECT_EQ(Channels().Table(0x05).written[8 * 255 + 7], 48);
  Channels().Table(0x05).second[4 * 255] = 0x77;
  for (uint32_t i = 256; i < 1024; ++i) WinWr8(i, 0xEE);
  ASSERT_EQ(Run(0xA2, {{2, 0x05}, {3, 0}, {4, 250}, {5, 0}}), 0);
  EXPECT_EQ(WinRd8(256 + 12 * 5 + 7), 48) << "entry 255";
  EXPECT_EQ(WinRd8(256 + 12 * 5 + 8), 0x77);
  for (uint32_t i = 12 * 6; i < 12 * 64; ++i) ASSERT_EQ(WinRd8(256 + i), 0) << i;
}

}  // namespace
