// "Codec UnCompress", the low-resolution picture menu: its screen and keys, the sizes and
// format words by input standard, the interlaced key, the register check, the audio
// grab, the picture loops, and the synchronisation capture.
#include "codec_base/low_res_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_low_res.h"

namespace {

class LowResMenuTest : public CodecBaseTest {
 protected:
  // Begin restarts the simulation from the scenario text and then sets the output standard the
  // menu reads.
  void Begin(const std::string& scenario, int outStd) {
    Start(scenario);
    G.gOutNewStd = outStd;
  }
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    // RunUntilWait leaves the menu waiting for a key. Run needs the keys to end by quitting, so
    // the menu returns.
    EXPECT_THROW(Tq27n_LowResMenu(), plat::KeysExhausted);
  }
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Tq27n_LowResMenu();
  }
  uint32_t Reg(uint32_t at) { return Regs().Reg(0, at, 4); }
  // The values at column 61: format word, mode, Npix, Nline, interlaced.
  std::vector<std::string> Values() const {
    // These are rows 11 to 15 at column 61: the format word (8 hex digits), mode, Npix, Nline and
    // the interlaced flag.
    return {Text(11, 61, 8), Text(12, 61, 2), Text(13, 61, 3), Text(14, 61, 3), Text(15, 61, 1)};
  }
  std::vector<std::string> Lines(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<std::string> out;
    // A trailing carriage return is dropped, so lines compare the same whichever line ends the
    // file uses.
    for (std::string l; std::getline(in, l);) out.push_back(l.empty() || l.back() != '\r' ? l : l.substr(0, l.size() - 1));
    return out;
  }
};

TEST_F(LowResMenuTest, ScreenAndKeys) {
  Begin("genlock.std = 1080i50", 3);
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/low_res_menu.txt"));
  EXPECT_EQ(Text(1, 27, 6), "OFF   ");
  EXPECT_EQ(Text(1, 66, 8), "1080i/50");
  EXPECT_EQ(Text(4, 11, 1), "*");
  EXPECT_EQ(Text(5, 11, 1), "1");
  EXPECT_EQ(Text(11, 20, 8), "1C000000");
  // For 1080i50 with output standard 3, entry gives 480 by 270 with word 0x530221. Entry also
  // writes 3 to 0x1B80, which runs the DMA.
  EXPECT_EQ(Values(), (std::vector<std::string>{"00530221", "03", "480", "270", "0"}));
  EXPECT_EQ(Reg(0x1B80), 3u);
  EXPECT_EQ(Reg(0x1B84), 0x530221u);
  ExpectKeysReach(LowResMenuKeys(), {{"0", "LrChannel"},
                                     {"a", "LrChannel"},
                                     {"5", "LrSize"},
                                     {"8", "LrSize"},
                                     {plat::KeyCode(KeyF1), "LrSelectModule"},
                                     {plat::KeyCode(KeyF8), "LrSelectModule"},
                                     {plat::KeyCode(KeyF9), "VSelMod"},
                                     {"b", "LrBuffer"},
                                     {"F", "LrFilter"},
                                     {"p", "LrInterlace"},
                                     {"M", "LrMode"},
                                     {"h", "LrNpix"},
                                     {"V", "LrNline"},
                                     {"I", "LrStartDma"},
                                     {"y", "LrStartDma"},
                                     {"4", "LrStartDma"},
                                     {"d", "LrDisplay"},
                                     {"E", "LrWaveform"},
                                     {"z", "LrZoom"},
                                     {"S", "LrSave"},
                                     {"u", "LrMemView"},
                                     {"T", "LrTestPoint"},
                                     {"w", "LrWrite"},
                                     {"R", "LrRead"},
                                     {"k", "LrCheckRegs"},
                                     {"X", "LrAudioMode"},
                                     {"G", "LrGrabAudio"},
                                     {"g", "LrGrabAudio"},
                                     {".", "LrLoopRestart"},
                                     {"l", "LrLoopSamples"},
                                     {"N", "LrStampMonitor"},
                                     {"*", "LrSyncCapture"},
                                     {"q", "quit"},
                                     {plat::KeyCode(KeyEsc), "quit"},
                                     {"j", ""}});
}

