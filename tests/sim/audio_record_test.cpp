// The simulated unit's recording: the record groups of the generator's table receive
// their sources' audio in the picture memory, field after field of the genlock.
#include "sim/audio_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/window.h"
#include "sim/host_audio.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

class AudioRecordTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Use("");
  }
  void Use(const std::string& scenario) {
    InstallSim(scenario);
    // Any scenario naming 525i switches the helpers to the 59.94 Hz record geometry. Every other
    // scenario, the empty one included, keeps the 50 Hz geometry.
    is50_ = scenario.find("525i") == std::string::npos;
  }

  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  uint8_t& Reg(int n) { return Sim().Find<sim::HostAudio>()->Register(n); }
  // Bursts per record: 980 values of three bytes are 2940 bytes, which fit in 23 bursts of 128
  // (2944). At 525i, 808 values are 2424 bytes, which fit in 19 bursts (2432).
  uint32_t Units() const { return is50_ ? 23 : 19; }
  int Values() const { return is50_ ? 980 : 808; }
  // At 525i the five field slots carry 801, 801, 801, 801 and 800 samples, 4004 over the sequence.
  // At 50 Hz each slot carries 960.
  int Samples(int place) const { return is50_ ? 960 : place == 4 ? 800 : 801; }
  // An output's source is a 16-bit number split low byte first over register 400 + 2 * output and
  // the register after it. Transfer does the same for a record channel, starting from register 16.
  void Route(int output, int source) {
    Reg(400 + 2 * output) = uint8_t(source);
    Reg(401 + 2 * output) = uint8_t(source >> 8);
  }
  void Transfer(int channel, int source) {
    Reg(16 + 2 * channel) = uint8_t(source);
    Reg(17 + 2 * channel) = uint8_t(source >> 8);
  }
  // Puts the command code in byte 0, sets byte 1 to 0x80, rings the doorbell and returns byte 1,
  // which the tests expect to read 0 once the command is accepted.
  uint8_t Run(uint8_t code) {
    WinWr8(0, code);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    return WinRd8(1);
  }
  // The generator's table (generation 4 entries): groups 0 to play - 1 played, the
  // others recorded, each from its own block.
  void LoadAdgen(int play, int fields) {
    WinWr8(2, 48);
    WinWr8(3, uint8_t(fields));
    uint32_t at = 4;
    for (int f = 0; f < fields; ++f) {
      for (int g = 0; g < 48; ++g, at += 8) {
        const uint32_t a = uint32_t(g * 128 + f * 8192);
        const uint8_t e[8] = {uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16), uint8_t(g < play ? 0 : 0x80), 6, 0, 8,
                              uint8_t(g)};
        for (uint32_t i = 0; i < 8; ++i) WinWr8(at + i, e[i]);
      }
    }
    ASSERT_EQ(Run(0x98), 0);
  }
  // A program move of picture memory (one burst read), which brings the recording up
  // to date.
  void Touch() {
    WinWr8(2, 1);
    WinWr8(3, 0);
    for (uint32_t i = 4; i < 8; ++i) WinWr8(i, 0);
    ASSERT_EQ(Run(0xA6), 0);
  }
  // Moves the simulated clock by n fields, 20000 ticks each at 50 Hz and 16683 at 525i. A half
  // field leaves the clock between two field ends.
  void Fields(double n) { Clock().Advance(int64_t(n * (is50_ ? 20000 : 16683))); }

  // Reads Units() bursts starting at the given burst and reassembles Values() big-endian 24-bit
  // values, three bytes each.
  std::vector<uint32_t> Record(uint32_t burst) {
    std::vector<uint8_t> bytes;
    for (uint32_t k = 0; k < Units(); ++k) {
      const sim::PictureMemory::Burst b = Services().Hbuf().Read(burst + k);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    std::vector<uint32_t> v;
    for (int i = 0; i < Values(); ++i)
      v.push_back(uint32_t(bytes[size_t(3 * i)]) << 16 | uint32_t(bytes[size_t(3 * i + 1)]) << 8 |
                  bytes[size_t(3 * i + 2)]);
    return v;
  }
  void PutRecord(uint32_t burst, const std::vector<uint32_t>& values) {
    // The buffer spans a whole record and starts at zero, so every value past the given ones is
    // written as zero.
    std::vector<uint8_t> bytes(Units() * 128, 0);
    for (size_t i = 0; i < values.size(); ++i)
      for (int b = 0; b < 3; ++b) bytes[3 * i + size_t(b)] = uint8_t(values[i] >> (16 - 8 * b));
    for (uint32_t k = 0; k < Units(); ++k) {
      sim::PictureMemory::Burst b{};
      std::copy(bytes.begin() + long(k * 128), bytes.begin() + long(k * 128 + 128), b.begin());
      Services().Hbuf().Write(burst + k, b);
    }
  }
  // The record of channel c in field slot f.
  uint32_t At(int channel, int slot) {
    // Follows LoadAdgen's layout: group channel / 4 sits 128 bursts per group, a group's channels
    // are Units() bursts apart, and slots are 8192 bursts apart. For example, channel 185 in slot
    // 1 at 50 Hz is at 46 * 128 + 23 + 8192 = 14103.
    return uint32_t(channel / 4 * 128) + uint32_t(channel % 4) * Units() + uint32_t(slot) * 8192;
  }
  // Played records of host channel h: sample j of slot f is the pattern of its place.
  static uint32_t Played(int h, int slot, int j) { return uint32_t(slot << 16 | j << 4 | (h & 15)); }
  void Play(int h, int fields) {
    for (int f = 0; f < fields; ++f) {
      // The header holds the slot from bit 20 up and the sample count in the low bits, which is
      // how recorded headers are later read with >> 20 and & 0x3FF.
      std::vector<uint32_t> v = {uint32_t(f << 20 | Samples(f))};
      for (int j = 0; j < Values() - 1; ++j) v.push_back(Played(h, f, j));
      PutRecord(At(h, f), v);
    }
  }

  bool is50_ = true;
};

