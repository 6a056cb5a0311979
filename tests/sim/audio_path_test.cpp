// The simulated unit's audio path behind the host board's status command 0x9A.
#include "sim/audio_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/window.h"
#include "sim/host_audio.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

class AudioPathModelTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Use("");
  }
  void Use(const std::string& scenario) { InstallSim(scenario); }

  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  uint8_t& Reg(int n) { return Sim().Find<sim::HostAudio>()->Register(n); }
  void Route(int output, int source) {
    Reg(400 + 2 * output) = uint8_t(source);
    Reg(401 + 2 * output) = uint8_t(source >> 8);
  }
  uint8_t Run(uint8_t code) {
    WinWr8(0, code);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    return WinRd8(1);
  }
  // A generator table of one field: groups 0 to play - 1 played from their own blocks,
  // entries of size bytes (8: generation 4, 5: generation 3), blocks at offset units.
  void LoadAdgen(int play, int size, int fields = 1) {
    WinWr8(2, 48);
    WinWr8(3, uint8_t(fields));
    uint32_t at = 4;
    for (int f = 0; f < fields; ++f) {
      for (int g = 0; g < 48; ++g, at += uint32_t(size)) {
        const uint32_t a = uint32_t(g * 128 + f * 8192);
        std::vector<uint8_t> e = {uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16)};
        if (size == 8) e.insert(e.end(), {uint8_t(g < play ? 0 : 0x80), 6, 0, 8, uint8_t(g)});
        else e.insert(e.end(), {uint8_t(g << 1), uint8_t(g < play ? 3 : 2)});
        for (size_t i = 0; i < e.size(); ++i) WinWr8(at + uint32_t(i), e[i]);
      }
    }
    ASSERT_EQ(Run(0x98), 0);
  }
  // The record of a host channel: header, then samples, packed four into three longs.
  void PutRecord(uint32_t burst, const std::vector<int32_t>& samples, int count = -1) {
    std::vector<uint32_t> v = {uint32_t(count < 0 ? int(samples.size()) : count)};
    for (int32_t s : samples) v.push_back(uint32_t(s) & 0xFFFFFF);
    while (v.size() % 4) v.push_back(0);
    std::vector<uint8_t> bytes;
    for (uint32_t x : v) bytes.insert(bytes.end(), {uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
    bytes.resize((bytes.size() + 127) / 128 * 128);
    for (size_t k = 0; k < bytes.size() / 128; ++k) {
      sim::PictureMemory::Burst b{};
      std::copy(bytes.begin() + long(k * 128), bytes.begin() + long(k * 128 + 128), b.begin());
      Services().Hbuf().Write(burst + uint32_t(k), b);
    }
  }
  std::vector<int> Block(uint32_t from, uint32_t count) {
    EXPECT_EQ(Run(0x9A), 0);
    std::vector<int> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(WinRd8(from + i));
    return out;
  }
  int Peak(uint32_t at) { return Block(at, 1)[0]; }
};

constexpr uint32_t kDes = 16, kAna = 208, kAes = 216, kHost = 232, kMadi = 424;

TEST(AudioPathPeakTest, PeakIsTheLeadingBitAndTheFourBelowIt) {
  struct Case {
    uint32_t magnitude;
    int peak;
  } cases[] = {
      {0, 0},         {1, 0},           {0x1FF, 0},   {0x200, 0},        {0x3FF, 15},
      {0x87F, 32},    {0x400000, 208},  {0x7BFFFF, 222}, {0x7FFFFF, 223}, {0x800000, 224},
  };
  for (const Case& c : cases) EXPECT_EQ(sim::AudioPath::Peak(c.magnitude), c.peak) << c.magnitude;
}

TEST_F(AudioPathModelTest, PlayedHostChannelsAndTheirLoopsCarryTheirPeaks) {
  LoadAdgen(24, 8);
  PutRecord(0, {5, -0x7FFFFF, 100});                  // host channel 0
  PutRecord(23 * 128 + 3 * 23, {0x400000, 0x3FFFFF});  // 95: group 23, fourth channel
  PutRecord(24 * 128, {0x7FFFFF});                    // 96 is recorded: silent
  PutRecord(2 * 128 + 23, {0x100000, 0x7FFFFF}, 1);   // 9: one sample counted, not the next
  PutRecord(3 * 128, {0x1000}, 1000);                 // 12: a count past the record's values
  Route(0, 216);
  Route(1, 216 + 95);
  Route(2, 216 + 96);
  Route(5, 5);  // DES 5 hears itself: nothing
  Route(6, 7);
  Route(7, 216);  // DES 6 from DES 7 from H0
  Route(8, 520);
  Route(228, 5);  // DES 8 from MADI 8 from DES 5: nothing
  Route(9 + 220 - 0, 0);  // MADI 9 from DES 0 from H0
  Route(192, 216);
  Route(204, 311);
  Route(220, 216);
  Route(100, 408);  // not a source
  const std::vector<int> all = Block(16, 536);
  auto at = [&](uint32_t offset) { return all[offset - 16]; };
  EXPECT_EQ(at(kHost + 0), 223);
  EXPECT_EQ(at(kHost + 95), 208);
  EXPECT_EQ(at(kHost + 96), 0);
  EXPECT_EQ(at(kHost + 9), 176);
  EXPECT_EQ(at(kHost + 12), 16 * 3 + 0);
  EXPECT_EQ(at(kHost + 1), 0) << "a played channel without samples";
  EXPECT_EQ(std::vector<int>({at(kDes + 0), at(kDes + 1), at(kDes + 2), at(kDes + 5), at(kDes + 6), at(kDes + 7),
                              at(kDes + 8), at(kDes + 100)}),
            std::vector<int>({223, 208, 0, 0, 223, 223, 0, 0}));
  // Every other output carries source 0, DES 0, at first.
  EXPECT_EQ(std::vector<int>({at(kAna), at(kAes), at(kMadi), at(kMadi + 9), at(kMadi + 1)}),
            std::vector<int>({223, 208, 223, 223, 223}));
}

// Every source's host channel, each chain followed once for the whole table, is the one
// its own chain ends on: in switch tables with long chains, chains that join, chains that
// come back to themselves, sources outside the numbering, and with the loop off.
TEST_F(AudioPathModelTest, TheWholeTableGivesEachSourceTheChannelItsOwnChainEndsOn) {
  sim::HostAudio& host = *Sim().Find<sim::HostAudio>();
  const sim::AudioPath& path = host.Path();
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int table = 0; table < 6; ++table) {
    SCOPED_TRACE(table);
    for (int output = 0; output < 348; ++output) {
      const uint32_t kind = next(10);
      // Mostly other inputs (long and cyclic chains), some host sources, some past 640.
      Route(output, kind < 6 ? int(next(216)) : kind < 8 ? 216 + int(next(192)) : kind < 9 ? int(next(640)) : 640 + int(next(9000)));
    }
    if (table == 5) Route(7, 7);  // one that hears itself
    const std::vector<int> all = path.HostChannels(host);
    ASSERT_EQ(all.size(), 640u);
    int carried = 0;
    for (int s = 0; s < 640; ++s) {
      ASSERT_EQ(all[size_t(s)], path.HostChannelOf(host, s)) << "source " << s;
      carried += all[size_t(s)] >= 0 && (s < 216 || s > 407);
    }
    EXPECT_GT(carried, 0) << "some inputs carry a host channel";
    EXPECT_LT(carried, 640 - 192) << "and some are silent";
  }
  Use("audio.loop = off");
  sim::HostAudio& off = *Sim().Find<sim::HostAudio>();
  const std::vector<int> none = off.Path().HostChannels(off);
  for (int s = 0; s < 640; ++s) EXPECT_EQ(none[size_t(s)], s >= 216 && s <= 407 ? s - 216 : -1) << s;
}

