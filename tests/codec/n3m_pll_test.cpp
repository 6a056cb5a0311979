// The PLL adjust and video bus test menus against the simulated generation-3 codec
// modules: the control and step register writes, the module range and the bus error
// counters.
#include "codec/n3m_pll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/host_space.h"
#include "sim_fixture.h"

namespace {

// Keeps the writes to some registers of one module's space in order, and stores them.
class RegWrites final : public sim::SpaceDevice {
 public:
  // Each listed register is attached as the one-address range [r, r], so only accesses to those
  // addresses of the module's space come to this watcher.
  RegWrites(sim::HostSpace& space, std::initializer_list<uint32_t> regs) : space_(space) {
    for (uint32_t r : regs) space.Attach(r, r, *this);
  }
  // Reads go straight to the space's plain storage, so a watched register reads back whatever the
  // last write stored there.
  uint32_t Read(uint32_t address, int width) override { return space_.Plain(address, width); }
  // Records the write in arrival order, then also stores it, so the code under test still reads
  // back its own value.
  void Write(uint32_t address, int width, uint32_t value) override {
    writes.emplace_back(address, value);
    space_.SetPlain(address, width, value);
  }
  // Picks out the values written to one register, in the order they were written; a register never
  // written gives an empty vector.
  std::vector<uint32_t> To(uint32_t reg) const {
    std::vector<uint32_t> v;
    for (const auto& [a, value] : writes)
      if (a == reg) v.push_back(value);
    return v;
  }
  // Address and value pairs across all watched registers of this module, in one shared order,
  // which is what lets a test check the interleaving of G, M and E.
  std::vector<std::pair<uint32_t, uint32_t>> writes;

 private:
  sim::HostSpace& space_;
};

class N3mPllTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // With the module range 0 to 2, the step tests expect writes on modules 0, 1 and 2 and none on
    // module 3.
    G.gEnN4M = 0;
    G.gMod0 = 0, G.gMod1 = 2;
  }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  // Builds one watcher per module 0 to 7, so index m of the result is module m. The returned
  // vector must stay alive while the menu runs, because each module's space holds a reference to
  // its watcher.
  std::vector<std::unique_ptr<RegWrites>> Watch(std::initializer_list<uint32_t> regs) {
    std::vector<std::unique_ptr<RegWrites>> w;
    for (int m = 0; m < 8; ++m) w.push_back(std::make_unique<RegWrites>(Regs().Space(m), regs));
    return w;
  }
};

TEST_F(N3mPllTest, CtlSetWritesTheResetBitsThenClearsThem) {
  auto w = Watch({kN3mCtlG, kN3mCtlM, kN3mCtlE});
  N3m_PllCtlSet(0, 0, 3, 0x30, 0x30);
  // Each control register is written twice: first with the reset bit added (0x08 on G's 0x03, 0x80
  // on M's and E's 0x30), then with the plain value, G, M and E in the same order both times.
  EXPECT_EQ(w[0]->writes, (std::vector<std::pair<uint32_t, uint32_t>>{
                              {kN3mCtlG, 0x0B}, {kN3mCtlM, 0xB0}, {kN3mCtlE, 0xB0},
                              {kN3mCtlG, 0x03}, {kN3mCtlM, 0x30}, {kN3mCtlE, 0x30}}));
  // Only module 0 is written for these arguments, even though the fixture's range is 0 to 2.
  EXPECT_TRUE(w[1]->writes.empty());
}

TEST_F(N3mPllTest, StepModeTwoOnAllOutputsThenResets) {
  auto w = Watch({kN3mPllG, kN3mCtlG});
  Press({"G", "A", "+", "Esc", "Q"});
  N3m_PllAdjMenu();
  for (int m = 0; m <= 2; ++m) {
    // Six outputs, one pair each: the high nibble counts the output from 0 to 5, and the low
    // nibble is 6 then 4 for a step up.
    EXPECT_EQ(w[size_t(m)]->To(kN3mPllG), (std::vector<uint32_t>{0x06, 0x04, 0x16, 0x14, 0x26, 0x24, 0x36, 0x34, 0x46,
                                                               0x44, 0x56, 0x54}))
        << "module " << m;
    // One reset pair follows the whole walk, with 0x08 set and then cleared, rather than one pair
    // per output.
    EXPECT_EQ(w[size_t(m)]->To(kN3mCtlG), (std::vector<uint32_t>{0x0B, 0x03})) << "the reset after the step";
  }
  EXPECT_TRUE(w[3]->writes.empty());
}

