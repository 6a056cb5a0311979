// "Test OSD" against the simulated codec and GPIO FPGAs: its screen and key table, the
// port and channel it starts from, and what each key leaves in the displays.
#include "codec/test_osd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/codec_menus.h"
#include "codec/osd.h"
#include "menu_checks.h"
#include "osd_support.h"
#include "settings/global_vars.h"
#include "sim/codec_osd.h"
#include "sim_fixture.h"

namespace {

using Fpga = sim::CodecOsd::Fpga;

// The character codes a text becomes: a blank 0, an underscore 0x20.
std::string OsdCodes(std::string text) {
  // The copy is changed in place, so " A 99998 " becomes 0, 'A', 0, the five digits and a final 0,
  // the nine cells TestOsdTimePair writes.
  for (char& c : text) c = c == ' ' ? '\0' : c == '_' ? '\x20' : c;
  return text;
}

class TestOsdTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    G.gStd = 0;
  }
  sim::CodecOsd& Osd() { return *Sim().Find<sim::CodecOsd>(); }
  // Runs the menu on the keys; every key must be taken and the menu left.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    TestOsd();
    // KeysExhausted ends a run that asks for more keys than given; this check catches the opposite
    // case, keys left unread.
    EXPECT_EQ(Keys().Left(), 0u) << "every key was taken";
  }
  static const sim::CodecOsd::Cell& CellOf(const Fpga& f, int bank, int n) {
    return f.banks[size_t(bank)].cells[size_t(n)];
  }
  // Whether no register of any codec or GPIO OSD was loaded.
  bool NoOsdTouched() {
    for (int m = 0; m < 8; ++m)
      if (!Osd().Of(m).loads.empty()) return false;
    for (int m = 0; m < 6; ++m)
      if (!Osd().Gpio(m).loads.empty()) return false;
    return true;
  }
};

