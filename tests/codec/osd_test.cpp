// The on-screen display driver against the simulated codec FPGAs' port decoder.
#include "codec/osd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "settings/global_vars.h"
#include "osd_support.h"
#include "platform/paths.h"
#include "sim/codec_osd.h"
#include "sim_fixture.h"

namespace {

using Loads = std::vector<std::pair<int, std::vector<uint8_t>>>;  // index, first data bytes

// The character codes a label becomes: a blank 0, an underscore 0x20.
std::string CellCodes(std::string text) {
  // The text is taken by value and changed in place, so the caller's string stays as it was; other
  // characters pass through, so "A_B C" becomes 'A', 0x20, 'B', 0, 'C', the codes that follow the
  // attribute byte in the text test.
  for (char& c : text) c = c == ' ' ? '\0' : c == '_' ? '\x20' : c;
  return text;
}

class OsdTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::CodecOsd& Osd() { return *Sim().Find<sim::CodecOsd>(); }
  // The register loads of a module's OSD from the n-th on.
  Loads LoadsFrom(int module, size_t n) {
    // Only the index and data bytes of each load from position n are copied, so a test can skip
    // the loads of its earlier steps; an n past the end gives an empty list.
    Loads out;
    const auto& loads = Osd().Of(module).loads;
    for (size_t i = n; i < loads.size(); ++i) out.push_back({loads[i].index, loads[i].bytes});
    return out;
  }
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // Makes the font of the standard and returns it.
  std::string Font(const char* name = kOsdFontSd) { return WriteFont(progDir_, name, kOsdFontBytes); }

  Frames* frames_ = nullptr;
};

// Cod_IoBase writes a module's port into its second argument: 0 to 7 index the table, and any
// other number, 8 or negative, gives 0x306, the port whose writes reach all eight modules in the
// text test. OsdChBank gives 0x00, the common bank, for channels 5 and -1, and the banks jump from
// 0x40 to 0x80.
TEST_F(OsdTest, PortsAndBanksFollowTheirTables) {
  const int ports[] = {0x308, 0x30A, 0x320, 0x322, 0x328, 0x32A, 0x330, 0x332};
  for (int n = 0; n < 8; ++n) {
    int port = 0;
    Cod_IoBase(n, port);
    EXPECT_EQ(port, ports[n]);
  }
  for (int n : {8, -1, -2}) {
    int port = 0;
    Cod_IoBase(n, port);
    EXPECT_EQ(port, 0x306) << n;
  }
  EXPECT_EQ(OsdChBank(0), 0x00);
  EXPECT_EQ(OsdChBank(1), 0x20);
  EXPECT_EQ(OsdChBank(2), 0x40);
  EXPECT_EQ(OsdChBank(3), 0x80);
  EXPECT_EQ(OsdChBank(4), 0xA0);
  EXPECT_EQ(OsdChBank(5), 0x00);
  EXPECT_EQ(OsdChBank(-1), 0x00);
}

// Each switch is one load. The enable register sits 0x1E above the channel's bank, so channel 3's
// 0x80 gives 0x9E.
TEST_F(OsdTest, SwitchesAndLayoutGoToTheirRegistersOneIndexAndOneDataWriteEach) {
  Osd_SetCgCtl(0x308, 3);
  Osd_Enable(0x308, 3, 1);
  Osd_Enable(0x308, 5, 1);
  Osd_Enable(0x308, -1, 0);
  EXPECT_EQ(LoadsFrom(0, 0), (Loads{{0x62, {6}}, {0x9E, {1}}, {0x1E, {1}}, {0x1E, {0}}}))
      << "the control takes twice its argument; channels 5 and -1 switch the common bank";
  Osd_WrLayout(0x308, 0, OsdLayout720p);
  Loads layout;
  for (int r = 0; r < 18; ++r) layout.push_back({r, {OsdLayout720p[size_t(r)]}});
  EXPECT_EQ(LoadsFrom(0, 4), layout);
}

