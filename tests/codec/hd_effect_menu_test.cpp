// "Test HDTV effect" against the simulated unit: its screen and key table, the pictures it
// restores, the effect registers every key sends to the module DPRAMs, the link and
// patch keys, and the value keys of AdjValueKey.
#include "codec/hd_effect_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "access/mdprv_queue.h"
#include "codec/codec_menus.h"
#include "console/keycodes.h"
#include "frames.h"
#include "host_files.h"
#include "menu_checks.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/host_channels.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

// Fixture on SimTest for eight modules of two DPRAMs and two channels each, with SD 50 Hz settings
// and the code folder .\Codec, which makes every picture name start with C1-. The four pictures
// the menu restores are written with 100 units each.
class HdEffectMenuTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Frames records each screen the menu shows at a wait. Shown and ErrorShown read these shots
    // rather than only the final screen.
    frames_ = &Frames::Install();
    G.gEnN4M = 1;
    G.gMod0 = 0, G.gMod1 = 7;
    G.gNmmNbrDpr = 2;
    G.gNmmChPerMod = 2;
    G.gNmmFwOpMode = 0;
    G.gQ3mTDCh = 1;
    G.gCodSyncMd = -1;  // plays start at once: no field waits under the sanitizers
    G.gCodeSubDir = ".\\Codec";
    G.gHdMd = 0, G.gn1125 = 0, G.g50Hz = 1, G.gStd = 1;
    G.gStdExt = 0;
    G.gRevV = 0;
    for (const char* part : {"MIX", "PIC1", "PIC2", "PIC3"}) PutPicture(std::string("C1-") + part + ".f3m", 100);
  }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  // A one-field picture of lc 8-byte units.
  void PutPicture(const std::string& name, int lc) {
    // Eight header bytes carry lc big-endian in bytes 4 and 5. The data follows, rounded up to
    // whole blocks of 256 units of 8 bytes: lc 100 gives one 2048-byte block, lc 257 gives two.
    std::string file{char(0x5A), 1, 2, 3, char(lc >> 8), char(lc & 0xFF), 0, 4};
    file += std::string(size_t((lc + 255) / 256) * 2048, 'p');
    WriteRaw(progDir_ + "/" + name, file);
  }
  // LC of the first entry of a channel's field table.
  int TableLc(int module, int channel) {
    // The channel sits in the high nibble and the module in the low one, so module 1 channel 1 is
    // table 0x11. Bytes 4 and 5 are where PutPicture puts lc, so a restored table gives back the
    // file's lc.
    const auto& t = Channels().Table(channel * 16 | module).written;
    return t[4] << 8 | t[5];
  }
  // Runs the menu on the keys and stops it at its next wait, inside the menu.
  void Stay(std::initializer_list<std::string> keys) {
    Press(keys);
    // KeysExhausted is thrown at the first wait after the queued keys run out. This stops the menu
    // so the test can inspect the screen and the registers it left.
    EXPECT_THROW(Nmm_HdEffectPicMenu(), plat::KeysExhausted);
  }
  // The DPRAM registers from reg of a module's DPRAM.
  std::vector<int> Dpr(int module, int dpram, int reg, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(Channels().DprReg(module, dpram, reg + i));
    return out;
  }
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // The values a row showed from column 21 at each wait, a repeat counted once.
  std::vector<std::string> Shown(int row, int len) const {
    std::vector<std::string> out;
    for (const Frames::Shot& s : frames_->shots) {
      const std::string v = s.RowText(row).substr(20, size_t(len));
      // Only shots of this menu count, found by its title on row 1. A value equal to the previous
      // one is dropped, so a key that changes nothing adds no entry, while a value seen again
      // later does.
      if (s.RowText(1).starts_with("Test HDTV effect") && (out.empty() || out.back() != v)) out.push_back(v);
    }
    return out;
  }

  Frames* frames_ = nullptr;
};

using IntVec = std::vector<int>;