// With no keys, the menu draws its screen and throws KeysExhausted at the first key read. Letters
// reach the same handler in either case, as x, A and b show.
TEST_F(TestOsdTest, ScreenAndKeys) {
  EXPECT_THROW(TestOsd(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec/snapshots/test_osd.txt"));
  ExpectKeysReach(TestOsdKeys(), {{"x", "TestOsdSetPort"},
                                  {"A", "TestOsdSetPort"},
                                  {"b", "TestOsdSetPort"},
                                  {"h", "TestOsdNextChannel"},
                                  {"I", "TestOsdInit"},
                                  {"z", "TestOsdClear"},
                                  {"0", "TestOsdLabels"},
                                  {"1", "TestOsdLabels"},
                                  {"2", "TestOsdRamp"},
                                  {"3", "TestOsdRamp"},
                                  {"4", "TestOsdCharSet"},
                                  {"5", "TestOsdCharSet"},
                                  {"t", "TestOsdTimeCounter"},
                                  {"F", "TestOsdFastCounter"},
                                  {"w", "TestOsdWriteAt"},
                                  {"*", "TestOsdNextChar"},
                                  {"q", "quit"},
                                  {"Q", "quit"},
                                  // Colour bars have no set-up: the key only redraws.
                                  {"c", ""},
                                  {"C", ""},
                                  {"6", ""},
                                  {plat::KeyCode(1, '\x1B'), ""}});
}

// Each entry starts from port 0 and channel 0: "a" picks 308, "B" 30A and "x" 306, while "h" or
// "H" steps the channel 0, 1, 2 and back to 0. Row 4 is 42 characters plus the port, padded to 80,
// and the cursor ends on row 20.
TEST_F(TestOsdTest, PortAndChannelShowWhatTheKeysChoseAndStartAfreshAtEachEntry) {
  struct Case {
    std::vector<std::string> keys;
    std::string port, channel;
  } cases[] = {
      {{}, "0", "0"},
      {{"a"}, "308", "0"},
      {{"B"}, "30A", "0"},
      {{"x", "h"}, "306", "1"},
      {{"h", "h"}, "0", "2"},
      {{"h", "h", "H"}, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    for (const std::string& k : c.keys) Press({k});
    EXPECT_THROW(TestOsd(), plat::KeysExhausted);
    EXPECT_EQ(Row(4), "A    Io base Add 308 (ZOVE)   Current add:" + c.port + std::string(38 - c.port.size(), ' '));
    EXPECT_EQ(Text(7, 42, 2), c.channel + " ");
    EXPECT_EQ(Screen().CsrLin(), 20);
  }
}

// Standards 0 and 10 take the SD font and the 720p layout, and standard 8 the HD font and the main
// layout. InstallSim starts each case on a fresh simulation, and seeding the font with the
// standard makes each case's bytes differ.
TEST_F(TestOsdTest, InitSetsUpTheChosenFpgaForTheStandard) {
  struct Case {
    int std;
    const char* font;
    const OsdLayout& layout;
  } cases[] = {{0, kOsdFontSd, OsdLayout720p}, {10, kOsdFontSd, OsdLayout720p}, {8, kOsdFontHd, OsdLayoutMain}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.std);
    InstallSim();
    G.gStd = c.std;
    const std::string font = WriteFont(progDir_, c.font, kOsdFontBytes, c.std);
    // Text from an earlier run, past the cells "I" clears.
    Osd_WrText(0x308, 0, 0, 5, std::string(300, 'X'));
    // The loads are counted before the menu runs, so loads[before] is the first load the menu
    // sends.
    const size_t before = Osd().Of(0).loads.size();
    Run({"A", "I", "q"});
    const Fpga& f = Osd().Of(0);
    EXPECT_EQ(f.fontTaken, kOsdFontBytes);
    EXPECT_EQ(std::string(f.font.begin(), f.font.end()), font);
    const std::vector<uint8_t> layout = Osd().LastLayout(0);
    EXPECT_EQ(layout, std::vector<uint8_t>(c.layout.begin(), c.layout.end()));
    // Mix tables and palette in channel 1's bank only.
    EXPECT_EQ(f.banks[1].lumaBytes, 256);
    EXPECT_EQ(f.banks[1].chromaBytes, 256);
    EXPECT_EQ(f.banks[1].paletteBytes, 512);
    EXPECT_EQ(f.banks[1].luma[0], OsdLumaMix(0));
    EXPECT_EQ(f.banks[1].chroma[255], OsdChromaMix(255));
    EXPECT_EQ(f.banks[0].lumaBytes, 0);
    // Init clears cells 0 to 287 of the common bank with attribute 24 and stops there, so cell 288
    // keeps the earlier X and attribute 5.
    for (int n = 0; n < 288; ++n) {
      ASSERT_EQ(CellOf(f, 0, n).code, 0) << n;
      ASSERT_EQ(CellOf(f, 0, n).attribute, 24) << n;
    }
    EXPECT_EQ(CellOf(f, 0, 288).code, 'X');
    EXPECT_EQ(CellOf(f, 0, 288).attribute, 5);
    // Switched off first, on at the end.
    EXPECT_EQ(f.loads[before].index, 0x62);
    // 0x3E is 0x20 + 0x1E, the enable register of channel 1's bank: it is switched off right after
    // the control write and on again as the last load.
    EXPECT_EQ(f.loads[before + 1].index, 0x3E);
    EXPECT_EQ(f.loads[before + 1].bytes, std::vector<uint8_t>{0});
    EXPECT_EQ(f.loads.back().index, 0x3E);
    EXPECT_EQ(f.loads.back().bytes, std::vector<uint8_t>{1});
    EXPECT_EQ(f.banks[1].enable, 1);
    for (int m = 1; m < 8; ++m) EXPECT_TRUE(Osd().Of(m).loads.empty()) << m;
  }
}

// Without a port key the current port is 0, and Z, 2 and * go out only as 8-bit writes to 1B000
// and 1B001, never to a simulated OSD FPGA.
TEST_F(TestOsdTest, AtEntryThePortKeysReachLegacyPortZeroOnly) {
  InstallSim("trace = t.trc");
  Run({"Z", "2", "*", "q"});
  EXPECT_TRUE(NoOsdTouched());
  const std::vector<std::string> accesses = TraceAccesses("t.trc");
  EXPECT_EQ(accesses.size(), 641u + 1285u + 2u);
  for (const std::string& a : accesses) {
    ASSERT_TRUE(a.starts_with("1B000 8 W ") || a.starts_with("1B001 8 W ")) << a;
  }
  EXPECT_EQ(accesses[0], "1B001 8 W 10");
  EXPECT_EQ(accesses[640], "1B000 8 W 00");
  EXPECT_EQ(accesses.back(), "1B000 8 W 48");
}

// The ramp starts at cell 0, even though channel 1's text address stood at 100. Cell n gets code n
// & 0x7F and, on channel 1, attribute n / 30, so cell 639 gives 0x7F and 21; channel 2's ramp
// keeps attribute 24.
TEST_F(TestOsdTest, RampsFillTheChosenChannelsBankFromCellZero) {
  // The text address of channel 1's bank moved away from 0.
  Osd_WrText(0x308, 1, 100, 3, "abc");
  Run({"A", "H", "2", "q"});
  const Fpga& f = Osd().Of(0);
  for (int n = 0; n < 640; ++n) {
    ASSERT_EQ(CellOf(f, 1, n).code, n & 0x7F) << n;
    ASSERT_EQ(CellOf(f, 1, n).attribute, n / 30) << n;
  }
  EXPECT_EQ(CellOf(f, 1, 639).code, 0x7F);
  EXPECT_EQ(CellOf(f, 1, 639).attribute, 21);
  EXPECT_EQ(CellOf(f, 0, 5).attribute, 0) << "the common bank is not written";
  EXPECT_TRUE(Osd().Of(1).loads.empty());

  Run({"A", "H", "H", "3", "q"});
  for (int n = 0; n < 640; ++n) {
    ASSERT_EQ(CellOf(f, 2, n).code, n & 0x7F) << n;
    ASSERT_EQ(CellOf(f, 2, n).attribute, 24) << n;
  }
  EXPECT_EQ(CellOf(f, 1, 639).attribute, 21) << "channel 2 only";
}

TEST_F(TestOsdTest, ZeroesAndTheNextCharacterGoWhereTheTextAddressStands) {
  Osd_WrText(0x30A, 0, 0, 4, std::string(700, 'Y'));
  // An empty text only sets the address to 20 and the attribute to 6. "*" then writes 'H' there
  // with that attribute and moves to 21, and "Z" zeroes the 640 cells 21 to 660, leaving the Y at
  // 661.
  Osd_WrText(0x30A, 0, 20, 6, "");
  Run({"B", "*", "Z", "q"});
  const Fpga& f = Osd().Of(1);
  EXPECT_EQ(CellOf(f, 0, 19).code, 'Y');
  EXPECT_EQ(CellOf(f, 0, 20).code, 'H');
  EXPECT_EQ(CellOf(f, 0, 20).attribute, 6);
  for (int n = 21; n < 661; ++n) ASSERT_EQ(CellOf(f, 0, n).code, 0) << n;
  EXPECT_EQ(CellOf(f, 0, 661).code, 'Y');
}

// Key 4 writes "ABCabc123" 32 times, the k-th copy with attribute k, over 288 cells of every codec
// FPGA, although port A is chosen. Key 5 writes "ABab12GPI" the same way, and only to the six GPIO
// FPGAs.
TEST_F(TestOsdTest, CharacterSetsGoToAllCodecOrAllGpioFpgasWhateverThePort) {
  Run({"A", "4", "q"});
  const std::string codec = "ABCabc123";
  for (int m = 0; m < 8; ++m) {
    const Fpga& f = Osd().Of(m);
    for (int k = 0; k < 32; ++k)
      for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(CellOf(f, 0, 9 * k + i).code, codec[size_t(i)]) << m << " " << k;
        ASSERT_EQ(CellOf(f, 0, 9 * k + i).attribute, k) << m << " " << k;
      }
  }
  for (int m = 0; m < 6; ++m) EXPECT_TRUE(Osd().Gpio(m).loads.empty()) << m;

  InstallSim();
  Run({"5", "q"});
  const std::string gpio = "ABab12GPI";
  for (int m = 0; m < 6; ++m) {
    const Fpga& f = Osd().Gpio(m);
    for (int k = 0; k < 32; ++k)
      for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(CellOf(f, 0, 9 * k + i).code, gpio[size_t(i)]) << m << " " << k;
        ASSERT_EQ(CellOf(f, 0, 9 * k + i).attribute, k) << m << " " << k;
      }
  }
  for (int m = 0; m < 8; ++m) EXPECT_TRUE(Osd().Of(m).loads.empty()) << m;
}

