// The chips behind the GS and LMH boards' PICs in debug mode: the GS chain's command
// words, unit numbering, reset and eye-scan stream; the LMH chips' pages, CDR lock, eye
// monitor and daisy chain; and commands of one board left unanswered on another.
#include <gtest/gtest.h>

#include <vector>

#include "sim/sdi_pic.h"

namespace {

using ChipBytes = std::vector<uint8_t>;

sim::SdiPicSetup ChipBoard(int type) {
  sim::SdiPicSetup s;
  s.start = int(sim::SdiPic::State::Debug);
  s.info[0] = uint8_t(type);
  s.gs.numbered = false;  // the chains these tests number themselves
  return s;
}

// Everything the PIC answers to the bytes, the slow parts included.
ChipBytes ChipAnswer(sim::SdiPic& pic, const ChipBytes& bytes) {
  ChipBytes out;
  for (uint8_t b : bytes) {
    ChipBytes a = pic.Take(0, b, 115200, 0);
    out.insert(out.end(), a.begin(), a.end());
  }
  for (ChipBytes more = pic.Trickle(0); !more.empty(); more = pic.Trickle(0))
    out.insert(out.end(), more.begin(), more.end());
  return out;
}

ChipBytes GsWordCmd(const ChipBytes& word) {
  ChipBytes b{0x1B, 0x0E, 6};
  b.insert(b.end(), word.begin(), word.end());
  return b;
}

TEST(SdiChipsTest, TheGsChainNumbersItsUnitsAnswersByUnitAndResets) {
  {
    // A sound board's PIC has numbered its chain by the time anything asks.
    sim::SdiPicSetup sound;
    sound.start = int(sim::SdiPic::State::Debug);
    sound.info[0] = 2;
    sim::SdiPic started{sound};
    for (int chip = 1; chip <= 4; ++chip) EXPECT_EQ(started.Gs().Unit(chip), chip);
    EXPECT_EQ(ChipAnswer(started, GsWordCmd({0xA1, 0x00, 0x73, 0x81, 0, 0})), (ChipBytes{0xA1, 0, 0x73, 0x81, 1, 2}))
        << "unit 2 answers its firmware word";
  }
  sim::SdiPic pic{ChipBoard(2)};
  sim::GsChain& gs = pic.Gs();
  // Before the numbering every chip is unit 0: a write to unit 0 reaches them all.
  EXPECT_EQ(ChipAnswer(pic, GsWordCmd({0x20, 0x00, 0x00, 0x05, 0x12, 0x34})), (ChipBytes{0x20, 0, 0, 5, 0, 0}));
  EXPECT_EQ(gs.Reg(4, 5), 0x1234);
  ChipAnswer(pic, GsWordCmd({0x20, 0, 0, 0, 0x40, 0x00}));
  for (int unit = 1; unit <= 4; ++unit) ChipAnswer(pic, GsWordCmd({0x20, 0, 0, 0, 0, uint8_t(unit + 4)}));
  EXPECT_EQ(gs.Unit(1), 5);
  EXPECT_EQ(gs.Unit(4), 8);
  ChipAnswer(pic, GsWordCmd({0x23, 0x00, 0x00, 0x05, 0xBE, 0xEF}));  // unit 6: chip 2
  EXPECT_EQ(ChipAnswer(pic, GsWordCmd({0xA3, 0x00, 0x00, 0x05, 0, 0})), (ChipBytes{0xA3, 0, 0, 5, 0xBE, 0xEF}));
  EXPECT_EQ(gs.Reg(3, 5), 0x1234);
  EXPECT_EQ(ChipAnswer(pic, GsWordCmd({0xA4, 0x80, 0x00, 0x05, 0, 0})), (ChipBytes{0xA4, 0x80, 0, 5, 0xFF, 0xFF}))
      << "no chip is unit 9";
  // The broadcast reset.
  ChipAnswer(pic, GsWordCmd({0x60, 0x00, 0x00, 0x7F, 0xAD, 0x00}));
  EXPECT_EQ(gs.Unit(2), 0);
  EXPECT_EQ(gs.Reg(2, 5), 0);
  gs.SetEcho(false);
  EXPECT_EQ(ChipAnswer(pic, GsWordCmd({0xA0, 0x00, 0x00, 0x05, 0, 0})), (ChipBytes{0, 0, 0, 0, 0, 0}));
}

TEST(SdiChipsTest, TheGsScanStreamsItsCountsInBlocksAndAnUnlockedChipItsError) {
  sim::SdiPic pic{ChipBoard(2)};
  sim::GsChain& gs = pic.Gs();
  for (int p = 0; p < 8; ++p)
    for (int v = 0; v < 8; ++v) gs.SetCount(3, p, v, uint8_t(p * 16 + v));
  gs.SetBlock(4);
  // Phases 0, 2, 4 by verticals 1, 4, 7: vertical by vertical.
  const ChipBytes scan{0x1B, 0x10, 2, 0x23, 0, 4, 1, 7};
  EXPECT_EQ(ChipAnswer(pic, scan),
            (ChipBytes{0, 4, 0x01, 0x21, 0x41, 0x04, 0, 4, 0x24, 0x44, 0x07, 0x27, 0, 1, 0x47, 0, 0}));
  gs.SetUnlocked(4);
  EXPECT_EQ(ChipAnswer(pic, scan), (ChipBytes{0xFF, 0xFF}));
  // The stream comes a byte at each status read.
  gs.SetUnlocked(0);
  for (uint8_t b : scan) pic.Take(0, b, 115200, 0);
  EXPECT_EQ(pic.Trickle(0).size(), 1u);

  sim::SdiPic other{ChipBoard(4)};
  EXPECT_EQ(ChipAnswer(other, scan), ChipBytes{});
  EXPECT_EQ(ChipAnswer(other, GsWordCmd({1, 2, 3, 4, 5, 6})), (ChipBytes{1, 2, 3, 4, 5, 6})) << "a loop-back";
}

TEST(SdiChipsTest, EveryGsBoardTypeHasTheChainWhoseChipsKeepTheirFirmwareVersionThroughResets) {
  for (int type : {2, 5, 7, 0x28, 0xF0}) {
    sim::SdiPicSetup setup = ChipBoard(type);
    setup.gs.firmware = {0x1A2B, 0x3C4D};
    sim::SdiPic pic{setup};
    sim::GsChain& gs = pic.Gs();
    ChipAnswer(pic, GsWordCmd({0x20, 0x00, 0x00, 0x05, 0x12, 0x34}));
    // Both pages of the version registers; a write leaves them.
    ChipAnswer(pic, GsWordCmd({0x20, 0x00, 0x73, 0x81, 0x55, 0x55}));
    EXPECT_EQ(ChipAnswer(pic, GsWordCmd({0xA0, 0x00, 0x73, 0x81, 0, 0})), (ChipBytes{0xA0, 0, 0x73, 0x81, 0x1A, 0x2B}))
        << type;
    EXPECT_EQ(ChipAnswer(pic, GsWordCmd({0xA0, 0x00, 0x00, 0x82, 0, 0})), (ChipBytes{0xA0, 0, 0, 0x82, 0x3C, 0x4D}));
    // ESC 0x0B resets every chip, as the broadcast reset does; neither takes the version.
    ChipAnswer(pic, GsWordCmd({0x20, 0, 0, 0, 0x40, 0x00}));
    for (int unit = 1; unit <= 4; ++unit) ChipAnswer(pic, GsWordCmd({0x20, 0, 0, 0, 0, uint8_t(unit)}));
    EXPECT_EQ(gs.Unit(3), 3);
    EXPECT_EQ(ChipAnswer(pic, {0x1B, 0x0B}), ChipBytes{});
    EXPECT_EQ(gs.Unit(3), 0);
    EXPECT_EQ(gs.Reg(3, 5), 0);
    ChipAnswer(pic, GsWordCmd({0x60, 0x00, 0x00, 0x7F, 0xAD, 0x00}));
    EXPECT_EQ(gs.Reg(2, 0x7382), 0x3C4D);
    EXPECT_EQ(gs.Reg(2, 0x82), 0x3C4D);
    EXPECT_TRUE(pic.Faults().Record().Empty()) << type;
  }
  // A board without the chain: ESC 0x0B is a fault; ESC 0x11 (LduC) is taken on any board.
  sim::SdiPic other{ChipBoard(4)};
  EXPECT_EQ(ChipAnswer(other, {0x1B, 0x11, 0x1B, 0x0B}), ChipBytes{});
  ASSERT_EQ(other.Faults().Record().Count(), 1u);
  EXPECT_NE(other.Faults().Record().Lines()[0].find("GS reset ESC 0B on a board of type 04"), std::string::npos);
}

TEST(SdiChipsTest, TheLmhChipsPageTheirRegistersAndRunTheirCdrAndEyeMonitor) {
  sim::LmhChipsSetup setup;
  setup.unlocked = 2;
  sim::SdiPicSetup board = ChipBoard(3);
  board.lmh = setup;
  sim::SdiPic pic{board};
  sim::LmhChips& lmh = pic.Lmh();
  EXPECT_EQ(ChipAnswer(pic, {0x1B, 0x20, 0, 0xFF, 4}), ChipBytes{0});
  ChipAnswer(pic, {0x1B, 0x20, 0, 0x27, 0x99});
  EXPECT_EQ(lmh.Reg(1, 4, 0x27), 0x99);
  EXPECT_EQ(ChipAnswer(pic, {0x1B, 0x21, 0, 0x02}), ChipBytes{0x18}) << "locked";
  ChipAnswer(pic, {0x1B, 0x20, 0, 0x0C, 0x30});
  EXPECT_EQ(ChipAnswer(pic, {0x1B, 0x21, 0, 0x02}), ChipBytes{0x28}) << "the status field";
  ChipAnswer(pic, {0x1B, 0x20, 1, 0xFF, 4});
  EXPECT_EQ(ChipAnswer(pic, {0x1B, 0x21, 1, 0x02}), ChipBytes{0x00}) << "device 2 is not locked";
  // The monitor: busy for two reads after its start, then the blocks from row 0.
  lmh.SetCount(1, 0, 1, 0x1234);
  lmh.SetCount(1, 4, 0, 0xABCD);
  ChipAnswer(pic, {0x1B, 0x20, 0, 0x24, 0x81});
  EXPECT_EQ(ChipAnswer(pic, {0x1B, 0x21, 0, 0x24}), ChipBytes{0x81});
  EXPECT_EQ(ChipAnswer(pic, {0x1B, 0x21, 0, 0x24}), ChipBytes{0x81});
  EXPECT_EQ(ChipAnswer(pic, {0x1B, 0x21, 0, 0x24}), ChipBytes{0x80});
  const ChipBytes first = ChipAnswer(pic, {0x1B, 0x23, 0});
  ASSERT_EQ(first.size(), 512u);
  EXPECT_EQ((ChipBytes{first[2], first[3]}), (ChipBytes{0x12, 0x34}));
  const ChipBytes second = ChipAnswer(pic, {0x1B, 0x23, 0});
  EXPECT_EQ((ChipBytes{second[0], second[1]}), (ChipBytes{0xAB, 0xCD}));
  EXPECT_EQ(lmh.Writes(1).front(), (sim::LmhChips::Write{0, 0xFF, 4}));

  // The daisy chain: only 9 bytes with port C bit 2 low reach it.
  ChipAnswer(pic, {0x1B, 0x08, 0x04});
  const ChipBytes idle{0x1B, 0x00, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ChipAnswer(pic, idle), ChipBytes(9, 0xFF));
  ChipAnswer(pic, {0x1B, 0x08, 0x00});
  // Chip 1 writes 0x3C to register 0x40 (of its page 4).
  ChipAnswer(pic, {0x1B, 0x00, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x40, 0x3C});
  EXPECT_EQ(lmh.Reg(1, 4, 0x40), 0x3C);
}

}  // namespace