TEST_F(AudioRecordTest, RecordGroupsTakeTheirSourcesFieldAfterField) {
  LoadAdgen(46, 5);  // groups 46 and 47 record: channels 184 to 191
  Play(0, 5);
  Play(1, 5);
  Transfer(184, 216);   // H0 itself
  Transfer(185, 200);   // AES_IN 0, from AES output 204
  Route(204, 217);      // ... which carries H1
  Transfer(186, 100);   // DES 100 hears EMB output 100, which carries DES 100: itself
  Route(100, 100);
  Transfer(187, 1024);  // no source
  Transfer(188, 216 + 190);  // a record channel: nothing is played there
  // Six and a half fields leave every one of the five slots recorded at least once since the table
  // was loaded.
  Fields(6.5);
  Touch();
  for (int slot = 0; slot < 5; ++slot) {
    SCOPED_TRACE(slot);
    const std::vector<uint32_t> h0 = Record(At(184, slot)), h1 = Record(At(185, slot)), self = Record(At(186, slot));
    EXPECT_EQ(h0[0], uint32_t(slot << 20 | 960));
    for (int j : {0, 1, 959}) {
      EXPECT_EQ(h0[size_t(j + 1)], Played(0, slot, j));
      EXPECT_EQ(h1[size_t(j + 1)], Played(1, slot, j));
      EXPECT_EQ(self[size_t(j + 1)], 0u);
    }
    EXPECT_EQ(h0[961], 0u) << "zeros after the samples";
    EXPECT_EQ(self[0], uint32_t(slot << 20 | 960)) << "silence keeps its header";
    EXPECT_EQ(Record(At(187, slot))[1], 0u);
    EXPECT_EQ(Record(At(188, slot))[5], 0u);
  }
  // Played groups are left alone.
  EXPECT_EQ(Record(At(0, 0))[1], Played(0, 0, 0));
}

