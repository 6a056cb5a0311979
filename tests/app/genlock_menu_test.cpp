// The "Genlock Menu": its entry set-up, the live status, the phase and DAC keys, and the
// loops inside it (DAC toggle and ramp, line interrupt acknowledge), each ended by a key.
#include "app/genlock_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "app/genlock_regs.h"
#include "genlock_support.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"

namespace {

class GenlockMenuTest : public GlkAppTest {
 protected:
  std::vector<int> DacWrites() { return {Ctl().DacWrites().begin(), Ctl().DacWrites().end()}; }
  // Runs the menu with the keys typed ahead ("Q" added) and returns the phase it left.
  int PhaseAfter(std::initializer_list<std::string> keys) {
    for (const std::string& k : keys) Press({k});
    Press({"Q"});
    N4mGlk_Menu(0);
    return Ctl().Phase();
  }
};

// Calls a function on every screen presented.
class Watcher final : public plat::Presenter {
 public:
  explicit Watcher(std::function<void(const plat::Screen&)> f) : f_(std::move(f)) {}
  void Present(const plat::Screen& s) override { f_(s); }

 private:
  std::function<void(const plat::Screen&)> f_;
};

TEST_F(GenlockMenuTest, EntrySetsTheBlockUpFromTheOutputStandard) {
  Glk_WrOutStd(1, 1, 0, 3);  // 1080i 50 with the one-line delay
  Mark();
  Press({"Q"});
  N4mGlk_Menu(0);
  const std::vector<std::string> ops = GlkOps();
  const std::vector<std::string> entry = {"3=40", "11=08", "10=00", "R8",   "R9",   "2=80",  "1=12",  "0=C0",
                                          "8=03", "9=C0",  "12=33", "4=01", "5=FF", "13=00", "14=FF"};
  ASSERT_GE(ops.size(), entry.size());
  EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + long(entry.size())), entry);
  EXPECT_TRUE(Showed(8, 26, "40", 14));
  EXPECT_TRUE(Showed(9, 26, "33", 14));
  EXPECT_TRUE(Showed(10, 24, "2048", 14));
  EXPECT_TRUE(Showed(11, 21, "0004800", 14));
  EXPECT_TRUE(Screen().CursorVisible());
}

TEST_F(GenlockMenuTest, TheStatusRowShowsEachBitUnderItsLabel) {
  Install("genlock.ref = 1080i50\ngenlock.dac = 1234");
  Ctl().RaiseFlags(0x40);
  Press({"Q"});
  N4mGlk_Menu(0);
  EXPECT_TRUE(Showed(4, 1, " PGlk  Lock   En-VLK", 7));
  // Detected reference 0x3B: VLOCK, HLOCK, present, 1080 lines, 50 Hz.
  std::string bits;
  for (int b = 7; b >= 0; --b) bits += frames_->shots.back().RowText(5)[size_t(70 - 8 * b)];
  EXPECT_EQ(bits, "00111011");
  EXPECT_TRUE(Showed(5, 2, "1", 14));
  EXPECT_TRUE(Showed(5, 8, "1", 14));
  EXPECT_TRUE(Showed(10, 32, "2048", 14)) << "the DAC read back after the entry wrote 0x800";
  EXPECT_TRUE(Showed(12, 20, "00000000", 14)) << "the entry reset every flag";
}