// Osd_WrText loads offsets 0x0C, 0x0D and 0x10 of the channel's bank: the position's low byte, its
// high byte, then one attribute byte with 0x80 set followed by one code per character.
TEST_F(OsdTest, TextGoesToTheChannelsBankWithItsAttributeAndCharacterCodes) {
  Osd_WrText(0x320, 2, 264, 24, "A_B C");
  // Channel 2's bank is 0x40, giving 0x4C, 0x4D and 0x50; position 264 is 0x108, split into 0x08
  // and 0x01; attribute 24 is 0x18, sent as 0x18 | 0x80 = 0x98.
  EXPECT_EQ(LoadsFrom(2, 0), (Loads{{0x4C, {0x08}}, {0x4D, {0x01}}, {0x50, {0x98, 0x41, 0x20, 0x42, 0x00, 0x43}}}));
  // The underscore's code 0x20 reads back as a space in this string, and the blank as a zero byte.
  EXPECT_EQ(Osd().Codes(2, 2, 264, 5), std::string("A B\0C", 5));
  EXPECT_EQ(Osd().Of(2).banks[2].cells[264].attribute, 24);
  EXPECT_TRUE(Osd().Of(3).loads.empty()) << "the port of module 2 reaches module 2 only";

  Osd_WrText(0x308, 5, 0, 0, "x");
  Osd_WrText(0x308, -1, 0, 0, "y");
  EXPECT_EQ(LoadsFrom(0, 0), (Loads{{0x0C, {0}}, {0x0D, {0}}, {0x10, {0x80, 'x'}},
                                    {0x0C, {0}}, {0x0D, {0}}, {0x10, {0x80, 'y'}}}))
      << "channels 5 and -1 use the common bank, attribute 0 is 0x80";

  // A text longer than the cells after the position is sent whole.
  Osd_WrText(0x306, 1, 636, 24, "0123456789");
  // Each module's last load holds 11 bytes: the attribute byte and the ten codes.
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Osd().Of(m).loads.back().count, 11);
    EXPECT_EQ(Osd().Codes(m, 1, 636, 10), "0123456789") << "the common port reaches module " << m;
  }
}

// Luma 16 and chroma 128 map to themselves, and other inputs move toward them: chroma 118 and 138,
// each 10 from the centre, land 7 from it at 121 and 135.
TEST_F(OsdTest, MixTablesRoundHalvesAwayFromTheirCentre) {
  const int luma[] = {6, 6, 7, 8, 8, 9, 9};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(OsdLumaMix(i), luma[i]) << i;
  EXPECT_EQ(OsdLumaMix(16), 16);
  EXPECT_EQ(OsdLumaMix(26), 23);
  EXPECT_EQ(OsdLumaMix(235), 158);
  EXPECT_EQ(OsdLumaMix(255), 171);
  EXPECT_EQ(OsdChromaMix(0), 45);
  EXPECT_EQ(OsdChromaMix(118), 121);
  EXPECT_EQ(OsdChromaMix(128), 128);
  EXPECT_EQ(OsdChromaMix(138), 135);
  EXPECT_EQ(OsdChromaMix(255), 211);
}