TEST_F(AudioRecordTest, AOneFieldBufferShowsTheSequenceInTurn) {
  Use("genlock.std = 525i");
  LoadAdgen(47, 1);
  Play(0, 1);
  Transfer(188, 216);
  // Only half a field has passed since the table, so no field has ended and the first Touch finds
  // the slot still empty.
  Fields(0.5);
  Touch();
  EXPECT_EQ(Record(At(188, 0))[0], 0u) << "fields before the table are not recorded";
  std::vector<int> seqs, counts;
  for (int i = 0; i < 6; ++i) {
    Fields(1);
    Touch();
    const uint32_t header = Record(At(188, 0))[0];
    seqs.push_back(int(header >> 20));
    counts.push_back(int(header & 0x3FF));
  }
  // Which sequence slot the first recorded field gets depends on the clock's phase, so only the
  // order of the following slots is fixed.
  const int first = seqs[0];
  std::vector<int> wantSeqs, wantCounts;
  for (int i = 0; i < 6; ++i) {
    wantSeqs.push_back((first + i) % 5);
    wantCounts.push_back(Samples((first + i) % 5));
  }
  EXPECT_EQ(seqs, wantSeqs);
  EXPECT_EQ(counts, wantCounts);
  EXPECT_EQ(Record(At(188, 0))[1], Played(0, 0, 0)) << "every field plays the one slot";
}

TEST_F(AudioRecordTest, WhatTheProgramWroteStaysUntilItsSlotIsRecordedAgain) {
  LoadAdgen(47, 5);
  Transfer(188, 216);
  Fields(5.5);
  Touch();
  // The program overwrites slot 2 after it was recorded. The next Touch leaves that data in place,
  // and only five more fields, which bring slot 2 round again, replace it.
  PutRecord(At(188, 2), {0x123, 0x456});
  Touch();
  EXPECT_EQ(Record(At(188, 2))[1], 0x456u) << "no field has ended since";
  Fields(5);
  Touch();
  EXPECT_EQ(Record(At(188, 2))[0], uint32_t(2 << 20 | 960));
  EXPECT_EQ(Record(At(188, 2))[1], 0u);
}

TEST_F(AudioRecordTest, ScenarioFaultsChangeTheSamplesAndHeaders) {
  struct Case {
    const char* scenario;
    int slot;
    std::vector<uint32_t> head;  // values 0 to 3 of the slot's record
  } cases[] = {
      {"audio.rec.drop = BC:3C1", 1, {1 << 20 | 959, Played(0, 1, 0), Played(0, 1, 2), Played(0, 1, 3)}},
      {"audio.rec.repeat = BC:3C1", 1, {1 << 20 | 961, Played(0, 1, 0), Played(0, 1, 1), Played(0, 1, 1)}},
      {"audio.rec.tag = BC:3C1", 1, {1 << 20 | 960, Played(0, 1, 0), Played(0, 1, 1) ^ 1, Played(0, 1, 2)}},
      {"audio.rec.tag = BD:3C1", 1, {1 << 20 | 960, Played(0, 1, 0), Played(0, 1, 1), Played(0, 1, 2)}},
      {"audio.rec.seq = 1:3", 1, {3 << 20 | 960, Played(0, 1, 0), Played(0, 1, 1), Played(0, 1, 2)}},
      {"audio.rec.count = 1:3BF", 1, {1 << 20 | 0x3BF, Played(0, 1, 0), Played(0, 1, 1), Played(0, 1, 2)}},
      {"audio.rec.count = 0:5", 1, {1 << 20 | 960, Played(0, 1, 0), Played(0, 1, 1), Played(0, 1, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Use(c.scenario);
    LoadAdgen(47, 5);
    Play(0, 5);
    Transfer(188, 216);
    Fields(5.5);
    Touch();
    // Per the cases: drop leaves 959 samples and skips sample 1, repeat gives 961 and doubles
    // sample 1, and tag flips bit 0 of sample 1. The BD tag and the slot 0 count leave slot 1 of
    // channel 188 as it was played.
    const std::vector<uint32_t> r = Record(At(188, c.slot));
    EXPECT_EQ(std::vector<uint32_t>(r.begin(), r.begin() + 4), c.head);
  }
}

// Without the loop, a record channel fed directly by a host channel still records it. A channel
// fed by an AES input whose output carries that same host channel records silence.
TEST_F(AudioRecordTest, InputsAreSilentWithoutTheLoopButTheHostChannelsAreNot) {
  Use("audio.loop = off");
  LoadAdgen(47, 1);
  Play(0, 1);
  Transfer(188, 216);
  Transfer(189, 200);
  Route(204, 216);
  Fields(1.5);
  Touch();
  EXPECT_EQ(Record(At(188, 0))[1], Played(0, 0, 0));
  EXPECT_EQ(Record(At(189, 0))[1], 0u);
}

}  // namespace
