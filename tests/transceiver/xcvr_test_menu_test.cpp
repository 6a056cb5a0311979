// The "Test Main Menu" of the codec-module transceivers: its screen and keys, its
// prompts and what they set, the automatic tools and the CRC monitor.
#include "transceiver/xcvr_test_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "ip/crc_pvid.h"
#include "menu_checks.h"
#include "transceiver/xcvr_menu_keys.h"
#include "transceiver/xcvr_reconfig.h"
#include "xcvr_support.h"

namespace {

class XcvrTestMenuTest : public XcvrTest {
 protected:
  // All keys and then Q are queued before the menu starts, so the Q ends the menu after the
  // earlier keys are used.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"Q"});
    Xcvr_TestMenu();
  }
  // The keys typed ahead, then the menu's Q only ms later (a loop of a key runs meanwhile
  // and takes the scripted keys that come before).
  void RunFor(std::initializer_list<std::string> keys, int ms) {
    Press(keys);
    PressAt(NowMs() + ms, "Q");
    Xcvr_TestMenu();
  }
  // With no Q queued, the menu runs until the script is empty. KeysExhausted stops it, leaving its
  // screen as drawn.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(Xcvr_TestMenu(), plat::KeysExhausted);
  }
  sim::VideoInputLock& Lock() { return *Mod().lock; }
  // The receive rate bit of a channel: 1 for 1485 Mb/s.
  int Rate(int ch) { return (Word(2 * ch, 0x13A) & 0x08) ? 1 : 0; }
};

TEST_F(XcvrTestMenuTest, ScreenAndKeys) {
  // The screen is checked while the menu waits for a key.
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "transceiver/snapshots/xcvr_test_menu.txt"));
  // Some entries have more than one key, such as D and e for Xcvr_KwayTest, and q and Esc both
  // quit. 0, K and F1 reach nothing.
  ExpectKeysReach(XcvrTestMenuKeys(), {{"D", "Xcvr_KwayTest"},
                                       {"e", "Xcvr_KwayTest"},
                                       {"9", "Xcvr_ProxyTest"},
                                       {"8", "Xcvr_FpllCounters"},
                                       {"4", "TmFpllValue"},
                                       {"5", "TmFpllError"},
                                       {"6", "Xcvr_FpllCpMenu"},
                                       {"t", "TmTemperature"},
                                       {"P", "TmStdPattern"},
                                       {"q", "quit"},
                                       {plat::KeyCode(KeyEsc), "quit"},
                                       {"w", "TmWriteByte"},
                                       {"R", "TmReadByte"},
                                       {"1", "TmWriteDW"},
                                       {"2", "TmReadDW"},
                                       {"3", "TmReadDWLoop"},
                                       {"7", "Xcvr_PmaAdjMenu"},
                                       {"x", "TmRxRate"},
                                       {"J", "TmRxRate12G"},
                                       {"y", "TmTxPll"},
                                       {"Z", "TmRevLoopback"},
                                       {"a", "Xcvr_AutoStdDetect"},
                                       {"C", "Xcvr_CrcMonitor"},
                                       {"i", "Xcvr_BridgeBlockWrite"},
                                       {"U", "TmUserRecal"},
                                       {"v", "TmRecalStatus"},
                                       {"*", "Xcvr_DmaTest"},
                                       {"G", "Xcvr_10GbeMenu1"},
                                       {"h", "Xcvr_10Gbe2022Menu"},
                                       {"S", "Xcvr_Setup12GSdi"},
                                       {"0", ""},
                                       {"K", ""},
                                       {plat::KeyCode(KeyF1), ""}});
}