// Osd_LoadLuts rewrites the flag it is given by reference, and a zero stays zero. It fills both
// mix tables and the palette of the given channel's bank on the port's module, here bank 3 of
// module 1, and writes no layout.
TEST_F(OsdTest, TablesAndPaletteLoadIntoTheChannelsBank) {
  int background = 5;
  Osd_LoadLuts(0x30A, 3, background, 0);
  EXPECT_EQ(background, 2) << "a non-zero flag becomes 2";
  const sim::CodecOsd::Bank& b = Osd().Of(1).banks[3];
  EXPECT_EQ(b.lumaBytes, 256);
  EXPECT_EQ(b.chromaBytes, 256);
  EXPECT_EQ(b.paletteBytes, 512);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(b.luma[size_t(i)], OsdLumaMix(i));
    EXPECT_EQ(b.chroma[size_t(i)], OsdChromaMix(i));
  }
  EXPECT_EQ(b.palette[0], 0) << "the colour table holds zeros before it is loaded";
  EXPECT_EQ(b.palette[3], 2) << "but the mix codes go";
  EXPECT_EQ(Osd().LastLayout(1), std::vector<uint8_t>{});

  // Osd_LoadColours must come first for the palette to carry colours, which the next Osd_LoadLuts
  // copies along with the mix codes. The 512 palette bytes hold 32 attributes of 16 bytes.
  Osd_LoadColours();
  background = 0;
  Osd_LoadLuts(0x30A, 3, background, 0);
  EXPECT_EQ(background, 0);
  // Entries of an attribute: 16 bytes from 16 x attribute: Y, Cb, Cr, mix code each.
  auto entries = [&](int a) { return std::vector<uint8_t>(b.palette.begin() + 16 * a, b.palette.begin() + 16 * a + 16); };
  using V = std::vector<uint8_t>;
  // Attribute 1 (style 0, yellow, SD): (7, bg) (7, 0) (7, 2) (1, 2).
  EXPECT_EQ(entries(1), (V{16, 128, 128, 0, 16, 128, 128, 0, 16, 128, 128, 2, 162, 44, 141, 2}));
  // Attribute 15 (style 1, black): (7, bg) (8, 2) (8, 2) (7, 2).
  EXPECT_EQ(entries(15), (V{16, 128, 128, 0, 125, 128, 128, 2, 125, 128, 128, 2, 16, 128, 128, 2}));
  // Attribute 18 (style 2, cyan): (7, bg) (2, 2) (7, 2) (0, 2).
  EXPECT_EQ(entries(18), (V{16, 128, 128, 0, 132, 156, 44, 2, 16, 128, 128, 2, 235, 128, 128, 2}));
  // Attribute 31 (style 3, black): (7, bg) (0, 0) (8, 2) (0, 1).
  EXPECT_EQ(entries(31), (V{16, 128, 128, 0, 235, 128, 128, 0, 125, 128, 128, 2, 235, 128, 128, 1}));

  // The HD set in the common bank, with the background mix 2.
  background = 1;
  // The last argument 1 picks the HD colour set. Channel 0 puts it in the common bank, and flag 1
  // becomes mix 2 in the fourth byte of attribute 4's first entry.
  Osd_LoadLuts(0x30A, 0, background, 1);
  const sim::CodecOsd::Bank& c = Osd().Of(1).banks[0];
  EXPECT_EQ(std::vector<uint8_t>(c.palette.begin() + 16 * 4, c.palette.begin() + 16 * 5),
            (V{16, 128, 128, 2, 16, 128, 128, 0, 16, 128, 128, 2, 63, 193, 204, 2}));
}

// Standards 0 and 10 take the SD font and 8 and 9 the HD one. Port 0x306 sends to every module,
// and only the first kOsdFontBytes go, though the HD file is 100 bytes longer. Seed 9 makes the
// two fonts differ, so a wrong choice shows.
TEST_F(OsdTest, TheFontOfTheStandardIsLoadedWholeFromTheProgramFolder) {
  const std::string sd = Font(kOsdFontSd), hd = WriteFont(progDir_, kOsdFontHd, kOsdFontBytes + 100, 9);
  struct Case {
    int std;
    const std::string& font;
  } cases[] = {{0, sd}, {10, sd}, {8, hd}, {9, hd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.std);
    // Each load starts from the settings folder, so the check on the current folder shows that
    // Osd_LoadFont moves to the program folder and stays there.
    ASSERT_TRUE(plat::ChDir(plat::WinPath(settingsDir_)));
    G.gStd = c.std;
    Osd_LoadFont(0x306);
    for (int m : {0, 7}) {
      const sim::CodecOsd::Fpga& f = Osd().Of(m);
      EXPECT_EQ(std::string(f.font.begin(), f.font.end()), c.font.substr(0, kOsdFontBytes));
      EXPECT_EQ(f.fontDropped, 0);
      EXPECT_EQ(f.regs[0x62], 0) << "control back to 0";
      EXPECT_EQ(f.loads.back().index, 0x62);
    }
    EXPECT_EQ(plat::CurDir(), plat::ExePath()) << "the program folder stays the current folder";
  }
  EXPECT_EQ(Osd().Of(3).fontTaken, 4L * kOsdFontBytes);
  EXPECT_TRUE(frames_->shots.empty());
}

