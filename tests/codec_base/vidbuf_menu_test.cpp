// "Test Menu VidBuf": its screen, which routine each key reaches, the buffer control
// keys, the macroblock fills and their grids, the analyser, the error flag and the test
// point.
#include "codec_base/vidbuf_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "access/codec_mbx.h"
#include "app/genlock_regs.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_video.h"

namespace {

using Writes = std::vector<std::pair<uint32_t, uint32_t>>;

// Fixture for the VidBuf menu. It queues keys, runs Tq27n_VidBufMenu and reads module m's
// simulated video buffer. seen_ remembers how many control writes each module had already given,
// so that each case checks only its own writes.
class VidBufMenuTest : public CodecBaseTest {
 protected:
  // The keys must end with a quit key. Otherwise the queue runs dry inside the menu, which
  // RunUntilWait is for.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Tq27n_VidBufMenu();
  }
  // With no quit key the menu waits for one more key, and the empty queue throws KeysExhausted.
  // The screen is left as the menu last drew it.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(Tq27n_VidBufMenu(), plat::KeysExhausted);
  }
  sim::VideoBuffer& Buf(int m) { return Sim().Find<sim::CodecVideo>()->Buffer(m); }
  // The buffer's control writes of module m since the last call.
  Writes NewWrites(int m) {
    // Returns the tail from seen_[m] and moves seen_[m] to the end. With 6 writes and 2 seen, it
    // gives the last 4, and a call right after gives none. This relies on the buffer's write list
    // only ever growing.
    const Writes& all = Buf(m).Writes();
    Writes out(all.begin() + long(seen_[size_t(m)]), all.end());
    seen_[size_t(m)] = all.size();
    return out;
  }
  // The output standard word the genlock block gives (bits 3-0 the code, above them the
  // UHD mode).
  void OutputStandard(int word, int g12 = 0) { Glk_WrOutStd(1, 0, g12, word); }

  // One count per module 0 to 7, all zero at first, so the first call returns every write.
  std::array<size_t, 8> seen_{};
};

// An empty routine name means the key reaches nothing. "7" and "8" share VbCodecMode, and three
// function keys share VbSelectModule.
TEST_F(VidBufMenuTest, ScreenAndKeys) {
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/vidbuf_menu.txt"));
  ExpectKeysReach(VidBufMenuKeys(), {{"0", "VbResetId"},
                                     {"1", "VbToggleFilter"},
                                     {"2", ""},
                                     {"3", ""},
                                     {"5", "VbErrorFlag"},
                                     {"6", "VbIdResetOnly"},
                                     {"7", "VbCodecMode"},
                                     {"8", "VbCodecMode"},
                                     {"9", "VbToggleIntra"},
                                     {"v", "VbRun"},
                                     {"Z", "VbFreeze"},
                                     {"a", "VbAnalyse"},
                                     {"G", "VbFillPicture"},
                                     {"h", "VbFillAsked"},
                                     {"F", "VbFillRow"},
                                     {"w", "VidAskWr32"},
                                     {"I", "N4m_TulpReiniAll"},
                                     {"t", "VbTestPoint"},
                                     {"D", "VbDelayLoop"},
                                     {"s", "N4mGlk_StdMenu"},
                                     {"?", "DisVidGlkStat"},
                                     {"P", "VbInitPlay"},
                                     {"r", "VbInitRec"},
                                     {plat::KeyCode(KeyF1), "VbSelectModule"},
                                     {plat::KeyCode(KeyF8), "VbSelectModule"},
                                     {plat::KeyCode(KeyCtrlF5), "VbSelectModule"},
                                     {plat::KeyCode(KeyF9), ""},
                                     {"*", "VbStatusMonitor"},
                                     {"e", "VbLineOffset"},
                                     {"q", "quit"},
                                     {"Q", "quit"},
                                     {plat::KeyCode(KeyEsc), "quit"},
                                     {"x", ""}});
}