TEST_F(LowResMenuTest, SizesAndFormatWordsFollowTheInputStandard) {
  Begin("genlock.std = 720p50", 5);
  // With 720p input, key 8 is refused and the 640 by 360 size stays, with word 0x002402E0.
  RunUntilWait({"8"});
  EXPECT_TRUE(Shown("This output format is not available with 720p input"));
  EXPECT_EQ(Values(), (std::vector<std::string>{"002402E0", "03", "640", "360", "0"}));
  EXPECT_EQ(Text(1, 66, 7), "720p/50");

  // 1080p: each key its own size; the UHD bits show, the standard becomes N/A, the
  // family still follows bits 2-1.
  Begin("", 0x17);
  RunUntilWait({"5"});
  // For standard 0x17, key 5 gives 352 by 288 with word 0x00C10440. Key 8 gives 960 by 540 with
  // 0x00F70440, and that word is written to 0x1B84.
  EXPECT_EQ(Values(), (std::vector<std::string>{"00C10440", "03", "352", "288", "0"}));
  EXPECT_EQ(Text(1, 27, 6), "4K SQ ");
  EXPECT_EQ(Text(1, 66, 11), "N/A        ");
  RunUntilWait({"8"});
  EXPECT_EQ(Values(), (std::vector<std::string>{"00F70440", "03", "960", "540", "0"}));
  EXPECT_FALSE(Shown("This output format is not available with 720p input"));
  EXPECT_EQ(Reg(0x1B84), 0xF70440u);

  // Another family has no words.
  Begin("", 0x19);
  RunUntilWait({"7"});
  // For standard 0x19 the size still changes to 640 by 360, but the word stays 0.
  EXPECT_EQ(Values(), (std::vector<std::string>{"00000000", "03", "640", "360", "0"}));
}

TEST_F(LowResMenuTest, InterlacedOnlyIn1080iAndNotAtTheSmallestSize) {
  Begin("genlock.std = 1080i50", 3);
  RunUntilWait({"P"});
  // P sets bit 24: 0x530221 | 0x1000000 = 0x1530221.
  EXPECT_EQ(Reg(0x1B84), 0x1530221u);
  EXPECT_EQ(Text(15, 61, 1), "1");
  RunUntilWait({"P", "7"});
  EXPECT_EQ(Reg(0x1B84), 0x1650220u) << "6 to 8 keep the flag";
  RunUntilWait({"P", "5"});
  EXPECT_EQ(Reg(0x1B84), 0x410220u) << "5 clears it";
  EXPECT_EQ(Text(15, 61, 1), "0");
  RunUntilWait({"5", "P"});
  EXPECT_TRUE(Shown("Interlaced Mode not available with this input video format"));
  // A refused P leaves the word unchanged.
  EXPECT_EQ(Reg(0x1B84), 0x410220u);
  // A typed word with the flag set: P takes it off.
  RunUntilWait({"5", "F", "1410220", "Enter", "P"});
  EXPECT_EQ(Reg(0x1B84), 0x1410220u) << "P toggles the menu's flag first: on";
  Begin("", 0x13);
  RunUntilWait({"P"});
  EXPECT_EQ(Text(1, 66, 3), "N/A");
  // For standard 0x13, P gives the same word as the 1080i case above.
  EXPECT_EQ(Reg(0x1B84), 0x1530221u) << "the family of 0x13 is 1080i";
  Begin("", 5);
  RunUntilWait({"P"});
  // For standard 5, P leaves bit 24 clear.
  EXPECT_EQ(Reg(0x1B84), 0x1202E0u);
}

TEST_F(LowResMenuTest, ChannelsModesSizesAndRegisters) {
  Begin("", 3);
  RunUntilWait({"2", "M", "11", "Enter", "V", "544", "Enter", "H", "1000", "Enter", "x"});
  // The channel blocks are 0x800 apart: key "2" writes its mode at 0x3380, and key "1" (below)
  // writes at 0x2B80.
  EXPECT_EQ(Reg(0x3380), 0x11u) << "the mode goes to channel 2's block";
  EXPECT_EQ(Text(4, 11, 1), "2");
  EXPECT_EQ(Values(), (std::vector<std::string>{"00530221", "11", "480", "544", "0"}));
  // H 1000 is refused with one logged error, and Npix stays 480.
  ASSERT_EQ(Errors().size(), 1u) << "a width beyond the picture arrays is refused";
  RunUntilWait({"1", "Y", "W", "2b84", "Enter", "12345678", "Enter", "R", "2B84", "Enter"});
  EXPECT_EQ(Reg(0x101C), 0x1F1Fu);
  // Y turns 0x2B80 from mode 0x03 into 0x13. W writes its hex value at the typed address, and R
  // shows what it reads at row 1, column 43.
  EXPECT_EQ(Reg(0x2B80), 0x13u) << "play source, mode kept";
  EXPECT_EQ(Text(1, 43, 8), "12345678");
  RunUntilWait({"K", "x"});
  EXPECT_EQ(RowsStarting("F"), (std::vector<std::string>{"F234567F", "F5AABBCF", "FEFC123F", "F122334F"}));
  RunUntilWait({"3", "A", "B", "5", "Enter", "T", "7", "Enter", "X", "80000000", "Enter"});
  // B 5 puts the buffer at 0x1C000000 + 5 * 0x100000 = 0x1C500000.
  EXPECT_EQ(Text(11, 20, 8), "1C500000");
  EXPECT_EQ(Regs().Reg(0, 0x1004, 1), 0x0Du);
  // 0x1B80 + 0x3C = 0x1BBC gets the typed 7; byte register 0x1004 gets 0x0D.
  EXPECT_EQ(Reg(0x1B80 + 0x3C), 7u) << "the test point of all channels";
  EXPECT_EQ(Reg(0x23A0), 0x80000000u);
}