TEST_F(XcvrTestMenuTest, AKeyOfNoEntryOnlyRedraws) {
  const long writes = Gx().Writes();
  // 0 and k reach no entry. The screen matches the first drawing, and no channel word is written.
  RunUntilWait({"0", "k"});
  EXPECT_EQ(Gx().Writes(), writes);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "transceiver/snapshots/xcvr_test_menu.txt"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(XcvrTestMenuTest, RegisterKeysAskForAddressAndData) {
  // W takes the address 10F1 and then 1A5, of which only the low byte A5 is written. Key 1 writes
  // the whole double word at 2440.
  Run({"W", "10F1", "Enter", "1A5", "Enter", "1", "2440", "Enter", "DEADBEEF", "Enter"});
  EXPECT_EQ(Reg(0x10F1, 1), 0xA5u) << "the low byte";
  EXPECT_EQ(Reg(0x2440), 0xDEADBEEFu);
  EXPECT_TRUE(Shown("Add (hexa):10F1"));
  EXPECT_TRUE(Shown("Data (hexa):DEADBEEF"));

  SetReg(0x2444, 0x12345678);
  // r reads a byte and 2 a double word, with each a answering a wait. ' 2444x' reads as address
  // 2444.
  Run({"r", "2443", "Enter", "a", "2", " 2444x", "Enter", "a"});
  EXPECT_TRUE(Shown("Read value (Hexa) :12"));
  EXPECT_TRUE(Shown("Read value (Hexa) :12345678"));
  EXPECT_TRUE(Shown("Any key to continue"));

  // Key 3 reads on until a key; the key is taken.
  SetReg(0x2448, 0xCAFEF00D);
  // The x at 100 ms ends the read loop before the menu's Q comes at 200 ms.
  PressAt(NowMs() + 100, "x");
  RunFor({"3", "2448", "Enter"}, 200);
  EXPECT_TRUE(Shown("Read value (Hexa) :CAFEF00D"));
}

TEST_F(XcvrTestMenuTest, RateLoopbackAndPllKeysReachTheirChannels) {
  // Channel 6's transmit byte holds nibbles 5 and A.
  SetWord(2 * 6 + 1, 0x117, 0x5A);
  // Each key asks for a channel and then a value. X sets channel 4's rate to 1, J puts channel 3
  // at 12G rate 1, Z sets loopback mode 1 on channel 2, and Y selects PLL 1 on channel 6.
  Run({"X", "4", "Enter", "1", "Enter", "J", "3", "Enter", "1", "Enter",
       "Z", "2", "Enter", "1", "Enter", "Y", "6", "Enter", "1", "Enter"});
  EXPECT_EQ(Rate(4), 1);
  EXPECT_TRUE(Shown("IN selection (3=SDTX0,4=SDTX1,...):3"));
  EXPECT_TRUE(Shown("RX RATE selection (0=2970, 1=5940):1"));
  EXPECT_EQ(Word(6, 0x13A) & 0xFF, 27u);
  EXPECT_EQ(Word(7, 0x119) & 0x0E, 0u);
  EXPECT_EQ(Word(4, 0x137) & 0x80, 0x80u) << "loopback before the CDR";
  EXPECT_EQ(Word(13, 0x111) & 0xFF, 0xA5u) << "59.94 Hz nibble 5";
  EXPECT_EQ(Gx().UntakenWrites(), 0);
}

TEST_F(XcvrTestMenuTest, AfterTheHostModuleTestsTheKeysReachTheMenusModuleAgain) {
  // The transfer tests go to the host board's module; the codec boards are connected to
  // the PC again afterwards.
  Run({"E", "1", "Enter", "a", "9", "a", "W", "10F1", "Enter", "5A", "Enter"});
  EXPECT_TRUE(Shown("All tf ok!"));
  EXPECT_EQ(Reg(0x10F1, 1), 0x5Au);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(XcvrTestMenuTest, StandardAndPatternFillTheGeneratorByte) {
  const struct {
    const char *standard, *pattern;
    uint32_t byte;
  } cases[] = {{"a", "0", 0x0A}, {"B", "9", 0x9B}, {"8", "2", 0x28}, {"x", "x", 0x00},
               {"1A", "4", 0x41},  // one digit: the standard is 1
               {"", "8", 0x80}};
  // The pattern digit fills the high nibble and the standard digit the low one, so B and 9 give
  // 0x9B. A key that is not a hex digit, or an empty entry, counts as 0.
  for (const auto& c : cases) {
    Run({"p", c.standard, "Enter", c.pattern, "Enter"});
    EXPECT_EQ(Reg(0x1002, 1), c.byte) << c.standard;
  }
}

TEST_F(XcvrTestMenuTest, AutomaticDetectionTriesRatesAndModesInTurn) {
  // Input 0 is SD, 1 3G level B, 2 HD, 3 locks to nothing asked, 4 is 3G level A and
  // already locked; inputs 10 and 11 carry signals that must not be looked at.
  Install("fpga.inputs.signals = 3:0:1:00 3:1:2:08 3:2:3:02 3:3:4:80 3:4:5:10 3:A:B:10 3:B:C:10 3:13:14:02");
  Xcvr_SelRxRate(2, 1);  // input 1's channel at the wrong rate
  Regs().SetReg(kXcvrModule, 0x1024, 1, 0x80);
  // A starts the detection, and n answers the N4M question.
  Run({"A", "n", "Enter"});
  // Modes are tried in the order 0x80, 0xA0, 0x40, 0x00 until one locks. SD locks at the fourth,
  // 3G level B at the second and HD at the third.
  EXPECT_EQ(Lock().ModesWritten(0), (std::vector<uint8_t>{0x80, 0xA0, 0x40, 0x00}));
  EXPECT_EQ(Lock().ModesWritten(1), (std::vector<uint8_t>{0x80, 0xA0}));
  EXPECT_EQ(Lock().ModesWritten(2), (std::vector<uint8_t>{0x80, 0xA0, 0x40}));
  // An input that locks to none gets all four modes and then 0x40 again.
  EXPECT_EQ(Lock().ModesWritten(3), (std::vector<uint8_t>{0x80, 0xA0, 0x40, 0x00, 0x40})) << "given up";
  EXPECT_EQ(Lock().ModesWritten(4), (std::vector<uint8_t>{0x80, 0x80})) << "locked: by its flags";
  EXPECT_TRUE(Lock().ModesWritten(10).empty());
  EXPECT_TRUE(Lock().ModesWritten(11).empty());
  // Input 19 is detected as HD, while inputs 10 and 11 are skipped.
  EXPECT_EQ(Lock().ModesWritten(19), (std::vector<uint8_t>{0x80, 0xA0, 0x40}));
  for (int i : {0, 1, 2, 4, 19}) EXPECT_TRUE(Lock().Locked(i)) << i;
  EXPECT_EQ(Rate(1), 1) << "SD at 1485";
  // Input 1's channel 2, put at rate 1 beforehand, is set back to 0 for its 3G signal.
  EXPECT_EQ(Rate(2), 0);
  EXPECT_EQ(Rate(4), 0) << "the input given up is left at 2970";
  EXPECT_TRUE(Shown("N4M (Y/N)n")) << "asked at row 20, column 1";

  // With the N4M answer, inputs 0 to 3 are channels 20, 18, 17 and 19, and no more.
  Install("fpga.inputs.signals = 3:0:14:08 3:1:12:02 3:3:13:00 3:4:5:10");
  // a also starts the detection, and Y answers N4M.
  Run({"a", "Y", "Enter"});
  EXPECT_EQ(Lock().ModesWritten(0), (std::vector<uint8_t>{0x80, 0xA0}));
  EXPECT_EQ(Lock().ModesWritten(1), (std::vector<uint8_t>{0x80, 0xA0, 0x40}));
  EXPECT_EQ(Lock().ModesWritten(3), (std::vector<uint8_t>{0x80, 0xA0, 0x40, 0x00}));
  EXPECT_TRUE(Lock().ModesWritten(4).empty());
  for (int i : {0, 1, 3}) EXPECT_TRUE(Lock().Locked(i)) << i;
  // Input 3 is SD, so its channel 19 goes to 1485.
  EXPECT_EQ(Rate(19), 1);
}

TEST_F(XcvrTestMenuTest, AutomaticTransmitPllsFollowTheOutputBits) {
  Install("fpga.outputs.pll50 = 0x29");  // outputs 0, 3 and 5 on the 50 Hz family
  // Every transmit channel holds nibbles 9 and 2, so its word 0x111 shows which selection it got.
  for (int ch = 1; ch <= 20; ++ch) SetWord(2 * ch + 1, 0x117, 0x29);
  Run({"Y", "a", "Enter", "N", "Enter"});
  for (int ch = 1; ch <= 20; ++ch) {
    // Output bit i puts channel i+1 on 50 Hz. 0x29 sets bits 0, 3 and 5, which are channels 1, 4
    // and 6.
    const bool pll50 = ch == 1 || ch == 4 || ch == 6;
    EXPECT_EQ(Word(2 * ch + 1, 0x111) & 0xFF, pll50 ? 0x39u : 0xC2u) << ch;
  }
  // The N4M board's six outputs: channels 20, 18, 17, 19, 15 and 16.
  Install("fpga.outputs.pll50 = 0x09");
  for (int ch : {20, 18, 17, 19, 15, 16, 1}) SetWord(2 * ch + 1, 0x117, 0x29);
  Run({"y", "A", "Enter", "y", "Enter"});
  // 0x09 sets bits 0 and 3, so the first and fourth of these, channels 20 and 19, get the 50 Hz
  // word.
  const int channels[6] = {20, 18, 17, 19, 15, 16};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Word(2 * channels[i] + 1, 0x111) & 0xFF, (i == 0 || i == 3) ? 0x39u : 0xC2u) << channels[i];
  EXPECT_EQ(Word(3, 0x111), 0u) << "channel 1 not touched";
}

TEST_F(XcvrTestMenuTest, CrcMonitorShowsEighteenInputsClearsOnSpaceAndEndsOnQ) {
  // Input 0 takes two CRC errors a refresh. Input 0x13, shown as IN 20, takes one CRC and one PVID
  // error.
  Install("fpga.inputs.errors = 3:0:02 3:13:81\nfpga.inputs.status = 3:0:20");
  // The space comes at 100 ms and the q at 110 ms. The q ends the monitor, and the menu's Q at 200
  // ms ends the menu.
  PressAt(NowMs() + 100, " ");
  PressAt(NowMs() + 110, "q");
  RunFor({"C"}, 200);
  EXPECT_TRUE(Shown("CRC monitoring:"));
  EXPECT_TRUE(Shown(" IN 01   CRC Err:002   Pvid Err:000   Std:20"));
  EXPECT_TRUE(Shown(" IN 20   CRC Err:001   Pvid Err:001   Std:00"));
  EXPECT_FALSE(ShownIn(" IN 11 ")) << "inputs 10 and 11 are skipped";
  EXPECT_TRUE(Shown(" IN 13 ")) << "input 12 follows input 9";
  EXPECT_TRUE(Screen().CursorVisible());
  // Two errors a refresh over five refreshes give 010.
  EXPECT_TRUE(Shown(" IN 01   CRC Err:010")) << "five refreshes before the space";
  // The totals started again at the space (one refresh before q): one more refresh
  // adds to that.
  int labels = 0, clear = 0;
  Xcvr_ShowCrcPvidErr(4, 1, labels, clear);
  // The 2 from the refresh before q plus the 2 from this call give 004.
  EXPECT_EQ(Text(4, 18, 3), "004");
}

TEST_F(XcvrTestMenuTest, TemperatureClockAndSetUpKeys) {
  Install("fpga.temps = 3:40");
  Run({"T", "a"});
  EXPECT_TRUE(ShownIn("Temp :  37")) << "((451 x 704) >> 10) - 273";

  // The x at 35 ms ends the clock loop, the a at 40 ms answers its wait, and the Q at 50 ms ends
  // the menu.
  PressAt(NowMs() + 35, "x");
  PressAt(NowMs() + 40, "a");
  RunFor({"4"}, 50);
  EXPECT_TRUE(ShownIn("00048828  00048828  00048828")) << "297 MHz in kHz, again and again";

  // S sets up channel 20, receive byte 40 and transmit byte 41.
  Run({"S"});
  EXPECT_EQ(Word(40, 0x11F) & 0x30, 0x10u);
  EXPECT_EQ(Word(40, 0x10C) & 0x07, 5u);
  EXPECT_EQ(Word(40, 0x11C) & 0xE0, 0x40u);
  // Sign plus magnitude: -19 is 0x40|19 = 0x53 and -5 is 0x20|5 = 0x25. ACG 18 and VGA 2 are
  // stored doubled, as 36 and 4.
  EXPECT_EQ(Word(41, 0x105) & 0x5F, 0x53u) << "PO1 -19";
  EXPECT_EQ(Word(41, 0x107) & 0x3F, 0x25u) << "PR1 -5";
  EXPECT_EQ(Word(41, 0x109) & 0x1F, 31u);
  EXPECT_EQ(Word(40, 0x167) & 0x3E, 36u) << "ACG 18";
  EXPECT_EQ(Word(40, 0x160) & 0x0E, 4u) << "VGA 2";
  EXPECT_EQ(Gx().UntakenWrites(), 0);

  // U recalibrates, and G and h open the two 10GbE menus, each left with its own q or Q.
  Run({"U", "G", "q", "h", "Q"});
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(ShownIn("Tst 10Gbe Menu1"));
  EXPECT_TRUE(ShownIn("Test 10Gbe Menu"));
  // The recalibration goes to module 0's block, not to the menu's module 3.
  const auto& cals = Fpga().CodecGx(0)->Calibrations();
  ASSERT_FALSE(cals.empty());
  EXPECT_EQ(cals.back().channel, 36) << "lane 18's receiver on module 0";
  EXPECT_EQ(G.nMod, kXcvrModule) << "the menu's module selected again";

  // The 12 typed is hex, channel 18, whose transmit byte is 37. Kind 3 shows its word 0x100.
  SetWord(2 * 0x12 + 1, 0x100, 0x21);
  Run({"V", "12", "Enter", "3", "Enter", "a", "a"});
  EXPECT_TRUE(Shown("Offset 0x100 = 21"));
}

}  // namespace