TEST_F(VidBufMenuTest, FlagsAndSelectedModuleShow) {
  // Filter register 0x11C0 on module 0 is set to 1 before entry, so that clearing it on entry is
  // visible.
  Regs().SetReg(0, 0x11C0, 4, 1);
  RunUntilWait({});
  EXPECT_EQ(Regs().Reg(0, 0x11C0, 4), 0u) << "the filter enabled at entry";
  EXPECT_EQ(Trimmed(Row(1)), "Test Menu VidBuf          Video Frz=0  MB_intra_fld=0");
  EXPECT_EQ(Text(11, 30, 1), "0");
  EXPECT_EQ(Text(4, 21, 1), "1");
  // "Z" sets Frz, "9" sets MB_intra_fld, "1" turns the filter back on, and F3 makes the module
  // field at row 4, column 21 read 3.
  RunUntilWait({"Z", "9", "1", "F3"});
  EXPECT_EQ(Trimmed(Row(1)), "Test Menu VidBuf          Video Frz=1  MB_intra_fld=1");
  EXPECT_EQ(Text(11, 30, 1), "1");
  EXPECT_EQ(Regs().Reg(0, 0x11C0, 4), 1u);
  EXPECT_EQ(Text(4, 21, 1), "3");
  // Selecting all modules makes the same field read "*".
  VSelMod(kVSelAll);
  RunUntilWait({});
  EXPECT_EQ(Text(4, 21, 1), "*");
}

// Each key's writes to the buffer's control words, in order.
TEST_F(VidBufMenuTest, BufferControlKeys) {
  // Each case gives its keys and the control writes to module 0 they should give, as (address,
  // value) pairs. With freeze on (the 2 that "Z" writes), "7" writes 7 instead of 5 and "8" writes
  // 0xF instead of 0xD. With "9" the row fill's writes move from 0x1A00 to 0x3200.
  const struct {
    std::vector<std::string> keys;
    Writes writes;
  } cases[] = {
      {{"0"}, {{0x1A00, 2}, {0x1A38, 3}, {0x1A38, 0}, {0x1A00, 1}}},
      {{"6"}, {{0x1A38, 3}, {0x1A38, 0}}},
      {{"7"}, {{0x1A00, 0}, {0x1A00, 5}}},
      {{"8"}, {{0x1A00, 0}, {0x1A00, 0xD}}},
      {{"Z", "7"}, {{0x1A00, 2}, {0x1A00, 2}, {0x1A00, 7}}},
      {{"Z", "8", "V", "8"}, {{0x1A00, 2}, {0x1A00, 2}, {0x1A00, 0xF}, {0x1A00, 0}, {0x1A00, 0}, {0x1A00, 0xD}}},
      {{"F", "4", "Enter", "3", "Enter", "5", "Enter", "1", "Enter", "x"},
       {{0x1A00, 4}, {0x1A04, 0x100}, {0x1A08, 0}, {0x1A00, 5}}},
      {{"9", "F", "2", "Enter", "Enter", "Enter", "Enter", "x"},
       {{0x3200, 4}, {0x3204, 0x100}, {0x3208, 0x100}, {0x3200, 5}}},
      {{"F", "7", "Enter", "Enter", "Enter", "Enter", "x"}, {}},
      {{"F", "-1", "Enter", "Enter", "Enter", "Enter", "x"}, {}},
  };
  // NewWrites(0) first drops the writes of earlier cases. The keys are then queued one at a time
  // and "q" ends the menu.
  for (const auto& c : cases) {
    NewWrites(0);
    for (const std::string& k : c.keys) Press({k});
    Run({"q"});
    EXPECT_EQ(NewWrites(0), c.writes) << c.keys[0] << " " << c.keys.size();
  }
  // The channels outside 0 to 4 are refused with a message, each in turn.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Tq27n_VidBufMenu - FIFO Ch out of range (0-4): 7",
                                                "Tq27n_VidBufMenu - FIFO Ch out of range (0-4): -1"}));
}

// The hand fill: a row of 128 blocks from the asked start; empty answers keep the last.
TEST_F(VidBufMenuTest, HandFillKeepsItsStartAndMode) {
  // The first fill takes the default first answer, then 3, 5 and mode 1. The second fill answers
  // all four questions with Enter and repeats the same start.
  Run({"F", "Enter", "3", "Enter", "5", "Enter", "1", "Enter", "x", "F", "Enter", "Enter", "Enter", "Enter", "x", "q"});
  // Word (3, 5, 0) holds 5 + 256 = 261 above bit 10 and 3 + 256 = 259 below it. Block 130 = 3 +
  // 127 is the last of the row.
  EXPECT_EQ(Buf(0).Word(3, 5, 0), 261u * 1024 + 259u) << "mode 1: the row above the column";
  EXPECT_EQ(Buf(0).Word(130, 5, 255), 261u * 1024 + 386u);
  // Still 128 blocks after two fills, since the second covered the same ones. Block 2, before the
  // start, stays 0.
  EXPECT_EQ(Buf(0).Blocks(), 128u);
  EXPECT_EQ(Buf(0).Word(2, 5, 0), 0u);
}