TEST_F(GenlockMenuTest, PhaseKeysStepAndWrapIntoOneFrame) {
  struct Case {
    const char* scenario;
    std::vector<std::string> keys;
    int phase;
  } cases[] = {
      {"", {"-"}, 5399999},                      // 625i reference: frame 5,400,000
      {"genlock.ref = 525i", {"-"}, 4504499},    // 59.94 Hz reference
      {"", {"+", "+", "Up", "PgUp", "Ctrl-Up", "Ctrl-PgUp"}, 11112},
      {"", {"Down"}, 5400000 - 10},
      {"", {"PgDn"}, 5400000 - 100},
      {"", {"Ctrl-Down"}, 5400000 - 1000},
      {"", {"Ctrl-PgDn"}, 5400000 - 10000},
      {"", {"p", "5399990", "Enter", "Ctrl-PgUp"}, 9990},  // over the frame: one frame off
      {"", {"p", "777", "Enter", "Home"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    Install(c.scenario);
    for (const std::string& k : c.keys) Press({k});
    Press({"Q"});
    N4mGlk_Menu(0);
    EXPECT_EQ(Ctl().Phase(), c.phase);
  }
  EXPECT_TRUE(Showed(11, 21, "0000000", 14));
}

TEST_F(GenlockMenuTest, APhaseInNanosecondsTakesTheOffsetOfTheOutputStandard) {
  struct Case {
    int word;
    const char* ns;
    int phase;
  } cases[] = {
      {3, "1000", 88},               // 1080i 50: 135 - 47
      {4, "1000", 212},              // 720p: 135 + 77
      {7, "1000", 104},              // 1080p: 135 - 31
      {6, "0", 4504500 - 31},        // below 0: into the 59.94 Hz frame
      {2, "3.7", 4504500 - 47},      // 0.4995 ticks + 0.5 rounded down: 0
      {2, "4", 4504500 - 46},        // 0.54 ticks: 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Install("genlock.ref = 1080p59");
    Glk_WrOutStd(1, 0, 0, c.word);
    EXPECT_EQ(PhaseAfter({"P", c.ns, "Enter"}), c.phase);
  }
  // SD: reported, and the offset of the entry before is used (none yet: 0).
  Install("");
  EXPECT_EQ(PhaseAfter({"P", "1000", "Enter", "x"}), 135);
  EXPECT_TRUE(ErrorShown("Phase Offset - Std Unknow"));
}

TEST_F(GenlockMenuTest, DacKeysStayWithin0To4095) {
  Install("genlock.dac = 1500");
  Press({"D", "4095", "Enter", "Left", "D", "0", "Enter", "Right", "Ctrl-Left", "Ctrl-Right", "D", "Enter", "Q"});
  N4mGlk_Menu(0);
  EXPECT_EQ(DacWrites(), (std::vector<int>{0x800, 4095, 4095, 0, 0, 50, 0, 0}))
      << "an empty entry takes the DAC read back";
  EXPECT_TRUE(Showed(10, 24, "0050", 14));
}

TEST_F(GenlockMenuTest, RegisterEntriesAndModeTable) {
  Press({"S", "41", "Enter", "M", "73", "Enter", "L", "100", "Enter", "Z", "10", "Enter", "Q"});
  N4mGlk_Menu(0);
  EXPECT_TRUE(Showed(8, 26, "41", 14));
  EXPECT_TRUE(Showed(9, 26, "73", 14));
  EXPECT_EQ(Ctl().LineInt(), 100);
  EXPECT_EQ(Ctl().StdReg(), 0x40) << "mode 10 of the table";
  EXPECT_EQ(Ctl().Mode(), 0x72);
  Ctl().RaiseFlags(0x86);
  Press({"I", "6", "Enter", "Q"});
  N4mGlk_Menu(0);
  EXPECT_TRUE(Showed(12, 20, "00000000", 14)) << "the entry resets every flag";
}

TEST_F(GenlockMenuTest, WithTheModuleFlagModules0And1AreClearedAndShown) {
  G.gModAct = 0x0F;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  VSelCod(1);
  auto& regs = *Sim().Find<sim::CodecRegs>();
  for (int m = 0; m < 3; ++m) {
    regs.SetReg(m, 0x1003, 1, 0x55);
    regs.SetReg(m, 0x1002, 1, 0xA0 + m);
  }
  Press({"Q"});
  N4mGlk_Menu(1);
  EXPECT_EQ(regs.Reg(0, 0x1003, 1), 0u);
  EXPECT_EQ(regs.Reg(1, 0x1003, 1), 0u);
  EXPECT_EQ(regs.Reg(2, 0x1003, 1), 0x55u);
  EXPECT_TRUE(Showed(16, 1, " TQ27N Glk Stat ", 7));
  EXPECT_TRUE(Showed(16, 20, "10100000", 14));
  EXPECT_TRUE(Showed(17, 20, "10100001", 14));
}

TEST_F(GenlockMenuTest, TheLineInterruptLoopAcknowledgesUntilAKey) {
  const int64_t t0 = NowMs();
  Press({"L", "100", "Enter", "O"});
  PressAt(t0 + 100, "x");
  PressAt(t0 + 100, "Q");
  Mark();
  N4mGlk_Menu(0);
  EXPECT_TRUE(Showed(1, 1, "Loop Line INT", 7));
  int acks = 0;
  for (const std::string& op : GlkOps()) acks += op == "14=01";
  // Line 100 of each 20 ms field of 625i, for about 80 ms.
  EXPECT_GE(acks, 3);
  EXPECT_LE(acks, 5);
  EXPECT_EQ(Ctl().Control(), 1) << "left enabled";
}

TEST_F(GenlockMenuTest, DacToggleAndRampRunUntilAKey) {
  const int64_t t0 = NowMs();
  Press({"T", "10", "Enter", "100", "Enter", "200", "Enter"});
  PressAt(t0 + 75, "x");
  for (const char* k : {"T", "Enter", "Q"}) PressAt(t0 + 80, k);  // no interval: nothing toggles
  N4mGlk_Menu(0);
  std::vector<int> writes = DacWrites();
  ASSERT_GE(writes.size(), 7u);
  EXPECT_EQ(writes.front(), 0x800);
  // Whole cycles of value 0 and value 1 10 ms apart, then after each "T" the DAC
  // written with value 0.
  const size_t cycles = writes.size() - 3;
  EXPECT_EQ(cycles % 2, 0u);
  for (size_t i = 1; i <= cycles; ++i) EXPECT_EQ(writes[i], i % 2 ? 100 : 200) << i;
  EXPECT_EQ(writes[cycles + 1], 100);
  EXPECT_EQ(writes[cycles + 2], 100);

  // The ramp turns at both ends: pressed once it has come back to its low end.
  Install("");
  bool sawHigh = false, pushed = false;
  plat::TheIo().presenter = std::make_unique<Watcher>([&](const plat::Screen& s) {
    const std::string shown = s.RowText(1).substr(69, 4);
    sawHigh = sawHigh || shown == "1250";
    if (sawHigh && shown == "1000" && !pushed) {
      Keys().Push("x");
      Keys().Push("Q");
      pushed = true;
    }
  });
  Press({"R", "2", "Enter", "100", "Enter", "1000", "Enter", "1250", "Enter"});
  N4mGlk_Menu(0);
  EXPECT_EQ(DacWrites(), (std::vector<int>{0x800, 1000, 1000, 1100, 1100, 1200, 1200, 1250, 1250, 1150, 1150, 1050,
                                           1050, 1000}));
}

}  // namespace