// Key 1 writes, for codecs A to F (modules 0 to 5), the SD label on channel 2 and the HD label on
// channel 1 from cell 264. Codec C's HD label has a blank where the others have an underscore. Key
// 0 does the same on the GPIO FPGAs, with GPIO in the middle.
TEST_F(TestOsdTest, LabelTestsWriteSdIntoChannelTwoAndHdIntoChannelOneOfCodecAToF) {
  const char* names[] = {"ZovE", "CodB", "CodC", "CodD", "CodE", "CodF"};
  Osd_WrText(0x308, 0, 0, 5, std::string(300, 'X'));
  Run({"A", "1", "q"});
  for (int m = 0; m < 6; ++m) {
    SCOPED_TRACE(m);
    const std::string name = std::string("_") + names[m];
    EXPECT_EQ(Osd().Codes(m, 2, 264, 24), OsdCodes(name + "_              _SD_"));
    EXPECT_EQ(Osd().Codes(m, 1, 264, 24), OsdCodes(name + (m == 2 ? " " : "_") + "              _HD_"));
    EXPECT_EQ(Osd().Of(m).banks[2].cells[264].attribute, 24);
    EXPECT_EQ(Osd().Of(m).banks[1].cells[287].attribute, 24);
  }
  EXPECT_EQ(Osd().Codes(0, 2, 264, 6), std::string("\x20Zov\x45\x20", 6));
  EXPECT_TRUE(Osd().Of(6).loads.empty());
  EXPECT_TRUE(Osd().Of(7).loads.empty());
  // The current port's common bank cleared first.
  EXPECT_EQ(Osd().Codes(0, 0, 0, 288), std::string(288, '\0'));
  EXPECT_EQ(Osd().Of(0).banks[0].cells[287].attribute, 24);
  EXPECT_EQ(Osd().Codes(0, 0, 288, 1), "X");
  for (int m = 0; m < 6; ++m) EXPECT_TRUE(Osd().Gpio(m).loads.empty());

  InstallSim();
  Run({"0", "q"});
  for (int m = 0; m < 6; ++m) {
    SCOPED_TRACE(m);
    const std::string name = std::string("_") + names[m];
    EXPECT_EQ(Osd().GpioCodes(m, 2, 264, 24), OsdCodes(name + "_     GPIO     _SD_"));
    EXPECT_EQ(Osd().GpioCodes(m, 1, 264, 24), OsdCodes(name + (m == 2 ? " " : "_") + "     GPIO     _HD_"));
  }
  for (int m = 0; m < 8; ++m) EXPECT_TRUE(Osd().Of(m).loads.empty()) << m;
}