// Each case sets the output standard word with g12 = 1, presses its keys and checks the grid line.
// For 0x03 the intra-field key halves nmby from 68 to 34. For 0x04 it does not: 45 either way.
TEST_F(VidBufMenuTest, PictureFillGridFollowsTheOutputStandard) {
  const struct {
    int word;
    std::vector<std::string> keys;
    const char* grid;
  } cases[] = {
      {0x03, {"G"}, "nmbx: 120     nmby: 68"},  {0x03, {"9", "G"}, "nmbx: 120     nmby: 34"},
      {0x05, {"G"}, "nmbx: 80      nmby: 45"},  {0x07, {"G"}, "nmbx: 120     nmby: 68"},
      {0x13, {"G"}, "nmbx: 240     nmby: 135"}, {0x04, {"9", "G"}, "nmbx: 80      nmby: 45"},
  };
  for (const auto& c : cases) {
    OutputStandard(c.word, 1);
    for (const std::string& k : c.keys) Press({k});
    Run({"x", "q"});  // the key ends the fill after its first row
    // The low nibble is the code and word >> 4 the UHD mode, so 0x13 shows "NewStd: 3" with
    // "UhdMode 1".
    const std::string line = "NewStd: " + std::to_string(c.word & 0xF);
    EXPECT_EQ(RowsStarting(line), std::vector<std::string>{line + "     UhdMode " + std::to_string(c.word >> 4) +
                                                            "     b12G5 1"})
        << c.word;
    EXPECT_EQ(RowsStarting("nmbx:"), std::vector<std::string>{c.grid}) << c.word;
    // Clears the logged screens so the next case sees only its own rows.
    log_->screens.clear();
  }
}

// A whole picture at 1080i50, then the analyser on its first row.
TEST_F(VidBufMenuTest, PictureFillAndAnalyser) {
  OutputStandard(0x03);
  // "q" comes an hour of simulated time later, so no per-row key check finds a key before all 120
  // x 68 = 8160 blocks are done.
  PressAt(NowMs() + 3600000, "q");  // after the fill, which looks for a key after each row
  Run({"G"});
  EXPECT_EQ(Buf(0).Blocks(), 8160u);
  EXPECT_EQ(Buf(0).Word(0, 0, 0), 0x00040100u) << "bytes 00 01 04 00";
  // Sample 23 holds x + 256 and sample 24 y + 256, each in both halves of the word (x 1025 = x
  // 1024 + x 1). For block (119, 67) that is 375 and 323.
  EXPECT_EQ(Buf(0).Word(119, 67, 23), (119u + 256) * 1025);
  EXPECT_EQ(Buf(0).Word(119, 67, 24), (67u + 256) * 1025);
  EXPECT_EQ(Buf(0).Word(119, 67, 2), 514u * 1025);
  EXPECT_EQ(NewWrites(0), (Writes{{0x2200, 4}, {0x2204, 0x110}, {0x2208, 0}, {0x2200, 5}}));

  // Values below 0x200 in yellow, the others grey.
  std::vector<int> colours;
  // On the first screen that shows both analyser rows, this records three foreground colours, then
  // types Esc for the analyser and q for the menu. colours.empty() in the loop condition stops any
  // later capture.
  log_->watch = [&](const plat::Screen& s) {
    for (int r = 1; r < s.Rows() && colours.empty(); ++r)
      if (s.RowText(r).starts_with("100 100 202") && s.RowText(r + 1).starts_with("210 211")) {
        // Column 1 is "100", column 9 "202" and column 29 of the next row "100". At four
        // characters a value, column 29 is the eighth.
        colours = {s.At(r, 1).fg, s.At(r, 9).fg, s.At(r + 1, 29).fg};
        Keys().Type("Esc");
        Keys().Type("q");
      }
  };
  Run({"A", "0", "Enter", "0", "Enter"});
  EXPECT_EQ(colours, (std::vector<int>{14, 7, 14}));
  EXPECT_EQ(RowsStarting("100 100 202"),
            std::vector<std::string>{"100 100 202 203 204 205 206 207 208 209 20A 20B 20C 20D 100 100   0000 0x000 0"});
  EXPECT_EQ(RowsStarting("210 211"),
            std::vector<std::string>{"210 211 212 213 214 215 216 100 100 219 21A 21B 21C 21D 21E 21F"});
  // The writes the analyser gives to capture the row.
  EXPECT_EQ(NewWrites(0), (Writes{{0x1A08, 0}, {0x2204, 0x100}, {0x1A00, 0}, {0x1A00, 1}}));
}

