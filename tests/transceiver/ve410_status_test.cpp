// The retimer status and eye screen of the host-to-storage link on the simulated unit:
// its screen and titles, its keys, the channel selection, the rate keys, the CTLE steps,
// the retimer maps with their register value and phase shift, and the retimer eye read,
// drawing and file over the module I2C.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "frames.h"
#include "menu_checks.h"
#include "pic/eom_map.h"
#include "platform/io.h"
#include "platform/picture.h"
#include "retimer_support.h"
#include "settings/global_vars.h"
#include "sim/i2c_bus.h"
#include "transceiver/retimer_screens.h"

namespace {

class Ve410StatusTest : public RetimerTest {
 protected:
  // The screen of the host board's retimer (lanes 1 and 2) run through the keys, then Q.
  void Run(std::initializer_list<std::string> keys, int Sx = kTq27mHostSx, int address = 0x30) {
    // The keys are pressed before the screen is called, and Q is last, so the call reads them all
    // and then ends.
    for (const std::string& k : keys) Press({k});
    Press({"Q"});
    VE410_DisStatus(Sx, 0, address, 1, 2);
  }
  // VE410_DisStatus returns to the text console, so tests read the graphics screen that
  // LastScreens kept.
  const Frames::Shot& LastGraphics() const { return last_->graphicsShot; }
};

TEST_F(Ve410StatusTest, ScreenSnapshotTitlesAndKeys) {
  HostRetimer().SetReg(2, 0x27, 0x21);
  HostRetimer().SetReg(2, 0x29, 0x40);
  HostRetimer().SetReg(3, 0x2D, 0x0D);
  Run({});
  EXPECT_TRUE(MatchesSnapshot(LastGraphics(), "transceiver/snapshots/ve410_status.txt"));
  EXPECT_FALSE(Screen().Graphics()) << "back to the text console";

  // Sx 0x0003 with address 0x32 selects the storage board's retimer, whose title shows the lane
  // names.
  Run({}, 0x0003, 0x32);  // the storage board's retimer
  EXPECT_EQ(LastGraphics().RowText(1).substr(0, 38), " VE410 L4M Q2L-L1 Q2L-L2 L2Q-L2 L2Q-L1");
  EXPECT_EQ(LastGraphics().At(1, 2).fg, 13);
  EXPECT_EQ(LastGraphics().At(1, 11).fg, 15);

  Press({"x"});
  Run({}, 0x0002);
  // An Sx of 0x0002 is rejected with an error line, and no title is drawn.
  EXPECT_TRUE(Shown("VE410_DisStatus Error - Bad Sx value: 0x002"));
  EXPECT_EQ(LastGraphics().RowText(1).substr(0, 11), " .........." ) << "no title";

  // Keys mapped to "none" reach no handler.
  ExpectKeysReach(Ve410StatusKeys(), {{"x", "VsLaneKey"},     {KeyRight, "VsParamKey"}, {KeyLeft, "VsParamKey"},
                                      {KeyUp, "VsStepKey"},   {KeyDown, "VsStepKey"},   {"O", "VsLaneEyeKey"},
                                      {"k", "VsEyeBox"},      {"2", "VsLaneEyes"},      {"3", "VsAllEyesKey"},
                                      {"Y", "VsAutoEKey"},    {"n", "VsChannelKey"},    {"R", "VsDrawAll"},
                                      {"v", "VsRangeKey"},    {"A", "VsVodKey"},        {"p", "VsEmphKey"},
                                      {"I", "VsAdaptKey"},    {"1", "VsRateHd"},        {"l", "VsRate3g"},
                                      {"H", "VsRate12g"},     {"z", "VsRate10g"},       {"C", "VsCtleKey"},
                                      {"+", "VsCtleStep"},    {"-", "VsCtleStep"},      {"e", "VsEomKey"},
                                      {"E", "VsEomKey"},      {"F", "VsEomFineKey"},    {"q", "VsQuit"},
                                      {KeyEsc, "VsQuit"},     {"8", "none"},            {"U", "none"},
                                      {" ", "none"},          {"G", "none"}});
}

// Upper N steps through A, 1, 2, 3, 4 and back to A, so five presses return to A. Each call starts
// again from A.
TEST_F(Ve410StatusTest, NStepsTheChannelSelectionRound) {
  const struct {
    int presses;
    const char* letter;
  } cases[] = {{0, "A"}, {1, "1"}, {3, "3"}, {4, "4"}, {5, "A"}};
  for (const auto& c : cases) {
    for (int i = 0; i < c.presses; ++i) Press({"N"});
    Run({});
    EXPECT_EQ(LastGraphics().RowText(6).substr(77, 1), c.letter) << c.presses;
  }
}

TEST_F(Ve410StatusTest, TheRateKeysWriteAllFourChannelsWhateverTheSelection) {
  const struct {
    const char* key;
    int r60, r61, r18;
  } cases[] = {{"1", 0x57, 0xBB, 0x30}, {"L", 0x90, 0xB3, 0x10}, {"H", 0x57, 0xBB, 0x00}};
  for (const auto& c : cases) {
    for (int ch = 0; ch < 4; ++ch) HostRetimer().SetReg(ch, 0x0A, 0xF3);
    // With only one channel selected, all four channels must still get the rate registers.
    Run({"N", "N", c.key});  // channel 1 alone selected
    for (int ch = 0; ch < 4; ++ch) {
      EXPECT_EQ(HostRetimer().Reg(ch, 0x60), c.r60) << c.key << ch;
      EXPECT_EQ(HostRetimer().Reg(ch, 0x61), c.r61) << c.key << ch;
      EXPECT_EQ(HostRetimer().Reg(ch, 0x62), c.r60) << c.key << ch;
      EXPECT_EQ(HostRetimer().Reg(ch, 0x63), c.r61) << c.key << ch;
      EXPECT_EQ(HostRetimer().Reg(ch, 0x64), 0xFF) << c.key << ch;
      EXPECT_EQ(HostRetimer().Reg(ch, 0x09), 0x04) << c.key << ch;
      EXPECT_EQ(HostRetimer().Reg(ch, 0x18), c.r18) << c.key << ch;
      EXPECT_EQ(HostRetimer().Reg(ch, 0x0A), 0xF3) << "the pulse of bits 3-2 ends at 0";
    }
  }
  // The pulse itself: 0x0A written with bits 3-2 set, then clear, on each channel.
  Host().I2c().KeepLog(true);
  Run({"1"});
  std::vector<int> pulse;
  for (const sim::I2cBus::Logged& l : Host().I2c().Log())
    if (l.written.size() == 2 && l.written[0] == 0x0A) pulse.push_back(l.written[1]);
  EXPECT_EQ(pulse, (std::vector<int>{0xFF, 0xF3, 0xFF, 0xF3, 0xFF, 0xF3, 0xFF, 0xF3}));
}

TEST_F(Ve410StatusTest, PlusAndMinusWriteTheCtleCounterBeforeTheyStepIt) {
  const struct {
    std::initializer_list<std::string> keys;
    int ctle;
  } cases[] = {{{"+"}, 0}, {{"+", "+"}, 1}, {{"+", "+", "-"}, 2}, {{"+", "+", "-", "+"}, 1}};
  for (const auto& c : cases) {
    Press({"N", "N", "N"});  // channel 2 alone
    for (const std::string& k : c.keys) Press({k});
    Run({});
    // The counter goes to all three CTLE registers, 0x03, 0x3A and 0x40.
    for (int reg : {0x03, 0x3A, 0x40}) EXPECT_EQ(HostRetimer().Reg(2, reg), c.ctle) << c.keys.size() << " " << reg;
    EXPECT_EQ(HostRetimer().Reg(1, 0x03), 0x41) << "another channel is left alone";
  }
}

TEST_F(Ve410StatusTest, TheMapsTakeTheKeysRegisterValueAndTheRatesPhaseShift) {
  const struct {
    std::initializer_list<std::string> keys;
    int value2A, shift;
  } cases[] = {{{"e"}, 8, 11}, {{"E"}, 0x80, 11}, {{"H", "E"}, 0x80, 16},
               {{"1", "e"}, 8, 60}, {{"L", "E"}, 0x80, 60}, {{"H", "Z", "E"}, 0x80, 11}};
  for (const auto& c : cases) {
    std::vector<int> before;
    for (int ch = 0; ch < 4; ++ch) before.push_back(HostRetimer().Sweeps(ch));
    // Voltage step 0 of channel 0: yellow only at the phase step the shift puts left.
    for (int phase = 0; phase < 64; ++phase) HostRetimer().SetCount(0, phase, 0, phase == c.shift ? 7 : 300);
    for (const std::string& k : c.keys) Press({k});
    Run({});
    for (int ch = 0; ch < 4; ++ch) {
      EXPECT_EQ(HostRetimer().Sweeps(ch), before[size_t(ch)] + 1) << ch;
      EXPECT_EQ(HostRetimer().AtSweepStart(ch)[0x2A], c.value2A) << ch;
    }
    // The left column is yellow and the one beside it grey only if the map was shifted by the
    // expected number of phase steps.
    EXPECT_EQ(last_->Point(11, 123), kRgbYellow) << c.shift;
    EXPECT_EQ(last_->Point(13, 123), kRgbGrey) << c.shift;
  }
}

TEST_F(Ve410StatusTest, TheEyeReadOverTheModuleI2cDrawingAndFile) {
  StorageRetimer(0x32).SetCount(2, 3, 4, 0xBEEF);
  EomMap map;
  // The map is read through the storage board module's I2C from channel 2 of the retimer at 0x32.
  VE410_RdEom(0x0003, 0, 0x32, 2, 4, 0x20, 16, map);
  bool same = true;
  // The map must equal the retimer's counts at all 64 by 64 points, not only the marked one.
  for (int r = 0; r < 64; ++r)
    for (int t = 0; t < 64; ++t) same = same && map(r, t) == StorageRetimer(0x32).Count(2, r, t);
  EXPECT_TRUE(same);
  EXPECT_EQ(map(3, 4), 0xBEEF);
  EXPECT_EQ(StorageRetimer(0x32).AtSweepStart(2)[0x2C] & 0x40, 0x40) << "range 4: automatic";
  EXPECT_EQ(StorageRetimer(0x32).Reg(2, 0x24), 0x10) << "the monitor is stopped again";

  // Classes: 0 black, below 8 yellow, below 64 light red, from 64 on grey.
  const struct {
    int count;
    uint32_t rgb;
  } cases[] = {{0, kRgbBlack},     {7, kRgbYellow}, {8, kRgbLightRed},
               {63, kRgbLightRed}, {64, kRgbGrey},  {0xFFFF, kRgbGrey}};
  // After DimEomMap, rows 0 to 5 of column 10 get the class boundary counts, 0, 7, 8, 63, 64 and
  // 0xFFFF.
  DimEomMap(map);
  for (size_t i = 0; i < std::size(cases); ++i) map(int(i), 10) = cases[i].count;
  // ScreenInit sets the palette that the expected RGB values come from.
  ScreenInit();
  VE410_DrawEye(1, 0, map);
  const plat::Picture pic = plat::ShownPicture(Screen());
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(pic.At(150 + 11 + 2 * int(i), 123 + 20), cases[i].rgb) << cases[i].count;

  map(0, 0) = 0xFFFF;
  // The count at (0, 0) comes first in EOM410.txt, written in upper-case hex and followed by a
  // space.
  VE410_SaveEom(map);
  std::ifstream in("EOM410.txt");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.substr(0, 5), "FFFF ");
}

}  // namespace
