// The LMH chips: their read and write commands, the masked write, the set-up sequences as
// the chips take them, the daisy-chain exchange, and the eye scan.
#include "pic/lmh_access.h"

#include <gtest/gtest.h>

#include <functional>

#include "lmh_support.h"
#include "pic/lmh_setup.h"

namespace {

using LmhAccessTest = LmhTest;

// A read sends 0x1B, 0x21, the device less one and the register, so device 2 goes out as 0x01. A
// write sends 0x1B, 0x20, the device less one, the register and the value.
TEST_F(LmhAccessTest, ReadsAndWritesCarryTheDeviceLessOneAndAMaskedWriteKeepsTheOtherBits) {
  const int Sx = LmhLink();
  Chips().SetReg(2, 0, 0x27, 0x5A);
  int value = 0;
  Tulp_LMH_SPI_Rd(2, 0x27, value);
  EXPECT_EQ(value, 0x5A);
  EXPECT_EQ(HeardBy(Sx), (Bytes{0x1B, 0x21, 0x01, 0x27}));

  PicOf(Sx).ClearReceived();
  Tulp_LMH_SPI_Wr(4, 0x10, 0x33);
  EXPECT_EQ(HeardBy(Sx), (Bytes{0x1B, 0x20, 0x03, 0x10, 0x33}));
  EXPECT_EQ(Chips().Reg(4, 0, 0x10), 0x33);

  Chips().SetReg(1, 0, 0x2F, 0xFF);
  // Value 0x40 under mask 0xC0 over 0xFF: (0xFF & ~0xC0) | 0x40 = 0x7F, done in one write on page
  // 0.
  Tulp_LMH_Rmw(1, 0x2F, 0x40, 0xC0);
  EXPECT_EQ(Chips().Writes(1), std::vector<W>({{0, 0x2F, 0x7F}}));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LmhAccessTest, EverySetUpSequenceReachesTheChipInItsOrder) {
  // Each W is (page, register, value). A write of register 0xFF on page 0 selects the page the
  // following writes land on. Every sequence but ReIni ends with this two-write pulse of register
  // 0x0A on page 4.
  const std::vector<W> pulse{{4, 0x0A, 0x0C}, {4, 0x0A, 0x00}};
  const auto with = [&](std::vector<W> w) {
    w.insert(w.end(), pulse.begin(), pulse.end());
    return w;
  };
  struct Case {
    const char* name;
    std::function<void(int)> run;
    std::vector<W> writes;
  } cases[] = {
      {"ReIni", Tulp_LMH_ReIni,
       {{0, 0xFF, 4}, {4, 0x00, 0x04}, {4, 0xFF, 5}, {5, 0x00, 0x04}, {5, 0xFF, 0}, {0, 0xE2, 0x01}}},
      {"CdrReset", Tulp_LMH_CdrReset, with({{0, 0xFF, 4}})},
      {"CdIni", Tulp_LMH_CdIni, with({{0, 0xFF, 4}, {4, 0x16, 0x25}, {4, 0x55, 0x02}, {4, 0x6A, 0x00}})},
      {"CdRateSdi", Tulp_LMH_CdRateSdi, with({{0, 0xFF, 4}, {4, 0x2F, 0x00}})},
      {"CdRate10G", Tulp_LMH_CdRate10G, with({{0, 0xFF, 4}, {4, 0x2F, 0x40}})},
      {"EqRateSdi", Tulp_LMH_EqRateSdi,
       with({{0, 0xFF, 5}, {5, 0x33, 0x30}, {5, 0xFF, 4}, {4, 0x3F, 0x1C}, {4, 0x31, 0x00}, {4, 0x1C, 0x08},
             {4, 0x2F, 0x00}})},
      {"EqRate10G", Tulp_LMH_EqRate10G,
       with({{0, 0xFF, 5}, {5, 0x33, 0x30}, {5, 0xFF, 4}, {4, 0x01, 0x02}, {4, 0x3F, 0x1C}, {4, 0x31, 0x03},
             {4, 0x1C, 0x08}, {4, 0x2F, 0x40}})},
  };
  for (const Case& c : cases) {
    // A fresh link for each case keeps one sequence's writes out of the next case's record. Each
    // sequence runs on device 3 and must leave device 1 untouched.
    LmhLink();
    c.run(3);
    EXPECT_EQ(Chips().Writes(3), c.writes) << c.name;
    EXPECT_TRUE(Chips().Writes(1).empty()) << c.name;
  }
  // Bits outside a field stay: the 10G rate over a driver register already set.
  LmhLink();
  Chips().SetReg(2, 4, 0x2F, 0xBF);
  Tulp_LMH_CdRate10G(2);
  // The rate field is the top two bits: 0xBF & ~0xC0 = 0x3F, and with 0x40 set that gives 0x7F.
  EXPECT_EQ(Chips().Reg(2, 4, 0x2F), 0x7F);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LmhAccessTest, TheDaisyChainExchangeFramesEachChipAndAnswersAtTheNextExchange) {
  const int Sx = LmhLink();
  Chips().SetReg(1, 0, 0x05, 0x5A);
  int o1 = -1, o2 = -1, o3 = -1, o4 = -1;
  // A word with bit 8 set reads the register in its low byte, so chip 1 asks for register 5. The
  // answer only arrives at the next exchange, so o1 still reads 0xFF.
  Tulp_SPI_Nbyt(0x105, 0x1FF, 0x1FF, 0x1FF, 0xFF, 0xFF, 0xFF, 0xFF, o1, o2, o3, o4);
  EXPECT_EQ(HeardBy(Sx), (Bytes{0x1B, 0x08, 0x00, 0x1B, 0x00, 0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x05,
                                0xFF, 0x1B, 0x08, 0x04}));
  EXPECT_EQ(o1, 0xFF) << "nothing read before";
  PicOf(Sx).ClearReceived();
  // Chip 3's word 0x020 has bit 8 clear and writes 0x77 to register 0x20.
  Tulp_SPI_Nbyt(0x1FF, 0x1FF, 0x020, 0x1FF, 0xFF, 0xFF, 0x77, 0xFF, o1, o2, o3, o4);
  const Bytes heard = HeardBy(Sx);
  EXPECT_EQ(Bytes(heard.begin() + 6, heard.end() - 3), (Bytes{0xFF, 0xFF, 0xF8, 0x81, 0xDF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(o1, 0x5A) << "register 5 of chip 1, read at the exchange before";
  EXPECT_EQ(Chips().Reg(3, 0, 0x20), 0x77) << "chip 3's write";
  Tulp_SPI_Nbyt(0x1FF, 0x1FF, 0x1FF, 0x1FF, 0xFF, 0xFF, 0xFF, 0xFF, o1, o2, o3, o4);
  EXPECT_EQ(o3, 0x77) << "chip 3 shifts its written data back out";
  // 0x1FF reads register 0xFF, the page select, which is 0 on the link's fresh chips.
  EXPECT_EQ(o2, 0) << "chip 2 read its page register";
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LmhAccessTest, TheEyeScanFillsEveryRowFromSixteenBlocksOfALockedChip) {
  struct Case {
    int range, at2C, at11;
  } cases[] = {{4, 0x40, 0x00}, {2, 0x00, 0x80}};
  for (const Case& c : cases) {
    LmhLink();
    for (int r = 0; r < 64; ++r)
      for (int t = 0; t < 64; ++t) Chips().SetCount(2, r, t, r * 256 + t * 3);
    EomMap map;
    Tulp_LMH_EyeScan(2, c.range, 0x80, map);
    for (int r = 0; r < 64; ++r)
      for (int t = 0; t < 64; ++t) ASSERT_EQ(map(r, t), r * 256 + t * 3) << r << ", " << t;
    EXPECT_EQ(Chips().Blocks(), 16);
    const std::vector<W>& w = Chips().Writes(2);
    EXPECT_NE(std::find(w.begin(), w.end(), W{4, 0x2A, 0x80}), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), W{4, 0x2C, c.at2C}), w.end()) << c.range;
    EXPECT_NE(std::find(w.begin(), w.end(), W{4, 0x11, c.at11}), w.end()) << c.range;
    // The monitor put back.
    EXPECT_EQ(Chips().Reg(2, 4, 0x24), 0x00);
    EXPECT_EQ(Chips().Reg(2, 4, 0x2C) & 0x40, 0x40);
    EXPECT_EQ(Chips().Reg(2, 4, 0x11) & 0x20, 0x20);
    EXPECT_EQ(Chips().Reg(2, 4, 0x3E) & 0x80, 0x80);
    // The scan leaves columns 78 and 79 of row 1 blank.
    EXPECT_EQ(Text(1, 78, 2), "  ");
    EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(LmhAccessTest, AnUnlockedChipGivesZerosAndAStuckMonitorIsReported) {
  LmhLink("sdi.lmh.unlocked = 1\n");
  EomMap map;
  DimEomMap(map);
  // A cell set beforehand shows that an unlocked chip zeroes the map rather than leaving old
  // counts in it.
  map(5, 5) = 9;
  Tulp_LMH_EyeScan(1, 2, 0x80, map);
  EXPECT_EQ(map(5, 5), 0);
  EXPECT_EQ(map(63, 63), 0);
  EXPECT_EQ(Chips().Blocks(), 0);

  LmhLink("sdi.lmh.monitor = stuck\n");
  Press({"x", "x"});
  // Each of the two waits for the stuck monitor takes one "x", yet the scan still reads all 16
  // blocks.
  Tulp_LMH_EyeScan(1, 2, 0x80, map);
  const std::string stuck = "PIC_SPI_LMH_NR - Time out to get expected data (Add/rd/exp):24/01/00";
  EXPECT_EQ(Shown(), std::vector<std::string>{stuck});
  EXPECT_EQ(Keys().Left(), 0u) << "both waits timed out, each with its message";
  EXPECT_EQ(Chips().Blocks(), 16) << "the scan goes on";
}

TEST_F(LmhAccessTest, TheReadHelpersTellALockedCdrFromAnUnlockedOne) {
  for (bool locked : {true, false}) {
    // Device 2 is the one made unlocked, and it is the device these helpers read.
    LmhLink(locked ? "" : "sdi.lmh.unlocked = 2\n");
    Chips().SetReg(2, 4, 0x52, 0x2B);
    Chips().SetReg(2, 4, 0x27, 0x31);
    Chips().SetReg(2, 4, 0x28, 0x42);
    Chips().SetReg(2, 5, 0x25, 0x99);
    if (!locked) Press({"x"});
    int boost = 0, status = 0, heo = 0, veo = 0, p5 = 0;
    LMH1218_RdBoost(2, boost);
    Tulp_LMH_RdStatField(2, status);
    Tulp_LMH_RdHeoVeo(2, heo, veo);
    Tulp_LMH_RdP5Reg25(2, p5);
    // A locked chip's boost comes from page 4 register 0x52 and is written back to register 0x03.
    // An unlocked chip gives 0xFF, writes nothing and shows one error that takes the queued "x".
    EXPECT_EQ(boost, locked ? 0x2B : 0xFF);
    EXPECT_EQ(Chips().Reg(2, 4, 0x03), locked ? 0x2B : 0x00) << "the boost written back";
    EXPECT_EQ(status, locked ? 5 : 0x0F);
    EXPECT_EQ(Chips().Reg(2, 4, 0x0C) >> 4, 0);
    // The eye-opening values and page 5 register 0x25 are read the same whether the CDR is locked
    // or not.
    EXPECT_EQ(std::vector<int>({heo, veo, p5}), std::vector<int>({0x31, 0x42, 0x99}));
    const std::vector<std::string> none, notLocked{"LMH1218_RdBoost Error - Not locked!"};
    EXPECT_EQ(Shown(), locked ? none : notLocked);
  }
}

}  // namespace