// The analyser walks along the row block after block; a blank shows the other sample,
// "Z" captures the row again from its first block.
TEST_F(VidBufMenuTest, AnalyserSamplesBlocksAndRearm) {
  OutputStandard(0x05);
  // Fills row 2 in mode 1, so the upper samples read 2 + 256 = 0x102 and the lower ones give the
  // column: block 1 gives 0x101.
  Run({"F", "Enter", "Enter", "2", "Enter", "1", "Enter", "x", "q"});  // row 2, mode 1
  log_->screens.clear();
  // Row 2, then 7, which shows at the end of the first line. The blank turns to the lower samples,
  // "z" steps to block 1, and "Z" recaptures from block 0, which shows 0x100.
  Run({"A", "2", "Enter", "7", "Enter", " ", "z", "Z", "Esc", "q"});
  // Upper samples (the row, 0x102), then the lower ones (the column) of the next block,
  // then the first block again, twice.
  using Rows = std::vector<std::string>;
  // Sixteen copies of v, separated by single blanks.
  auto line = [](const char* v) {
    std::string out;
    for (int i = 0; i < 16; ++i) out += std::string(i ? " " : "") + v;
    return out;
  };
  EXPECT_EQ(RowsStarting("102 102"), (Rows{line("102") + "   0000 0x000 7", line("102")}));
  EXPECT_EQ(RowsStarting("101 101"), (Rows{line("101") + "   0001 0x001 7", line("101")}));
  EXPECT_EQ(RowsStarting("100 100"), (Rows{line("100") + "   0000 0x000 7", line("100")}));
}

TEST_F(VidBufMenuTest, ErrorFlagShowsAndDeleteClearsIt) {
  // Starts the simulation with the error flag at 0x01. Del clears it, so the second "5" reads 00.
  Start("codec.vidbuf.error = 0x01");
  Run({"5", "Del", "5", "x", "q"});
  EXPECT_EQ(RowsStarting("Error Flag Status:"),
            (std::vector<std::string>{"Error Flag Status: 01", "Error Flag Status: 00"}));
  EXPECT_TRUE(Shown("<Del> to clear flag    <Other Keys> to exit>"));
  Start("codec.vidbuf.error = 0x01");
  // Leaving with a key other than Del keeps the flag, so no 00 reading appears.
  Run({"5", "x", "5", "x", "q"});
  EXPECT_EQ(RowsStarting("Error Flag Status:"), (std::vector<std::string>{"Error Flag Status: 01"}));
}

TEST_F(VidBufMenuTest, TestPointDelaysAndStatusMonitor) {
  // After F3, the test point 0x1F still lands on module 0, along with 0x0E in byte register
  // 0x1004. Module 2 stays 0.
  Run({"F3", "T", "1f", "Enter", "q"});
  EXPECT_EQ(Regs().Reg(0, 0x1004, 1), 0x0Eu) << "on module 0";
  EXPECT_EQ(Regs().Reg(0, 0x223C, 4), 0x1Fu);
  EXPECT_EQ(Regs().Reg(2, 0x1004, 1), 0u);
  // An empty answer writes 0 to 0x223C.
  Run({"T", "Enter", "q"});
  EXPECT_EQ(Regs().Reg(0, 0x223C, 4), 0u);

  // With the configuration given here, the delay list has 16 lines, four modules of four channels
  // each. The last one, module 3 channel 3, reads 256 + 48 + 3 = 307.
  Start("codec.modules = 0x0F\ncodec.base2.id = 0xFF");
  Run({"D", "x", "q"});
  EXPECT_TRUE(Shown("Vitf Status:"));
  const std::vector<std::string> lines = RowsStarting("nMod=");
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[15], "nMod=3 Ch=3  Delay:000307  Buf:21");

  Run({"*", "Esc", "q"});
  EXPECT_TRUE(Shown(" < >ResEr <Z>IniGX <X>SwPll <W>Wr32 <R>Res <M>Menu <ESC>Cont <A>Rpt_lst_Res "));
}

}  // namespace