TEST_F(AudioPathModelTest, StatusBytesFollowTheScenarioAndTheOutputPhase) {
  Reg(4) = 0x55;
  EXPECT_EQ(Block(552, 8), std::vector<int>({0, 0, 0x0B, 0, 0x40, 0x14, 0x07, 0x02}));
  EXPECT_EQ(Block(616, 4), std::vector<int>({0x54, 0x01, 0x54, 0x01}));
  EXPECT_EQ(Block(998, 6), std::vector<int>({0x54, 0x01, 0, 0, 0, 0}));
  Use("audio.rx_status = 0:11 3F:22\naudio.lock = 01.02.03.04");
  EXPECT_EQ(Block(552, 3), std::vector<int>({0x11, 0, 0}));
  EXPECT_EQ(Block(615, 1), std::vector<int>({0x22}));
  EXPECT_EQ(Block(1000, 4), std::vector<int>({1, 2, 3, 4}));
}

TEST_F(AudioPathModelTest, ScenarioLoopOffsetAndForcedPeaks) {
  struct Case {
    const char* scenario;
    std::vector<int> host0des0des1host10;
  } cases[] = {
      {"", {223, 223, 223, 223}},
      {"audio.loop = off", {223, 0, 0, 223}},
      {"audio.level_offset = -3", {220, 220, 220, 220}},
      {"audio.level_offset = 40", {255, 255, 255, 255}},
      {"audio.peaks = E2:00 1:7f", {223, 223, 0x7F, 0}},
  };
  for (const Case& c : cases) {
    Use(c.scenario);
    LoadAdgen(24, 8);
    PutRecord(0, {0x7FFFFF});
    PutRecord(2 * 128 + 2 * 23, {0x7FFFFF});  // host channel 10
    Route(0, 216);
    Route(1, 226);
    const std::vector<int> all = Block(16, 536);
    auto at = [&](uint32_t offset) { return all[offset - 16]; };
    EXPECT_EQ(std::vector<int>({at(kHost), at(kDes), at(kDes + 1), at(kHost + 10)}), c.host0des0des1host10)
        << c.scenario;
  }
  // A forced peak is what the block shows of that source alone: DES 1 still hears H10.
  Use("audio.peaks = E2:00");
  LoadAdgen(24, 8);
  PutRecord(2 * 128 + 2 * 23, {0x7FFFFF});
  Route(1, 226);
  EXPECT_EQ(Block(16 + 1, 1)[0], 223);
}