// Start and attribute are read as decimal, so 100 is cell 100, not 0x100. The text goes to channel
// 0's bank on the chosen port with its blank stored as 0.
TEST_F(TestOsdTest, WriteAtPositionTakesDecimalNumbersAndATextForChannelZero) {
  Press({"A", "W", "100", "Enter", "3", "Enter", "AB C", "Enter", "q"});
  TestOsd();
  EXPECT_EQ(Osd().Codes(0, 0, 100, 4), std::string("AB\0C", 4));
  for (int n = 100; n < 104; ++n) EXPECT_EQ(Osd().Of(0).banks[0].cells[size_t(n)].attribute, 3);
  EXPECT_EQ(Osd().Codes(0, 1, 100, 4), std::string(4, '\0'));
}

TEST_F(TestOsdTest, WritePromptsStandFromRowTwenty) {
  Press({"W", "7", "Enter", "0", "Enter"});
  EXPECT_THROW(TestOsd(), plat::KeysExhausted);
  EXPECT_EQ(Text(20, 1, 15), "Start add:? 7  ");
  EXPECT_EQ(Text(21, 1, 9), "Atr:? 0  ");
  EXPECT_EQ(Text(22, 1, 6), "Text:?");
}

// T writes a count pair each field until a key is pressed: codec A's even count goes at cells 10
// to 18 of module 0, codec B's next odd count on module 1, both with attribute 22.
TEST_F(TestOsdTest, TimeCounterShowsEvenCountsOnCodecAAndOddOnCodecBUntilAKey) {
  // Old text that the counter's start blanks.
  Osd_WrText(0x306, 0, 0, 5, std::string(650, 'Z'));
  Press({"T"});
  // The key that ends the loop is dropped: one more "q" leaves the menu.
  PressAt(NowMs() + 300, "q");
  PressAt(NowMs() + 300, "q");
  TestOsd();
  EXPECT_EQ(Keys().Left(), 0u);
  const std::string a = Osd().Codes(0, 0, 10, 9), b = Osd().Codes(1, 0, 10, 9);
  ASSERT_EQ(a.substr(0, 3), std::string("\0A\0", 3));
  ASSERT_EQ(b.substr(0, 3), std::string("\0B\0", 3));
  EXPECT_EQ(a[8], '\0');
  const int ka = std::stoi(a.substr(3, 5)), kb = std::stoi(b.substr(3, 5));
  EXPECT_EQ(ka % 2, 0);
  EXPECT_EQ(kb, ka + 1);
  // ka grows by 2 for each pair. At 50 fields a second, 300 ms of 625i is about 15 fields, so ka
  // is near 28, and the bounds allow for timing.
  EXPECT_GE(ka, 8) << "one pair a field for 300 ms of 625i";
  EXPECT_LE(ka, 32);
  EXPECT_EQ(Osd().Of(0).banks[0].cells[10].attribute, 22);
  EXPECT_EQ(Osd().Of(1).banks[0].cells[18].attribute, 22);
  // The rest of the 16 rows blank, with attribute 0; codec C keeps its blank count cells.
  EXPECT_EQ(Osd().Codes(0, 0, 0, 10), std::string(10, '\0'));
  // The start blanks cells 0 to 639 with attribute 0, and the count then fills cells 10 to 18;
  // cell 640 keeps its Z.
  EXPECT_EQ(Osd().Codes(0, 0, 19, 621), std::string(621, '\0'));
  EXPECT_EQ(Osd().Of(0).banks[0].cells[639].attribute, 0);
  EXPECT_EQ(Osd().Codes(0, 0, 640, 1), "Z");
  EXPECT_EQ(Osd().Codes(2, 0, 10, 9), std::string(9, '\0'));
}

