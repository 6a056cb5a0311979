// Module directions, bringing modules into a direction, and starts on all modules,
// against the simulated host processor's codec channels.
#include "codec/rec_ply_starts.h"

#include <gtest/gtest.h>

#include <string>

#include "frames.h"
#include "settings/global_vars.h"
#include "sim/host_channels.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

class RecPlyStartsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    G.gMod0 = 0, G.gMod1 = 3;
    G.gNmmFwOpMode = 0;
  }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  // Module directions as the simulated channels hold them: 1 plays, 0 records.
  void SetDirs(std::initializer_list<int> dirs) {
    int m = 0;
    for (int d : dirs) Channels().ChannelArea(m++)[5] = uint8_t(d ? 0x04 : 0x00);
  }
  ModDirs Dirs() {
    ModDirs d;
    RdModDirs(d);
    return d;
  }
  bool InfoShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 1); }

  Frames* frames_ = nullptr;
};

// 0xFB sets every bit except bit 2 and still reads as record; module 5 is outside 0 to 2 and reads
// -1 despite its bit.
TEST_F(RecPlyStartsTest, DirectionsComeFromBitTwoOfByteFiveInTheActiveRangeOnly) {
  Channels().ChannelArea(0)[5] = 0xFB;
  Channels().ChannelArea(1)[5] = 0x04;
  Channels().ChannelArea(2)[5] = 0x00;
  Channels().ChannelArea(5)[5] = 0x04;
  G.gMod0 = 0, G.gMod1 = 2;
  EXPECT_EQ(Dirs(), (ModDirs{0, 1, 0, -1, -1, -1, -1, -1}));
}

// VcodPreIni takes the record and play masks and starts, in module order, only the modules whose
// direction must change. It then shows the count and both direction rows for a second.
TEST_F(RecPlyStartsTest, ModulesChangingDirectionAreStartedCountedAndShownForOneSecond) {
  SetDirs({1, 0, 1, 0});
  // Module 0 plays and shall record; 1 records and shall play; 2 plays and stays a
  // player; 3 is in neither mask.
  const int64_t start = NowMs();
  VcodPreIni(0x01, 0x06);
  const auto& starts = Services().CodecStarts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].code, 0xA0);
  EXPECT_EQ(starts[0].At(2), 0);
  EXPECT_EQ(starts[0].At(3), 0) << "CodRec";
  EXPECT_EQ(starts[0].At(4), 1) << "one field";
  // Bytes 8 to 11 form the address, least significant first.
  EXPECT_EQ(starts[0].At(8) | starts[0].At(9) << 8 | starts[0].At(10) << 16 | starts[0].At(11) << 24, 0x1FC0000);
  EXPECT_EQ(starts[0].At(12) & 0x3F, 2) << "mode 2";
  EXPECT_EQ(starts[1].code, 0xA1);
  EXPECT_EQ(starts[1].At(2), 0) << "source 0";
  EXPECT_EQ(starts[1].At(4), 1) << "module 1 plays";
  EXPECT_EQ(Dirs(), (ModDirs{0, 1, 1, 0, -1, -1, -1, -1}));
  // Current shows the directions read before the starts; Next shows the wanted ones, with a dash
  // for module 3, which is in neither mask.
  EXPECT_TRUE(InfoShown(" 2X VcodPreIni     Current: P R P R   ->  Next: R P P -"));
  EXPECT_GE(NowMs() - start, 1000);
  EXPECT_EQ(Row(24), std::string(80, ' ')) << "the row is cleared again";

  // Everything already as wanted: nothing is sent, shown or waited for.
  frames_->shots.clear();
  const int64_t again = NowMs();
  VcodPreIni(0x01, 0x06);
  EXPECT_EQ(Services().CodecStarts().size(), 2u);
  EXPECT_FALSE(InfoShown(" 2X VcodPreIni"));
  EXPECT_LT(NowMs() - again, 100);
}

// With gQ3mTDCh set, the starts are the extended kind, with type byte 2, and carry GenN3MOpMode's
// sub-mode and word for mode 2: 0x20 + 1 × 2 + 0x08 = 0x2A. The play start holds them at bytes 16
// and 17, the record start at bytes 6 and 7.
TEST_F(RecPlyStartsTest, WithTrueDualChannelTheExtendedStartsCarryTheOperatingModeWord) {
  G.gQ3mTDCh = 1;
  G.gNmmFwOpMode = 2;
  G.gCodExtLC = 1;
  SetDirs({0, 1, 0, 0});
  VcodPreIni(0x02, 0x01);
  const auto& starts = Services().CodecStarts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].code, 0xA1);
  EXPECT_EQ(starts[0].At(3), 2) << "CodPlayEx2";
  EXPECT_EQ(starts[0].At(4), 0) << "module 0 plays";
  EXPECT_EQ(starts[0].At(16), 2) << "sub-mode";
  EXPECT_EQ(starts[0].At(17), 0x2A) << "word: value 1, extended length count, bit 5";
  EXPECT_EQ(starts[0].At(22), 0x81) << "end flag 0";
  EXPECT_EQ(starts[1].code, 0xA0);
  EXPECT_EQ(starts[1].At(3), 2) << "CodRecEx2";
  EXPECT_EQ(starts[1].At(2), 1);
  EXPECT_EQ(starts[1].At(6), 2);
  EXPECT_EQ(starts[1].At(7), 0x2A);
  EXPECT_EQ(Dirs(), (ModDirs{1, 0, 0, 0, -1, -1, -1, -1}));
}

// Each call sends one start per module of gMod0 to gMod1, here 1 to 3, each with its own module as
// source, then waits at least 500 ms.
TEST_F(RecPlyStartsTest, AllModuleStartsCoverTheActiveRangeThenWaitHalfASecond) {
  G.gMod0 = 1, G.gMod1 = 3;
  int64_t start = NowMs();
  CodPlayAllMod();
  EXPECT_GE(NowMs() - start, 500);
  const auto& starts = Services().CodecStarts();
  ASSERT_EQ(starts.size(), 3u);
  for (int m = 1; m <= 3; ++m) {
    const auto& s = starts[size_t(m - 1)];
    EXPECT_EQ(s.code, 0xA1);
    EXPECT_EQ(s.At(2), m) << "its own source";
    EXPECT_EQ(s.At(4), m);
    EXPECT_EQ(s.At(8), 0) << "address 0";
  }
  EXPECT_EQ(Dirs(), (ModDirs{-1, 1, 1, 1, -1, -1, -1, -1}));

  start = NowMs();
  CodRecAllMod();
  EXPECT_GE(NowMs() - start, 500);
  ASSERT_EQ(starts.size(), 6u);
  EXPECT_EQ(starts[3].code, 0xA0);
  EXPECT_EQ(starts[5].At(2), 3);
  EXPECT_EQ(Dirs(), (ModDirs{-1, 0, 0, 0, -1, -1, -1, -1}));

  // A key ends the wait early.
  Press({"x"});
  start = NowMs();
  G.gQ3mTDCh = 1;
  CodPlayAllMod();
  EXPECT_LT(NowMs() - start, 500);
  EXPECT_EQ(starts.back().At(3), 2) << "CodPlayEx2 with true dual channel";
}

}  // namespace