// Output 0 of FPGA-G: "-" steps down with 0x02 then 0x00, the blank resets with 0x01
// then 0x00.
TEST_F(N3mPllTest, StepModeTwoDownAndResetCodes) {
  auto w = Watch({kN3mPllG});
  // Output 0 gives every code a high nibble of 0; the blank key produces the reset pair.
  Press({"G", "0", "-", " ", "Esc", "Q"});
  N3m_PllAdjMenu();
  for (int m = 0; m <= 2; ++m)
    EXPECT_EQ(w[size_t(m)]->To(kN3mPllG), (std::vector<uint32_t>{0x02, 0x00, 0x01, 0x00})) << "module " << m;
}

TEST_F(N3mPllTest, MCyclesTheRangeAndModeOneWritesNoControl) {
  ScreenLog& log = ScreenLog::Install();
  auto w = Watch({kN3mPllE, kN3mCtlG, kN3mCtlM, kN3mCtlE});
  // Starting from range 0-2, the first M gives 0-0, so the first + reaches module 0 only. Three
  // more M presses give 1-1, 2-2 and back to 0-2, so the last + and - reach modules 0 to 2.
  Press({"V", "M", "+", "M", "M", "M", "+", "-", "Esc", "Q"});
  N3m_PllAdjMenu();
  // Module 0 has three pairs (+ alone, +, -); module 1 has only the last two. Writes in mode one
  // touch none of the control registers.
  EXPECT_EQ(w[0]->To(kN3mPllE), (std::vector<uint32_t>{0x32, 0x33, 0x32, 0x33, 0x22, 0x23}));
  EXPECT_EQ(w[1]->To(kN3mPllE), (std::vector<uint32_t>{0x32, 0x33, 0x22, 0x23}));
  for (const auto& m : w)
    for (uint32_t r : {kN3mCtlG, kN3mCtlM, kN3mCtlE}) EXPECT_TRUE(m->To(r).empty());
  // These flags track the four ranges M cycles through, read from row 0, columns 10 to 12.
  bool sawRanges[4] = {};
  for (const auto& screen : log.screens) {
    const std::string& r1 = screen[0];
    if (r1.substr(10, 3) == "0-0") sawRanges[0] = true;
    if (r1.substr(10, 3) == "1-1") sawRanges[1] = true;
    if (r1.substr(10, 3) == "2-2") sawRanges[2] = true;
    // 0-2 counts only after 2-2 has been shown, so the check proves that M wraps back to the full
    // range and does not just start there.
    if (r1.substr(10, 3) == "0-2" && sawRanges[2]) sawRanges[3] = true;
  }
  for (bool saw : sawRanges) EXPECT_TRUE(saw);
  EXPECT_FALSE(log.With(" Tp6 -> NF0HR").empty());
  // Column 69 holds the phase counter: +1, +1, -1 leaves 1.
  EXPECT_EQ(log.With(" Tp6 -> NF0HR")[0].substr(69, 2), "1 ") << "the phase counter after +, + and -";
}