// A file one byte short and a missing HD file each give an error frame with the full path and wait
// for a key. No module gets any load, so the size is checked before anything is sent.
TEST_F(OsdTest, AMissingOrShortFontIsReportedByNameAndNothingIsSent) {
  WriteFont(progDir_, kOsdFontSd, kOsdFontBytes - 1);
  Press({"x", "y"});
  Osd_LoadFont(0x306);
  EXPECT_TRUE(ErrorShown("Osd_LoadFont - File too short " + plat::ExePath() + "\\CG1612.BIN"));
  G.gStd = 8;
  Osd_LoadFont(0x306);
  EXPECT_TRUE(ErrorShown("Osd_LoadFont - File not found " + plat::ExePath() + "\\CG2412.BIN"));
  EXPECT_EQ(Keys().Left(), 0u) << "each waited for a key";
  for (int m = 0; m < 8; ++m) EXPECT_TRUE(Osd().Of(m).loads.empty());
}

// With the range 1 to 2, Osd_Init sets up all eight FPGAs alike: font, main layout, HD palette in
// the common bank, enable, control 0 and 640 cleared cells. Only modules in the range get labels
// from cell 264.
TEST_F(OsdTest, InitSetsUpEveryFpgaAndLabelsTheActiveModulesChannels) {
  const std::string font = Font();
  G.gMod0 = 1, G.gMod1 = 2;
  Osd_Init("/Y");
  for (int m = 0; m < 8; ++m) {
    SCOPED_TRACE(m);
    const sim::CodecOsd::Fpga& f = Osd().Of(m);
    EXPECT_EQ(std::string(f.font.begin(), f.font.end()), font);
    EXPECT_EQ(Osd().LastLayout(m), std::vector<uint8_t>(OsdLayoutMain.begin(), OsdLayoutMain.end()));
    EXPECT_EQ(f.banks[0].paletteBytes, 512);
    EXPECT_EQ(f.banks[0].palette[16 * 4 + 12], 63) << "HD magenta";
    EXPECT_EQ(f.banks[0].enable, 1);
    EXPECT_EQ(f.regs[0x62], 0);
    EXPECT_EQ(Osd().Codes(m, 0, 0, 640), std::string(640, '\0')) << "text memory cleared";
    for (int ch = 1; ch <= 4; ++ch) {
      std::string label(24, '\0');
      if (m == 1 || m == 2) {
        label = CellCodes(" ZovE               CH1 ");
        // Cell 4 holds the module letter 'A' + m, so module 1 shows B and module 2 shows C; cell
        // 22 holds the channel digit.
        label[4] = char('A' + m);
        label[22] = char('0' + ch);
      }
      EXPECT_EQ(Osd().Codes(m, ch, 264, 24), label) << "channel " << ch;
    }
  }
  EXPECT_EQ(Osd().Of(2).banks[3].cells[264 + 1].attribute, 24);
  EXPECT_EQ(Osd().Codes(2, 3, 264, 24), CellCodes(" ZovC               CH3 "));
}

TEST_F(OsdTest, OptionsOtherThanYAndZGiveTheN4mLabelsAndZBlanksThem) {
  Font();
  G.gMod0 = 2, G.gMod1 = 2;
  const std::string n4m = CellCodes("_ZovC_   _N4M_     _CH3_");
  for (const char* option : {"", "/T", "/T2", "/T3"}) {
    SCOPED_TRACE(option);
    Osd_Init(option);
    EXPECT_EQ(Osd().Codes(2, 3, 264, 24), n4m);
  }
  Osd_Init("/Z");
  for (int ch = 1; ch <= 4; ++ch) EXPECT_EQ(Osd().Codes(2, ch, 264, 24), std::string(24, '\0'));
  EXPECT_EQ(Osd().Of(5).loads.back().index, 0x1E);

  // 720p takes its own layout; an empty range writes no labels but still clears and
  // switches the display on.
  Osd_WrText(0x320, 3, 264, 24, "mark");
  // gMod0 3 above gMod1 2 leaves the module range empty, so no label replaces "mark"; only bank 0
  // is cleared.
  G.gOutNewStd = 5;
  G.gMod0 = 3, G.gMod1 = 2;
  Osd_Init("/Y");
  EXPECT_EQ(Osd().LastLayout(0), std::vector<uint8_t>(OsdLayout720p.begin(), OsdLayout720p.end()));
  EXPECT_EQ(Osd().Codes(2, 3, 264, 4), "mark") << "no label written";
  EXPECT_EQ(Osd().Codes(2, 0, 0, 640), std::string(640, '\0'));
  EXPECT_EQ(Osd().Of(2).banks[0].enable, 1);
}

}  // namespace