TEST_F(HdEffectMenuTest, ScreenAndKeys) {
  Stay({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec/snapshots/hd_effect_menu.txt"));
  ExpectKeysReach(HdEffectKeys(), {{"q", "quit"},
                                   {"Q", "quit"},
                                   {plat::KeyCode(KeyEsc), "quit"},
                                   {"1", "HdEffOutput"},
                                   {"8", "HdEffOutput"},
                                   {"a", "HdEffChannelDown"},
                                   {"B", "HdEffChannelUp"},
                                   {"c", "HdEffAllChannels"},
                                   {"Z", "HdEffToggleMode"},
                                   {"e", "HdEffIntMix"},
                                   {"I", "HdEffIntMix"},
                                   {"l", "HdEffLink"},
                                   {"S", "HdEffLink"},
                                   {"y", "HdEffPatchPlay"},
                                   {"9", "AdjValueKey"},
                                   {"+", "AdjValueKey"},
                                   {plat::KeyCode(KeyPgUp), "AdjValueKey"},
                                   {plat::KeyCode(KeyHome), "AdjValueKey"}});
}

// Each picture's own lc reaches the table of its place: MIX and PIC1 go to module 0 channels 0 and
// 1, PIC2 and PIC3 to module 1. Modules 2 to 7 stay untouched.
TEST_F(HdEffectMenuTest, EntryRestoresTheFourPicturesIntoTheirChannelsAndModules) {
  PutPicture("C1-MIX.f3m", 10);
  PutPicture("C1-PIC1.f3m", 11);
  PutPicture("C1-PIC2.f3m", 12);
  PutPicture("C1-PIC3.f3m", 13);
  Stay({});
  EXPECT_EQ(TableLc(0, 0), 10);
  EXPECT_EQ(TableLc(0, 1), 11);
  EXPECT_EQ(TableLc(1, 0), 12);
  EXPECT_EQ(TableLc(1, 1), 13);
  // Each picture played from its own place: the module base of the first module's pair
  // plus the channel step.
  EXPECT_EQ(Services().Hbuf().Byte(0x100000, 8), 'p');
  EXPECT_EQ(Services().Hbuf().Byte(0x900000, 8), 'p');
  EXPECT_EQ(Services().Hbuf().Byte(0x180000, 8), 'p');
  EXPECT_EQ(Services().Hbuf().Byte(0x980000, 8), 'p');
  for (int m = 2; m < 8; ++m) EXPECT_EQ(TableLc(m, 0), 0) << m;
}

// Without C1-PIC2 the error shows on row 24, the x key answers it, and the restore goes on. PIC3
// still reaches module 1 channel 1, and the menu draws with its start value 0128.
TEST_F(HdEffectMenuTest, AMissingPictureIsReportedAndTheMenuGoesOn) {
  std::remove((progDir_ + "/C1-PIC2.f3m").c_str());
  Stay({"x"});
  EXPECT_TRUE(ErrorShown("GetF3m_Sub - File not found C1-PIC2.f3m"));
  EXPECT_EQ(TableLc(1, 1), 100);
  EXPECT_EQ(Text(1, 1, 16), "Test HDTV effect");
  EXPECT_EQ(Text(6, 21, 4), "0128");
}

TEST_F(HdEffectMenuTest, PictureNamesFollowTheCodeFolderAndTheStandard) {
  struct Case {
    const char* dir;
    int hdMd, n1125, hz50, stdExt;
    const char* name;
  } cases[] = {
      {".\\Codec", 0, 0, 1, 0, "C1-MIX.f3m"},  {".\\Codec", 0, 0, 0, 0, "C0-MIX.f3m"},
      {".\\Codec", 1, 1, 1, 0, "CA-MIX.f3m"},  {".\\Codec", 1, 0, 0, 0, "C8-MIX.f3m"},
      {".\\Codec", 1, 0, 1, 0x95, "C6-MIX.f3m"}, {".\\Xy", 0, 1, 1, 0x95, "X1-MIX.f3m"},
      {".\\", 0, 0, 1, 0, "1-MIX.f3m"},
  };
  for (const Case& c : cases) {
    G.gCodeSubDir = c.dir;
    G.gHdMd = c.hdMd, G.gn1125 = c.n1125, G.g50Hz = c.hz50, G.gStdExt = c.stdExt;
    EXPECT_EQ(HdEffectPicName("MIX"), c.name) << c.dir << c.hdMd << c.n1125 << c.hz50;
  }
  EXPECT_EQ(HdEffectPicName("PIC3"), "1-PIC3.f3m");
}

TEST_F(HdEffectMenuTest, EveryKeySendsTheDefaultsThenTheChosenOutput) {
  // Internal mix at 128 on output 1, all channels.
  Stay({"I"});
  for (int m = 0; m < 8; ++m) {
    for (int d = 0; d < 2; ++d) {
      SCOPED_TRACE(std::to_string(m) + " " + std::to_string(d));
      EXPECT_EQ(Dpr(m, d, 24, 4), m == 0 ? (IntVec{0x80, 0x80, 0, 0}) : (IntVec{0, 0, 0, 0}));
      EXPECT_EQ(Dpr(m, d, 30, 2), m == 0 ? (IntVec{0, 0}) : (IntVec{2, 0}));
      EXPECT_EQ(Dpr(m, d, 1008, 3), (IntVec{0x20, 0x80, 0x80}));
    }
  }
  EXPECT_EQ(Text(7, 21, 3), "Int");

  // Output 3 then: in single mode output 1 goes back to the defaults, in multiple mode it
  // keeps its values.
  struct Case {
    std::vector<std::string> keys;
    IntVec out1;
    const char* mode;
  } cases[] = {
      {{"I", "3"}, {0, 0, 0, 0}, "Single"},
      {{"I", "Z", "3"}, {0x80, 0x80, 0, 0}, "Multi "},
      {{"I", "Z", "3", "z"}, {0, 0, 0, 0}, "Single"},
  };
  // In single mode each key resends the defaults to every output before the chosen one. So output
  // 1 loses its mix when 3 is pressed, and again when z returns to single mode. Multiple mode, set
  // by Z, leaves output 1 alone. Output 3, which is module 2, carries the mix in every case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    // A fresh simulated unit, so registers from the previous case cannot carry over.
    InstallSim();
    for (const std::string& k : c.keys) Press({k});
    EXPECT_THROW(Nmm_HdEffectPicMenu(), plat::KeysExhausted);
    EXPECT_EQ(Dpr(0, 1, 24, 4), c.out1);
    EXPECT_EQ(Dpr(2, 1, 24, 4), (IntVec{0x80, 0x80, 0, 0}));
    EXPECT_EQ(Text(4, 21, 1), "3");
    EXPECT_EQ(Text(9, 21, 6), c.mode);
  }
}

// With four DPRAMs the channel runs All, 1 to 4 and back to All. b or B steps up and a or A steps
// down: up from 4 wraps to All, down from All wraps to 4, and c jumps to All. The first value
// shown is the start, All.
TEST_F(HdEffectMenuTest, ChannelKeysStepThroughTheChannelsAndAll) {
  G.gNmmNbrDpr = 4;
  Stay({"b", "B", "B", "B", "B", "a", "A", "A", "A", "A", "A", "B", "B", "c"});
  EXPECT_EQ(Shown(5, 3), (std::vector<std::string>{"All", "1  ", "2  ", "3  ", "4  ", "All", "4  ", "3  ", "2  ",
                                                   "1  ", "All", "4  ", "All", "1  ", "All"}));
  // The mix value goes to the channel shown, or to every channel.
  struct Case {
    const char* key;
    int dpram;
  } cases[] = {{"b", 0}, {"A", 3}, {"C", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    InstallSim();
    Stay({c.key});
    // Register 24 holds the mix: b sets channel 1 (DPRAM 0), A from All gives channel 4 (DPRAM 3),
    // and C sets every DPRAM.
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(Dpr(0, d, 24, 1), IntVec{c.dpram == -1 || c.dpram == d ? 0x80 : 0}) << d;
  }
}

// Starting from 128: + and - step 1, Right and Left step 5, PgUp and PgDn step 20, End sets 256
// and Home sets 0. PgUp at 256 and - at 0 are clamped and, being unchanged, add no entry; the x
// key leaves the value as it is.
TEST_F(HdEffectMenuTest, ValueKeysChangeTheMixValueWithinZeroTo256) {
  Stay({"+", "+", "-", "Right", "Left", "Left", "PgUp", "PgDn", "End", "PgUp", "Home", "-", "x", "i"});
  EXPECT_EQ(Shown(6, 4), (std::vector<std::string>{"0128", "0129", "0130", "0129", "0134", "0129", "0124", "0144",
                                                   "0124", "0256", "0000"}));
  EXPECT_EQ(Text(7, 21, 3), "Int") << "the key is upper-cased";
}

TEST_F(HdEffectMenuTest, AdjValueKeyStepsSetsAndClamps) {
  struct Case {
    int value;
    plat::KeyCode key;
    int min, max, want;
  } cases[] = {
      {250, KeyPgUp, 0, 256, 256}, {3, KeyLeft, 0, 256, 0},   {77, KeyHome, 5, 256, 5}, {77, KeyEnd, 0, 256, 256},
      {10, "+", 0, 256, 11},       {10, "-", 0, 256, 9},      {10, KeyRight, 0, 256, 15}, {30, KeyPgDn, 0, 256, 10},
      {300, "Q", 0, 256, 256},     {-4, "Q", 0, 256, 0},      {256, "+", 0, 256, 256},
  };
  for (const Case& c : cases) {
    int v = c.value;
    AdjValueKey(v, c.key, c.min, c.max);
    EXPECT_EQ(v, c.want) << c.value << " " << c.want;
  }
  Press({"H1F", "Enter"});
  int v = 0;
  AdjValueKey(v, "I", 0, 256);
  EXPECT_EQ(v, 0x1F);
  Press({"999", "Enter"});
  AdjValueKey(v, "I", 0, 256);
  EXPECT_EQ(v, 256);
}

// With modules 0 to 3 active, only those link registers change; the 0xAA preset on the others
// proves them untouched. L writes 0, 1, 0, 1 across the active modules and shows long; s writes 1,
// 0, 1, 0 and shows short.
TEST_F(HdEffectMenuTest, LinkKeysWriteEachActiveModulesLinkRegister) {
  G.gMod1 = 3;
  for (int m = 0; m < 8; ++m) Regs().SetReg(m, 0x4004, 1, 0xAA);
  Stay({"L"});
  std::vector<int> regs;
  for (int m = 0; m < 8; ++m) regs.push_back(int(Regs().Reg(m, 0x4004, 1)));
  EXPECT_EQ(regs, (IntVec{0, 1, 0, 1, 0xAA, 0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(Text(8, 21, 5), "long ");
  Stay({"s"});
  regs.clear();
  for (int m = 0; m < 8; ++m) regs.push_back(int(Regs().Reg(m, 0x4004, 1)));
  EXPECT_EQ(regs, (IntVec{1, 0, 1, 0, 0xAA, 0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(Text(8, 21, 5), "short");

  // The board with the long link starts with its text.
  G.gRevV = 201;
  Stay({});
  EXPECT_EQ(Text(8, 21, 5), "long ");
}

// Y starts the patch play on module 1, leaving 3 in its register 0x1404; the blank turns its flag
// at 0x1606 to 1, and Esc ends the play. Module 0 keeps 0, row 20 is blanked afterwards, and the
// mix stays at 128.
TEST_F(HdEffectMenuTest, PatchPlayRewritesModuleOnesRegistersUntilEsc) {
  Stay({"Y", " ", "Esc"});
  EXPECT_EQ(Regs().Reg(1, 0x1404, 2), 3u);
  EXPECT_EQ(Regs().Reg(1, 0x1606, 2), 1u) << "the blank toggled the flag before Esc";
  EXPECT_EQ(Regs().Reg(0, 0x1404, 2), 0u);
  EXPECT_TRUE(frames_->Shown(20, 1, "Patch Play MVP", 7, 0));
  EXPECT_TRUE(frames_->Shown(20, 30, " 1", 7, 0));
  EXPECT_EQ(Row(20), std::string(80, ' '));
  EXPECT_EQ(Text(6, 21, 4), "0128");
}

TEST_F(HdEffectMenuTest, LeavingSendsTheDefaultsToEveryOutput) {
  for (const char* quit : {"Q", "q", "Esc"}) {
    SCOPED_TRACE(quit);
    InstallSim();
    Press({"I", quit});
    Nmm_HdEffectPicMenu();
    EXPECT_EQ(Keys().Left(), 0u);
    for (int m = 0; m < 8; ++m)
      for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(Dpr(m, d, 24, 4), (IntVec{0, 0, 0, 0})) << m << d;
        EXPECT_EQ(Dpr(m, d, 30, 2), (IntVec{2, 0})) << m << d;
      }
  }
}

}  // namespace