TEST_F(N3mPllTest, StatusShowsTheBusErrorsAndZClearsThem) {
  // A new simulation replaces the fixture's one. It injects errors that should raise module 1's M
  // count.
  InstallSim("codec.generation = 3\ncodec.vbus.errors = 1:M:2\n");
  ScreenLog& log = ScreenLog::Install();
  // The timed keys come after the untimed M, so status screens are logged both before and after Z
  // clears the counters.
  PressAt(NowMs() + 200, "Z");
  PressAt(NowMs() + 400, "Esc");
  PressAt(NowMs() + 410, "Q");
  Press({"M"});
  N3m_PllAdjMenu();
  // The status before the reset: module 1's M count rose; right after it 0 again.
  int highest = 0;
  bool clearedAfter = false;
  for (const auto& screen : log.screens) {
    // In row 9, module 1's G count is at offset 3 after " 1:" and its M count is at offset 6, both
    // two hex digits.
    const std::string& row = screen[9];
    const size_t at = row.find(" 1:");
    if (at == std::string::npos) continue;
    const int m = std::stoi(row.substr(at + 6, 2), nullptr, 16);
    if (m > highest) highest = m;
    // A value of 2 or less after a peak of at least 4 can come only from the clear, not from a
    // count that is still rising.
    if (highest >= 4 && m <= 2) clearedAfter = true;
    EXPECT_EQ(row.substr(at + 3, 2), "00") << "G counts nothing: " << row;
  }
  EXPECT_GE(highest, 4);
  EXPECT_TRUE(clearedAfter);
}

// Eight modules' status takes 100 columns: the values of modules 6 and 7 go to the row
// below, under those of the first row, and no row runs past column 79.
TEST_F(N3mPllTest, StatusOfEightModulesKeepsWithinTheScreen) {
  InstallSim("codec.generation = 3\n");
  G.gMod0 = 0, G.gMod1 = 7;
  struct Case {
    const char* name;
    void (*menu)();
    std::vector<std::string> keys;
    int row;  // of the status
  } cases[] = {{"PLL adjust", &N3m_PllAdjMenu, {"Esc", "Q"}, 10}, {"video bus", &N3m_VbusTestMenu, {"Q"}, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenLog& log = ScreenLog::Install();
    // Only PLL adjust gets G first; its status sits at row 10, while video bus shows its status at
    // row 4.
    if (c.row == 10) Press({"G"});
    for (const std::string& k : c.keys) PressAt(NowMs() + 200, k);
    c.menu();
    const std::vector<std::string> shot = log.With("Error G-M-E:");
    ASSERT_FALSE(shot.empty());
    const std::string first = shot[size_t(c.row - 1)], second = shot[size_t(c.row)];
    EXPECT_EQ(first.substr(0, 16), " Error G-M-E: 0:");
    // Each module takes 11 columns, starting at column 13 + 11 * m: module 1 at 24, module 5 at
    // 68.
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(first.substr(size_t(13 + 11 * m), 3), " " + std::to_string(m) + ":");
    // Six modules per row end at 13 + 6 * 11 = 79.
    EXPECT_EQ(Trimmed(first).size(), 79u) << first;
    // Modules 6 and 7 start the second row at column 13. Their values must equal module 0's 8
    // characters, which holds because no errors are injected.
    EXPECT_EQ(Trimmed(second), std::string(13, ' ') + " 6:" + first.substr(16, 8) + " 7:" + first.substr(16, 8));
  }
}

TEST_F(N3mPllTest, VideoBusTestSetsTheStandardAndTheStress) {
  auto w = Watch({kN3mStdExt, kN3mCtlG, kN3mCtlM, kN3mCtlE});
  // S takes the typed hex value 9C; then 1 is pressed.
  Press({"S", "9C\r", "1", "Q"});
  N3m_VbusTestMenu();
  for (int m = 0; m <= 2; ++m) {
    // The standard register gets 0 first and then 0x9C.
    EXPECT_EQ(w[size_t(m)]->To(kN3mStdExt), (std::vector<uint32_t>{0, 0x9C}));
    // Both control pairs set and then clear the reset bit. The second pair also carries 0x04, in G
    // as 0x0F/0x07 and in M and E as 0xB4/0x34.
    EXPECT_EQ(w[size_t(m)]->To(kN3mCtlG), (std::vector<uint32_t>{0x0B, 0x03, 0x0F, 0x07})) << "none at S";
    EXPECT_EQ(w[size_t(m)]->To(kN3mCtlM), (std::vector<uint32_t>{0xB0, 0x30, 0xB4, 0x34}));
    EXPECT_EQ(w[size_t(m)]->To(kN3mCtlE), (std::vector<uint32_t>{0xB0, 0x30, 0xB4, 0x34}));
  }
}

}  // namespace
