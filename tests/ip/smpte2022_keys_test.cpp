// The SMPTE 2022 keys of "Test 10Gbe Menu" on a simulated codec module: the register
// sequences of E, X, F, Z and *, the packet-buffer screen of A with its read page and
// phase keys, and the channels taking the test plan's streams over the looped cages.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../transceiver/xcvr_support.h"
#include "ip/ten_gbe_menus.h"
#include "reg_spy.h"
#include "sim/smpte_channels.h"

namespace {

using Pairs = RegSpy::Pairs;

constexpr uint32_t kBlock0 = 0x1400, kStep = 0x40;
uint32_t Blk(int k) { return kBlock0 + kStep * uint32_t(k); }

// Answers one word with a fixed value (a packet-buffer status the model would take
// long to reach).
class FixedWord final : public sim::SpaceDevice {
 public:
  explicit FixedWord(uint32_t value) : value_(value) {}
  uint32_t Read(uint32_t, int) override { return value_; }
  void Write(uint32_t, int, uint32_t) override {}

 private:
  uint32_t value_;
};

class Smpte2022Test : public XcvrTest {
 protected:
  void SetUp() override {
    XcvrTest::SetUp();
    Spy();
  }
  RegSpy& Spy() {
    if (!spy_) spy_ = std::make_unique<RegSpy>(Regs().Space(kXcvrModule), 0x1300, 0x157F);
    return *spy_;
  }
  // The menu with the keys typed ahead; it must leave by its own quit key.
  void Menu(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    Xcvr_10Gbe2022Menu();
  }
  sim::SmpteChannels& Channels() { return *Mod().smpte; }
  // The written-packet field of each receive channel's status word.
  std::vector<uint32_t> Packets() {
    std::vector<uint32_t> v;
    for (int k = 0; k < 4; ++k) v.push_back(Reg(Blk(k) + 0x20) & 0xFFFF);
    return v;
  }

  std::unique_ptr<RegSpy> spy_;
};

Pairs Each(int count, uint32_t offset, uint32_t value) {
  Pairs p;
  for (int k = 0; k < count; ++k) p.emplace_back(Blk(k) + offset, value);
  return p;
}
Pairs Joined(std::initializer_list<Pairs> parts) {
  Pairs p;
  for (const Pairs& part : parts) p.insert(p.end(), part.begin(), part.end());
  return p;
}

TEST_F(Smpte2022Test, ReceiveAndStreamKeysWriteTheTestPlan) {
  const Pairs groups = {{0x1428, 0xE100000A}, {0x1468, 0xE100000D}, {0x14A8, 0xE100000B}, {0x14E8, 0xE100000E}};
  const Pairs e = Joined({Each(4, 0x20, 0x0F), Each(4, 0x30, 2), groups, Each(4, 0x34, 0), Each(4, 0x20, 0x12),
                          Each(4, 0x30, 0x20005)});
  const Pairs x = Joined({Each(4, 0x20, 0x0F), Each(4, 0x30, 2)});
  const Pairs f = Joined({{{0x134C, 0xC222C111}, {0x1350, 0xE100000A}, {0x1354, 0},
                           {0x130C, 0xC222C111}, {0x1310, 0xE100000D}, {0x1314, 1},
                           {0x134C, 0xC444C333}, {0x1350, 0xE100000B}, {0x1354, 2},
                           {0x130C, 0xC444C333}, {0x1310, 0xE100000E}, {0x1314, 3},
                           {0x134C, 0xC666C555}, {0x1350, 0xE100000C}, {0x1354, 4},
                           {0x130C, 0xC666C555}, {0x1310, 0xE100000F}, {0x1314, 5}},
                          Each(6, 0, 0),
                          {{0x1400, 0x20}, {0x1440, 0x10}, {0x1480, 0x20}, {0x14C0, 0x10}, {0x1500, 0x20},
                           {0x1540, 0x10}}});
  struct Case {
    int key;
    Pairs want;
    int pauseMs;        // the clock the key takes
    size_t pauseAfter;  // the write the pause comes before (0: at the end)
  };
  const Case cases[] = {{'E', e, 400, 12}, {'X', x, 0, 0}, {'F', f, 500, 24}, {'Z', Each(6, 0, 0), 500, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.key)));
    Spy().writes.clear();
    const int64_t start = NowMs();
    Xcvr_Smpte2022Key(c.key);
    EXPECT_EQ(Spy().PairsOf(), c.want);
    for (const RegSpy::Entry& w : Spy().writes) EXPECT_EQ(w.width, 4) << std::hex << w.address;
    EXPECT_NEAR(double(NowMs() - start), c.pauseMs, 5);
    if (c.pauseAfter > 0) {
      ASSERT_LT(c.pauseAfter, Spy().writes.size());
      EXPECT_NEAR(Spy().writes[c.pauseAfter].ms - Spy().writes[c.pauseAfter - 1].ms, c.pauseMs, 1);
    }
  }
  EXPECT_TRUE(Spy().At(0x133C).empty() && Spy().At(0x137C).empty()) << "no stream start code";

  // A key shortens the pauses of E and F; it stays for the menu.
  Spy().writes.clear();
  PressAt(NowMs() + 100, "F");
  PressAt(NowMs() + 200, "q");
  Press({"E"});
  Xcvr_10Gbe2022Menu();
  EXPECT_LT(NowMs(), 300 + 50 + int64_t(Spy().writes.front().ms));
  EXPECT_EQ(Spy().At(0x1540), (std::vector<uint32_t>{0, 0x10}));
}

