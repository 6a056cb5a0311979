// The "Test DMA " menu against the simulated unit: its screen, its key table, the
// restore ranges, the fill and verify of picture memory with its memory module test, the
// restore of a file on one module with the grab and save that follow, and the named
// pictures.
#include "buffers/test_dma.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "access/host_buffer.h"
#include "buffers/buffer_tests.h"
#include "console/keycodes.h"
#include "frames.h"
#include "host_files.h"
#include "menu_checks.h"
#include "settings/global_vars.h"
#include "sim/host_channels.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

using Start = sim::HostServices::CodecStart;

// Every test gets a unit of eight modules (gMod0 0 to gMod1 7) with one channel each. frames_
// keeps the screens drawn, so later checks can find text that was shown and then overwritten.
class TestDmaTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    G.gEnQ3M = 3;
    G.gMod0 = 0, G.gMod1 = 7;
    G.gNmmChPerMod = G.gNmmChPerModPly = 1;
    G.gNmmNbrDpr = 1;
    G.gNmmFwOpMode = 0;
    G.gCodExtLC = 0;
    G.gCodAddInc = 0x1000;
    G.gQ3mTDCh = 1;
    G.gRecc = "3210";
    G.g50Hz = 1;
    G.gCodeSubDir = ".\\Codec";
  }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  // Keys that arrive one after the other, gapMs apart (the restores show their starts
  // for a second and take a key typed meanwhile); a text of several characters that is
  // no key name is typed at once.
  void Script(std::initializer_list<std::string> keys, int64_t gapMs = 3000) {
    // Each key gets its own time, so the first key already comes gapMs after now: with the default
    // 3000, keys {"o", "F1"} fall at +3 s and +6 s.
    int64_t t = NowMs();
    for (const std::string& k : keys) {
      t += gapMs;
      // A name KeyByName knows is pressed as one key; anything else is typed character by
      // character, all at the same time t, so "grab" reaches the file-name prompt as one entry.
      if (!plat::KeyByName(k).empty()) {
        PressAt(t, k);
        continue;
      }
      for (char c : k) PressAt(t, std::string(1, c));
    }
  }
  // The check that no key is left proves every scripted key was read, so a key the menu ignored,
  // or one still queued when it quit, fails the test.
  void Run() {
    TestDma();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Collects the codec starts of one command code in order, from index first of the service's log
  // onward, so a test can skip starts made before the step it checks.
  std::vector<Start> Starts(uint8_t code, size_t first = 0) {
    std::vector<Start> out;
    for (size_t i = first; i < Services().CodecStarts().size(); ++i)
      if (Services().CodecStarts()[i].code == code) out.push_back(Services().CodecStarts()[i]);
    return out;
  }
  // Writes a one-field dump file: an 8-byte header whose bytes 4 and 5 hold LC, the count of
  // 8-byte units rounded up, then the bytes padded with zeros to whole 2048-byte records, one
  // record per 256 units. For 3000 bytes LC is 375 and the data takes two records, 4096 bytes.
  void PutPicture(const std::string& name, const std::string& bytes) {
    const int lc = int((bytes.size() + 7) / 8);
    std::string file{char(0x5A), 1, 2, 3, char(lc >> 8), char(lc & 0xFF), 0, 4};
    std::string records = bytes;
    records.resize(size_t((lc + 255) / 256) * 2048, '\0');
    WriteRaw(progDir_ + "/" + name, file + records);
  }
  // Looks only at the 25 rows of the screen as it stands now; text drawn and then overwritten is
  // missed, and ShownAnywhere is the check for that.
  bool OnScreen(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (Row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // Searches every recorded shot, so it also finds messages that were on screen only for a moment,
  // such as a failure line that a later screen replaced.
  bool ShownAnywhere(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= s.rows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
  std::string File(const std::string& name) { return ReadRaw(progDir_ + "/" + name); }

  Frames* frames_ = nullptr;
};

TEST_F(TestDmaTest, TheMenuAsDrawnAndRegister3E3BackAtOneOnLeaving) {
  // Register 3E3 starts at 5 so that the 1 found afterwards can only come from leaving the menu;
  // it is checked on channel 0 of all eight modules and in the global copy.
  G.gCod3E3Reg = 0x05;
  Script({"q"});
  Run();
  EXPECT_TRUE(MatchesSnapshot(Screen(), "buffers/snapshots/test_dma.txt"));
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Channels().DprReg(m, 0, 0x3E3), 1) << "module " << m;
  EXPECT_EQ(G.gCod3E3Reg, 1);
  EXPECT_EQ(Channels().InterpMode(), 8);
}

TEST_F(TestDmaTest, KeysReachTheirRoutines) {
  // An empty routine name expects the key to reach no routine, as for "6", while "0" and "5"
  // restore named pictures.
  ExpectKeysReach(TestDmaKeys(), {{KeyF1, "TdClear3E3Bit0"},
                                  {KeyF2, "TdSet3E3Bit0"},
                                  {KeyF3, ""},
                                  {KeyF4, ""},
                                  {KeyF5, "TdLoopWriteOnes"},
                                  {KeyF6, "TdOutCtrl"},
                                  {KeyF7, "TdMix"},
                                  {KeyF8, "TdChaReg"},
                                  {KeyF9, "ShowVcodDisTbl"},
                                  {KeyF10, ""},
                                  {KeyF11, "SelTestPointMenu"},
                                  {KeyF12, "TdCodDpr"},
                                  {"y", "TdToggleSync"},
                                  {"I", "TdInterp"},
                                  {"x", "TdNextParity"},
                                  {"m", "TdNextModOrChan"},
                                  {"M", "TdAllModules"},
                                  {"c", "TdNextChan"},
                                  {"C", "TdAllChans"},
                                  {"W", "TdLoopCpuToHbuf"},
                                  {"r", "TdLoopHbufToCpu"},
                                  {"E", "TdClearHbuf"},
                                  {"f", "TdFillHbuf"},
                                  {"V", "TdVerifyFill1"},
                                  {"d", "TdDump"},
                                  {"0", "TdRestoreNamed"},
                                  {"5", "TdRestoreNamed"},
                                  {"6", ""},
                                  {"G", "TdGrab"},
                                  {"n", "TdNextFreeze"},
                                  {"S", "TdSave"},
                                  {"o", "TdRestoreSelector"},
                                  {"O", "TdSequenceSelector"},
                                  {"*", "TdNextD8"},
                                  {"=", "TdD8Mix"},
                                  {"a", "TdD8Mix"},
                                  {"A", "TdD8Mix"},
                                  {"b", "TdD8Mix"},
                                  {"L", "TdD8Mix"},
                                  {"z", "TdSimmsSize"},
                                  {"T", "TdTestSimms"},
                                  {"u", "TdLaneDebug"},
                                  {"q", "quit"},
                                  {"Q", "quit"}});
}

// Each case starts from TestDmaStart with gNmmChPerModPly = highCh + 1 channels, applies its steps
// in order to the same state, and compares the range text after each step.
TEST_F(TestDmaTest, RangeKeysStepModulesAndChannels) {
  using Step = void (*)(TestDmaState&);
  struct Case {
    const char* name;
    int highCh;
    std::vector<Step> steps;
    std::vector<std::string> shown;  // "<modules>/<channels>" after each step
  } cases[] = {
      // One channel a module: m goes from the range to module 1, on to 8 and back to 1.
      {"m",
       0,
       {TdNextModOrChan, TdNextModOrChan, TdNextModOrChan, TdNextModOrChan, TdNextModOrChan, TdNextModOrChan,
        TdNextModOrChan, TdNextModOrChan, TdNextModOrChan, TdAllModules},
       {"1  /1  ", "2  /1  ", "3  /1  ", "4  /1  ", "5  /1  ", "6  /1  ", "7  /1  ", "8  /1  ", "1  /1  ",
        "1-8/1  "}},
      // Four channels: m takes the highest channel alone, then the next module.
      {"m channels", 3, {TdNextModOrChan, TdNextModOrChan, TdNextModOrChan}, {"1  /1-4", "1  /4  ", "2  /1-4"}},
      // c: channel 1 of a range, then each, then all; m after c keeps first <= last.
      {"c", 3, {TdNextChan, TdNextChan, TdNextModOrChan}, {"1-8/1  ", "1-8/2  ", "1  /1-4"}},
      {"c then m", 3, {TdNextModOrChan, TdNextChan, TdNextModOrChan}, {"1  /1-4", "1  /1  ", "1  /4  "}},
      {"c wraps", 1, {TdNextChan, TdNextChan, TdNextChan, TdAllChans}, {"1-8/1  ", "1-8/2  ", "1-8/1-2", "1-8/1-2"}},
      // The file selector's F1 and F2 wrap to the first.
      {"F1 F2", 1, {TdNextModule, TdNextModule, TdNextChanWrap, TdNextChanWrap, TdNextChanWrap},
       {"1  /1-2", "2  /1-2", "2  /1  ", "2  /2  ", "2  /1  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G.gNmmChPerModPly = c.highCh + 1;
    TestDmaState st = TestDmaStart();
    ASSERT_EQ(c.steps.size(), c.shown.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
      c.steps[i](st);
      // TdRangeText gives one number padded to three characters or first-last, so module 1 with
      // channels 1 to 4 reads "1  /1-4".
      EXPECT_EQ(TdRangeText(st.firstMod, st.lastMod) + "/" + TdRangeText(st.firstCh, st.lastCh), c.shown[i])
          << "step " << i;
      // This must hold after every step, including m after c, where a single channel must not
      // leave first above last.
      EXPECT_LE(st.firstCh, st.lastCh);
    }
  }
}

TEST_F(TestDmaTest, TheRestoreSelectorsShiftF1TakesAllModulesAndKeepsTheChannels) {
  G.gNmmChPerModPly = 4;
  TestDmaState st = TestDmaStart();
  // With four channels, two m steps leave module 1 with channel 4 alone, as in the "m channels"
  // case; Shift-F1 must then widen only the modules.
  TdNextModOrChan(st);
  TdNextModOrChan(st);  // module 1, channel 4 alone
  // The keys are queued before the selector runs: Shift-F1 changes the range and Esc leaves the
  // selector.
  Press({"Shift-F1", "Esc"});
  TdRestoreSelector(st);
  EXPECT_EQ(TdRangeText(st.firstMod, st.lastMod) + "/" + TdRangeText(st.firstCh, st.lastCh), "1-8/4  ");
}

TEST_F(TestDmaTest, FillModeOneVerifiesCleanAndAFaultyWordIsFoundByVerifyAndTheSimmsTest) {
  TestDmaState st = TestDmaStart();
  EXPECT_EQ(st.simmsMb, 0x4000);
  TdFill(st, 1, 0);
  // A clean verify prints no "Add:" line and leaves ChkFil1.txt empty; that file receives each
  // mismatch line.
  TdVerify();
  EXPECT_FALSE(OnScreen("Add:"));
  EXPECT_EQ(File("ChkFil1.txt"), "");
  TdTestSimms(st);
  EXPECT_TRUE(OnScreen("First 256K ok      "));
  EXPECT_TRUE(OnScreen("Test 512B each 256K ok"));
  EXPECT_FALSE(OnScreen("Fail"));

  // The new scenario puts a fault into picture memory, and the shots are cleared so that
  // ShownAnywhere below sees only this second run.
  InstallSim("host.hbuf.faults = 10:3:1\n");
  frames_->shots.clear();
  TdFill(st, 1, 0);
  TdVerify();
  const std::string line = "Add:00000010  Offs:03  Wr:00000008  Rd:00000009   Ner: 1";
  EXPECT_TRUE(OnScreen(line));
  // The verify writes the same line it shows, ended by CRLF; here Wr and Rd differ only in their
  // lowest bit.
  EXPECT_EQ(File("ChkFil1.txt"), line + "\r\n");
  // The SIMM test waits for a key after each of its two failure messages, so one key is queued for
  // each.
  Press({"x", "y"});
  TdTestSimms(st);
  EXPECT_EQ(Keys().Left(), 0u) << "both failures wait for a key";
  EXPECT_TRUE(ShownAnywhere("First 256K Failed!    1"));
  EXPECT_TRUE(ShownAnywhere("First 256K Fail! "));
  // The 512-byte test of each 256K block still passes, so the fault shows only in the first 256K
  // test.
  EXPECT_TRUE(ShownAnywhere("Test 512B each 256K ok"));
}

TEST_F(TestDmaTest, TheOtherFillModesWriteTheirPatterns) {
  TestDmaState st = TestDmaStart();
  // Reads one burst of 32 words with RdHbuf and returns word i of it; the burst lambda below
  // returns all 32 words.
  auto word = [](uint32_t burst, int i) {
    std::vector<int32_t> w(32);
    RdHbuf(burst, 1, w);
    return uint32_t(w[size_t(i)]);
  };
  auto burst = [](uint32_t b) {
    std::vector<int32_t> w(32);
    RdHbuf(b, 1, w);
    return w;
  };
  // Each typed answer is pressed with Enter before TdFillHbuf asks: the mode first, then the
  // offset where the mode asks for one.
  auto fill = [&](std::initializer_list<std::string> typed) {
    for (const std::string& k : typed) Press({k, "Enter"});
    TdFillHbuf(st);
  };
  // 0: a count running over the whole fill, at the typed offset (in bursts).
  fill({"0", "100"});
  EXPECT_TRUE(OnScreen("Offset = 100"));
  EXPECT_EQ(word(0x100, 0), 0u);
  // Mode 0 counts words from the offset: burst 0x105 is five bursts past 0x100, so its word 3
  // holds 32 × 5 + 3 = 163.
  EXPECT_EQ(word(0x105, 3), 32u * 5 + 3);
  // Burst 0x80FF lies 0x7FFF bursts past the offset, so its word 31 holds 32 × 0x7FFF + 31.
  EXPECT_EQ(word(0x80FF, 31), 32u * 0x7FFF + 31);
  EXPECT_EQ(word(0xFF, 31), 0u) << "below the offset";
  // 2: at the offset of the last mode-0 fill. Burst 0x1A5: bytes 0xA0 + i, 3, 1 << 4, 0;
  // burst 0x4C: bytes 0x80 + i, 0, 0, 1 << (9 - 8).
  fill({"2"});
  EXPECT_EQ(word(0x100 + 0x1A5, 2), 0x001003A2u);
  EXPECT_EQ(word(0x100 + 0x4C, 0), 0x02000080u);
  // 6: bytes v to v + 3 of v = 32 b + i, each modulo 256.
  fill({"6"});
  // At burst 7, word 30, v = 32 × 7 + 30 = 254. The bytes FE FF 00 01, with byte v lowest, give
  // 0x0100FFFE.
  EXPECT_EQ(word(7, 30), 0x0100FFFEu);
  // At burst 0x7FFF, word 31, v = 0xFFFFF; its low byte FF starts the run FF 00 01 02.
  EXPECT_EQ(word(0x7FFF, 31), 0x020100FFu);
  // 8: the four transition words over words 0 to 15.
  fill({"8"});
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(word(0x1234, i), (std::vector<uint32_t>{0x5555AAA5u, 0x55AAA555u, 0xAAAA555Au, 0xAA555AAAu}[size_t(i % 4)]))
        << i;
  // 9 seeds once, 7 at every 64th burst: both start alike, only 7 repeats.
  fill({"9"});
  // A burst is 32 words of 4 bytes, 128 bytes. Burst 65 is 64 bursts past burst 1, 8192 bytes,
  // where mode 7 reseeds; burst 33 is only 4096 bytes on.
  const std::vector<int32_t> first = burst(1), later = burst(65);
  EXPECT_NE(first, later);
  fill({"7"});
  EXPECT_EQ(burst(1), first);
  EXPECT_EQ(burst(65), first) << "8192 bytes on";
  EXPECT_NE(burst(33), first) << "not 4096";
  // Another number fills nothing.
  fill({"3"});
  // Burst 65 still holds mode 7's words, which shows that mode 3 wrote nothing.
  EXPECT_EQ(burst(65), first);
}

TEST_F(TestDmaTest, ClearAndTheCpuLoopReachPictureMemoryThroughTheirFlaggedAddresses) {
  TestDmaState st = TestDmaStart();
  sim::PictureMemory& hbuf = Services().Hbuf();
  // These answer the clear's prompts: Enter keeps base 0, then 1 asks for one megabyte.
  Press({"Enter", "1", "Enter"});  // base 0, 1 MB
  TdClearHbuf(st);
  // Memory is addressed by burst and byte. 1 MB is 8 × 1024 bursts of 128 bytes, so burst 8 × 1023
  // + 7, byte 127 is its last byte, and burst 8 × 1024 is the first one left alone.
  EXPECT_EQ(hbuf.Byte(0, 0), 0xFF);
  EXPECT_EQ(hbuf.Byte(8 * 1023 + 7, 127), 0xFF);
  EXPECT_EQ(hbuf.Byte(8 * 1024, 0), 0) << "1 MB only";

  Press({"x"});
  TdLoopCpuToHbuf(st);
  EXPECT_EQ(Keys().Left(), 0u);
  std::string first, again;
  for (uint32_t i = 0; i < 1024; ++i) {
    first += char(hbuf.Byte(0, i));
    again += char(hbuf.Byte(8, i));
  }
  EXPECT_EQ(first, again) << "0x20000000 and 0x10000008 land on bursts 0 and 8";
  // The loop wrote something other than the clear's 0xFF, so the equal bursts come from the same
  // writes and not from both being untouched.
  EXPECT_NE(first, std::string(1024, char(0xFF)));
}

TEST_F(TestDmaTest, ARestoredFileOnModuleTwoIsGrabbedAndSavedByteForByte) {
  std::string picture;
  // The pattern does not repeat every 256 bytes, so a shifted or cut save fails the compare;
  // PutPicture gives it LC 375.
  for (int i = 0; i < 3000; ++i) picture += char(i * 5 + i / 7);
  PutPicture("pic.f3m", picture);  // LC 375
  // o opens the restore selector, three F1 steps pick the module, Enter restores and Esc leaves.
  // Then G grabs, and S saves under the name typed after Ins; x and q must both be read before the
  // menu ends.
  Script({"o", "F1", "F1", "F1", "Enter", "Esc", "G", "S", "Ins", "grab", "Enter", "x", "q"});
  Run();
  std::vector<Start> plays;
  // The file's play is told apart from other 0xA1 starts by its bytes 4, 8 and 10. Exactly one
  // must match, and its whole start record is then compared byte for byte.
  for (const Start& s : Starts(0xA1))
    if (s.At(4) == 2 && s.At(8) == 0 && s.At(10) == 0x20) plays.push_back(s);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(plays[0].bytes.begin(), plays[0].bytes.end()),
            (std::vector<uint8_t>{0x02, 0x02, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,
                                  0x00, 0x80, 0x00, 0x00, 0x23, 0x02, 0x00, 0x00, 0x00, 0x81}));
  EXPECT_TRUE(ShownAnywhere("(LC:375)      "));
  const std::string saved = File("grab.f3m");
  ASSERT_GE(saved.size(), 8u + 3000u);
  // The saved header carries the restored file's LC in bytes 4 and 5, and the picture follows
  // unchanged from byte 8.
  EXPECT_EQ(saved[4] << 8 | (saved[5] & 0xFF), 375);
  EXPECT_EQ(saved.substr(8, 3000), picture);
}

TEST_F(TestDmaTest, DigitKeysRestoreTheNamedPicturesOfTheStandard) {
  // Each file with a length of its own, found again in the field table.
  const char* names[] = {"C1-MIX.f3m", "C1-CENY.f3m", "C1-PATHO.f3m", "C1-PIC1.f3m", "C1-PIC2.f3m", "C1-PIC3.f3m"};
  // File k holds 8 × (k + 1) bytes, so its LC is k + 1, which tells the six files apart in table
  // 0.
  for (int k = 0; k < 6; ++k) PutPicture(names[k], std::string(size_t(8 * (k + 1)), 'p'));
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(names[k]);
    // Digit k restores names[k]; each pass runs the menu anew and reads LC back from bytes 4 and 5
    // of table 0's written bytes.
    Script({std::to_string(k), "q"});
    Run();
    const auto& t = Channels().Table(0).written;
    EXPECT_EQ(t[4] << 8 | t[5], k + 1);
  }
}

TEST_F(TestDmaTest, DumpOpensAgainAtTheAddressOfItsReturnKeyUntilQ) {
  // With a 10 ms gap, D opens the dump and 1 and 2 reopen it at 0x1000 and 0x2000; the first q
  // leaves the dump and the second leaves the menu.
  Script({"D", "1", "2", "q", "q"}, 10);
  Run();
  EXPECT_TRUE(ShownAnywhere("New Dump HBUF:"));
  EXPECT_TRUE(ShownAnywhere("00001000 "));
  EXPECT_TRUE(ShownAnywhere("00002000 "));
  // Row 1 shows the menu title, which proves the dump returned to the menu before the last q.
  EXPECT_EQ(Text(1, 1, 9), "Test DMA ");
}

}  // namespace