TEST_F(AudioPathModelTest, Generation3EntriesAnd5994HzRecords) {
  Use("q4m = absent\ngenlock.std = 525i");
  LoadAdgen(24, 5, 2);
  PutRecord(1 * 128 + 19, {-0x400000});         // channel 5, field 0: 19 units apart
  PutRecord(8192 + 1 * 128 + 19, {0x7FFFFF});   // channel 5, field 1: the larger
  PutRecord(30 * 128, {0x7FFFFF});              // group 30 records
  EXPECT_EQ(Peak(kHost + 5), 223);
  EXPECT_EQ(Peak(kHost + 120), 0);
}

TEST_F(AudioPathModelTest, LoadKeepsTheRawBytesBesideTheCodecTable) {
  LoadAdgen(24, 8, 2);
  const sim::HostServices::DirTable& t = Services().CodecDirTable();
  EXPECT_EQ(t.rows, 2);
  EXPECT_EQ(t.columns, 48);
  ASSERT_EQ(t.raw.size(), 2u * 48 * 8);
  EXPECT_EQ(std::vector<int>(t.raw.begin() + 8 * 49, t.raw.begin() + 8 * 50),
            std::vector<int>({0x80, 0x20, 0, 0, 6, 0, 8, 1}));
  // The five-byte reading as before.
  EXPECT_EQ(std::vector<int>(t.entries[0].begin(), t.entries[0].end()), std::vector<int>({0, 0, 0, 0, 6}));
  EXPECT_EQ(std::vector<int>(t.entries[1].begin(), t.entries[1].end()), std::vector<int>({0, 8, 0, 0x80, 0}));
}

}  // namespace