TEST_F(Smpte2022Test, TheTestPointKeyChoosesThePoint) {
  Spy().writes.clear();
  Menu({"*", "5", "Enter", "*", "2.6", "Enter"});
  EXPECT_EQ(Spy().At(0x143C), (std::vector<uint32_t>{5, 3})) << "rounded";
  EXPECT_EQ(Reg(0x1004), 12u);
  EXPECT_TRUE(Shown("Test point:5")) << "row 18";
  EXPECT_EQ(Reg(0x143C), 3u) << "kept as written";
}

TEST_F(Smpte2022Test, TheBufferScreenShowsTheFieldsAndMovesPageAndPhase) {
  FixedWord status(0x0312ABCD);
  Regs().Space(kXcvrModule).Attach(0x1420, 0x1420, status);
  Spy().writes.clear();
  Press({"A"});
  Press({"Up", "Up", "Up", "+"});
  Press({"K"});
  Press({});
  EXPECT_THROW(Xcvr_10Gbe2022Menu(), plat::KeysExhausted);
  EXPECT_EQ(Row(2).substr(19, 25), " -== Channel 0 Status ==-");
  EXPECT_EQ(Row(17).substr(19, 25), " -== Channel 3 Status ==-");
  EXPECT_EQ(Row(4).substr(0, 56), " Wr Pkt          Frame cnt       Wr Buff         Rd Buff");
  EXPECT_EQ(Row(19).substr(0, 56), " Wr Pkt          Frame cnt       Wr Buff         Rd Buff");
  EXPECT_EQ(Row(5).substr(0, 50), " ABCD            12              2               3");
  EXPECT_EQ(Row(10).substr(0, 50), " 0000            00              0               1") << "read page 1";
  EXPECT_EQ(Row(24).substr(0, 64), " <+> : Increment Read Page       <Up/Down> : Adjust output phase");
  EXPECT_EQ(Row(1), std::string(80, ' ')) << "the menu's screen cleared once";
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Spy().At(Blk(k) + 0x34), (std::vector<uint32_t>{1920, 3840, 5760})) << k;
  EXPECT_EQ(Spy().At(0x1470), std::vector<uint32_t>{0x24005});
  EXPECT_EQ(Row(20).substr(49, 1), "1") << "channel 3's read page advanced";
  ASSERT_EQ(Spy().writes.size(), 16u);
  for (size_t i = 1; i < 4; ++i) EXPECT_GE(Spy().writes[i * 4].ms - Spy().writes[i * 4 - 1].ms, 100);

  // "q" leaves like "Q"; the next visit starts the phase from 0 again.
  Spy().writes.clear();
  Menu({"A", "q", "A", "Down", "Q"});
  EXPECT_EQ(Spy().At(0x14F4), std::vector<uint32_t>{uint32_t(-1920)});
  EXPECT_EQ(Row(1).substr(28, 15), "Test 10Gbe Menu");
}

TEST_F(Smpte2022Test, TheChannelsTakeTheStreamsOverTheLoopedCages) {
  Menu({"M", "E", "F"});
  // A visit of the screen, left with Q: the written packets it showed.
  auto visit = [&] {
    Press({"Q"});
    Xcvr_Smpte2022Key('A');
    std::vector<uint32_t> shown;
    for (int k = 0; k < 4; ++k) shown.push_back(uint32_t(std::stoul(Row(5 + 5 * k).substr(1, 4), nullptr, 16)));
    return shown;
  };
  Clock().Advance(100 * 1000);
  const std::vector<uint32_t> first = visit();
  Clock().Advance(200 * 1000);
  const std::vector<uint32_t> second = visit();
  for (int k = 0; k < 4; ++k) {
    EXPECT_GE(first[size_t(k)], 1000u) << k;
    EXPECT_EQ(second[size_t(k)] - first[size_t(k)], 2000u) << "a packet every 100 us: " << k;
    EXPECT_TRUE(Channels().Receiving(k)) << k;
  }

  Menu({"N"});
  const std::vector<uint32_t> closed = Packets();
  Clock().Advance(200 * 1000);
  EXPECT_EQ(Packets(), closed) << "the tables pass no group";

  // Open again, a channel whose transmit side stopped takes nothing; one whose far
  // core's link is down neither.
  Menu({"M"});
  Menu({"Z"});
  const std::vector<uint32_t> stopped = Packets();
  Clock().Advance(200 * 1000);
  EXPECT_EQ(Packets(), stopped);
  Menu({"F"});
  Mod().cores->SetLink(1, false);
  EXPECT_FALSE(Channels().Receiving(0)) << "SFP2 sends channel 0's group and is down";
  EXPECT_FALSE(Channels().Receiving(1)) << "SFP2 takes channel 1's group and is down";
  Menu({"X"});
  Mod().cores->SetLink(1, true);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Channels().Receiving(k)) << "switched off: " << k;
}

}  // namespace