// TestOsdTimePair writes k on codec A and k + 1 on codec B as five digits, then adds 2, wrapping
// to 0 once the sum passes 99999: 99998 gives 100000, so k becomes 0.
TEST_F(TestOsdTest, TheCounterPairStartsAgainAtZeroAbove99999) {
  int k = 99998;
  TestOsdTimePair(k);
  EXPECT_EQ(Osd().Codes(0, 0, 10, 9), OsdCodes(" A 99998 "));
  EXPECT_EQ(Osd().Codes(1, 0, 10, 9), OsdCodes(" B 99999 "));
  EXPECT_EQ(k, 0);
  TestOsdTimePair(k);
  EXPECT_EQ(Osd().Codes(0, 0, 10, 9), OsdCodes(" A 00000 "));
  EXPECT_EQ(Osd().Codes(1, 0, 10, 9), OsdCodes(" B 00001 "));
  EXPECT_EQ(k, 2);
}

// F writes codec A's count, starting at 00000, to all eight modules until x stops it, with
// attribute 22 on its cells.
TEST_F(TestOsdTest, FastCounterWritesCodecAsCountOnEveryFpga) {
  Run({"F", "x", "q"});
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Osd().Codes(m, 0, 10, 9), OsdCodes(" A 00000 ")) << m;
  EXPECT_EQ(Osd().Of(7).banks[0].cells[12].attribute, 22);
}

}  // namespace