TEST_F(LowResMenuTest, GrabChecksTheCapturedSteps) {
  Begin("genlock.std = 1080i50", 3);
  KeyWhenShown("Press any key", {"x"});
  RunUntilWait({"G"});
  EXPECT_TRUE(Shown("Grab Audio: 16-bit per Sample"));
  EXPECT_TRUE(RowsStarting("1E").empty()) << "no mismatch";
  EXPECT_EQ(Text(11, 20, 8), "1E000000");
  // After a 16-bit grab, 0x23A0 holds 0; after the 32-bit grab below it holds 2.
  EXPECT_EQ(Reg(0x23A0), 0u) << "stopped";

  Begin("genlock.std = 1080i50\ncodec.lr.audio_glitch = 0:100", 3);
  KeyWhenShown("Press any key", {"x"});
  RunUntilWait({"G"});
  // The glitch at sample 100 of channel 0 shows up as two mismatch rows, at 0x1E000190 and
  // 0x1E000194.
  EXPECT_EQ(RowsStarting("1E"), (std::vector<std::string>{"1E000190:00C800C9-00C600C6", "1E000194:00CA00CA-00C800C9"}));

  Begin("codec.lr.audio_glitch = 0:10 0:20 0:30 0:40 0:50 0:60", 3);
  KeyWhenShown("Press any key", {"x"});
  RunUntilWait({"g"});
  EXPECT_TRUE(Shown("Grab Audio: 32-bit per Sample"));
  const std::vector<std::string> rows = RowsStarting("1E");
  // Six glitches give nine mismatch rows, and the ninth stops the check.
  ASSERT_EQ(rows.size(), 9u) << "the ninth mismatch ends the check";
  EXPECT_EQ(rows[0], "1E000028:00000A01-00000900");
  EXPECT_EQ(Reg(0x23A0), 2u);
}

TEST_F(LowResMenuTest, PictureLoopsEndWhenTheViewersLeaveWithEsc) {
  Begin("", 3);
  // Each viewer is left with Esc and the menu goes on waiting, back on its own screen.
  RunUntilWait({"D", "Esc", "E", "Esc", "Z", "Esc"});
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Reg(0x1B80), 3u) << "the DMA runs again after each fetch";
  EXPECT_EQ(Row(1).substr(0, 16), "Codec UnCompress");
}

TEST_F(LowResMenuTest, SyncCaptureWritesTheStampsOfEachStep) {
  Begin("genlock.std = 1080i50", 3);
  RunUntilWait({"*", "Esc"});
  std::vector<std::string> lines = Lines("LRsync.txt");
  // Mode 3 writes two runs of 10 step lines, each followed by two blank lines: 10 + 2 + 10 + 2 =
  // 24.
  ASSERT_EQ(lines.size(), 10u + 2 + 10 + 2);
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(lines[0].substr(0, 3), "00 ");
  EXPECT_EQ(lines[12].substr(0, 3), "00 ");
  EXPECT_NE(lines[12].find("7:"), std::string::npos);
  EXPECT_EQ(lines[12].find("0:"), std::string::npos) << "differences from buffer 1 on";
  EXPECT_EQ(Reg(0x1B80), 2u) << "DMA stopped, bit 0 cleared in the menu's mode";
  // Row 12 shows the cleared mode 0x02, which is the value 0x1B80 now holds.
  EXPECT_EQ(Text(12, 61, 2), "02");
  // The stamps stop moving once the DMA stops at step 7: steps 8 and 9 match step 7's
  // stamps.
  EXPECT_EQ(lines[8].substr(lines[8].find("0:")), lines[9].substr(lines[9].find("0:")));

  Begin("genlock.std = 1080i50", 3);
  RunUntilWait({"M", "7", "Enter", "*", "Esc"});
  // With mode 7, each run has 18 steps: 18 + 2 + 18 + 2 = 40 lines.
  EXPECT_EQ(Lines("LRsync.txt").size(), 18u + 2 + 18 + 2);
}

}  // namespace
