// The video status monitor on the simulated unit: its layout and colours, the counts and
// where they stop, its keys (resets, writes, modes, the first module, re-initialisation)
// and the ends of its automatic modes.
#include "codec_base/video_status_monitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base_support.h"
#include "console/keycodes.h"
#include "sim/codec_video.h"

namespace {

constexpr const char* kTitle = "< >ResEr <Z>IniGX <X>SwPll <W>Wr32 <R>Res <A>LstRes <S>Tulp <M>Mode";

struct MonitorEnd {
  int first = 0, mode = 0, retries = 0;
  plat::KeyCode key;
};

class VidStatMonTest : public CodecBaseTest {
 protected:
  // The monitor in a mode, with keys typed ahead and, escAfterMs later, Esc (0: none).
  MonitorEnd Run(int mode, std::initializer_list<std::string> keys, int64_t escAfterMs = 0) {
    Press(keys);
    if (escAfterMs > 0) PressAt(NowMs() + escAfterMs, "Esc");
    MonitorEnd end;
    end.mode = mode;
    end.retries = -1;
    hidden_ = true;
    log_->watch = [this, before = log_->watch](const plat::Screen& s) {
      if (s.RowText(1).starts_with(" < >ResEr")) hidden_ = hidden_ && !s.CursorVisible();
      if (before) before(s);
    };
    Tq27n_VidStatMon(kTitle, end.first, end.mode, end.retries, end.key);
    log_->watch = nullptr;
    return end;
  }
  sim::VideoChannels& Ch(int m) { return Sim().Find<sim::CodecVideo>()->Channels(m); }
  int Restarts(int m) {
    int n = 0;
    for (int c = 0; c < 4; ++c) n += Ch(m).Restarts(c, 0) + Ch(m).Restarts(c, 1);
    return n;
  }

  bool hidden_ = true;
};

TEST_F(VidStatMonTest, CompactLayoutCountsAndColours) {
  Start("codec.chan.faults = 2:1:crc:50, 3:2:novideo");
  const MonitorEnd end = Run(kVidMonCompact, {}, 2500);
  EXPECT_EQ(end.key, plat::KeyCode(KeyEsc));
  EXPECT_EQ(end.mode, 0);
  EXPECT_EQ(end.retries, 0);
  EXPECT_TRUE(hidden_) << "no cursor while the monitor runs";
  EXPECT_TRUE(Screen().CursorVisible()) << "and again once it left";

  EXPECT_EQ(Trimmed(Row(1)), " " + std::string(kTitle));
  EXPECT_TRUE(Coloured(1, 1, int(std::string(kTitle).size()) + 2, 0, 7)) << "black on white";
  EXPECT_EQ(Trimmed(Row(3)), " Mod  Pvid PviEr CRCEr AGr ViPh          Mod  Pvid PviEr CRCEr AGr ViPh");
  EXPECT_EQ(Text(5, 2, 3), "A:1");
  EXPECT_EQ(Text(23, 2, 3), "D:4");
  EXPECT_EQ(Text(5, 42, 3), "E:1");
  EXPECT_EQ(Text(23, 42, 3), "H:4");
  EXPECT_EQ(Fg(23, 42), 15);
  EXPECT_EQ(Trimmed(Row(5)), " A:1  1    00    000   1   0100          E:1  1    00    000   1   0140");

  // C:2 counts 0x50 CRC errors a read: stopped at 999, red; the clean channels green.
  EXPECT_EQ(Text(16, 18, 3), "999");
  EXPECT_EQ(Fg(16, 18), 12);
  EXPECT_EQ(Text(15, 18, 3), "000");
  EXPECT_EQ(Fg(15, 18), 10);
  EXPECT_EQ(Fg(15, 7), 10);
  EXPECT_EQ(Fg(15, 24), 10) << "a group";
  EXPECT_EQ(Fg(15, 28), 14);
  // D:3 has no video: its Pvid red, the four fields after it grey.
  EXPECT_EQ(Text(22, 7, 1), "0");
  EXPECT_EQ(Fg(22, 7), 12);
  for (int col : {12, 18, 24, 28}) EXPECT_EQ(Fg(22, col), 7) << col;
  EXPECT_EQ(Trimmed(Row(24)), "");
}

TEST_F(VidStatMonTest, CountsStopAt99And999AndBlankClearsThem) {
  Start("codec.chan.faults = 0:0:err 0:1:crc:7F");
  Run(kVidMonCompact, {}, 12000);
  EXPECT_EQ(Text(5, 12, 2), "99");
  EXPECT_EQ(Fg(5, 12), 12);
  EXPECT_EQ(Text(6, 18, 3), "999");
  // A blank clears the tables at the next pass, which counts once.
  PressAt(NowMs() + 2000, " ");
  PressAt(NowMs() + 2001, "Esc");
  Run(kVidMonCompact, {});
  EXPECT_EQ(Text(5, 12, 2), "01");
  EXPECT_EQ(Text(6, 18, 3), "127");
}

// "R" asks module, channel and type; anything out of range resets nothing, a bad type
// also forgets the reset "A" repeats.
TEST_F(VidStatMonTest, ChannelResetsAndTheirRepeat) {
  Run(kVidMonCompact, {"R", "9", "Enter", "R", "1", "Enter", "5", "Enter", "R", "1", "Enter", "1", "Enter", "X",
                       "Enter", "A", "Esc"});
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Restarts(m), 0) << m;

  const MonitorEnd end =
      Run(kVidMonCompact, {"R", "2", "Enter", "3", "Enter", "d", "Enter", "A", "R", "8", "Enter", "1", "Enter", "a",
                           "Enter", "R", "2", "Enter", "3", "Enter", "x", "Enter", "A", "Esc"});
  EXPECT_EQ(end.key, plat::KeyCode(KeyEsc));
  EXPECT_EQ(Ch(1).Restarts(2, 1), 2) << "module B, channel 3, register D, repeated once";
  EXPECT_EQ(Ch(7).Restarts(0, 0), 1) << "module H, channel 1, register A";
  EXPECT_EQ(Restarts(1) + Restarts(7), 3) << "nothing else";
  EXPECT_EQ(Sim().Find<sim::CodecVideo>()->HoldWord(1, 1), 0u) << "the bit written back to 0";
  EXPECT_EQ(Trimmed(Row(24)), "") << "the prompt row cleared";
}

TEST_F(VidStatMonTest, WriteToOneModuleOrToAll) {
  Run(kVidMonCompact, {"W", "0", "Enter", "1234", "Enter", "55", "Enter", "W", "3", "Enter", "1238", "Enter",
                       "abcd", "Enter", "W", "9", "Enter", "123C", "Enter", "1", "Enter", "W", "2", "Enter", "Enter",
                       "Esc"});
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Regs().Reg(m, 0x1234, 4), 0x55u) << m;
    EXPECT_EQ(Regs().Reg(m, 0x1238, 4), m == 2 ? 0xABCDu : 0u) << m;
    EXPECT_EQ(Regs().Reg(m, 0x123C, 4), 0u) << m;
  }
  // The three questions side by side on row 24.
  Press({"W", "3", "Enter", "1238", "Enter", "abcd"});
  int first = 0, mode = 0, retries = 0;
  plat::KeyCode key;
  EXPECT_THROW(Tq27n_VidStatMon(kTitle, first, mode, retries, key), plat::KeysExhausted);
  EXPECT_EQ(Trimmed(Row(24)), " Module(1-8)? 3      Add (hexa)? 1238        Data hexa? abcd");
}

TEST_F(VidStatMonTest, WideModeColumnsModeSwitchAndFirstModule) {
  // Compact: Down leaves the first module at 0; "M" switches to the wide mode.
  MonitorEnd end = Run(kVidMonCompact, {"Down", "M", "Esc"});
  EXPECT_EQ(end.mode, kVidMonWide);
  EXPECT_EQ(end.first, 0);
  EXPECT_EQ(Trimmed(Row(3)), " Mod  Pvid PviEr CRCEr AGr ViPh  Ovfa  Byta  Vbuf  Feat      TC");
  EXPECT_EQ(Trimmed(Row(5)), " A:1  1    00    000   1   0100  0000  0780  2.1   00000103  0001020304050607");
  EXPECT_EQ(Trimmed(Row(6)), " A:2  1    00    000   1   0101  0000  0780  2.1   00000103  1011121314151617");
  EXPECT_EQ(Fg(6, 34), 14);
  EXPECT_EQ(Trimmed(Row(20)), " D:1  1    00    000   1   0130  0000  0780  2.1   00000103  0001020304050607");
  const int reads = Ch(4).StatusReads(0);
  Run(kVidMonWide, {"Esc"});
  EXPECT_EQ(Ch(4).StatusReads(0), reads) << "four modules only";

  // Wide: Down moves the first module, at most to 4; Up back, not below 0.
  end = Run(kVidMonWide, {"Down", "Down", "Esc"});
  EXPECT_EQ(end.first, 2);
  EXPECT_EQ(Text(5, 2, 3), "C:1");
  end = Run(kVidMonWide, {"Down", "Down", "Down", "Down", "Down", "Down", "Esc"});
  EXPECT_EQ(end.first, 4);
  EXPECT_EQ(Text(20, 2, 3), "H:1");
  end = Run(kVidMonWide, {"Down", "Up", "Up", "Esc"});
  EXPECT_EQ(end.first, 0);
  // "M" draws again from the first module, and back in the compact mode.
  end = Run(kVidMonWide, {"Down", "M", "Esc"});
  EXPECT_EQ(end.mode, kVidMonCompact);
  EXPECT_EQ(end.first, 0);
  EXPECT_EQ(Text(5, 42, 3), "E:1");
}

// Modes 1 to 3 end by themselves at pass 60 as their rules say.
TEST_F(VidStatMonTest, AutomaticEnds) {
  MonitorEnd end = Run(kVidMonWide, {});
  EXPECT_EQ(end.key, plat::KeyCode());
  EXPECT_EQ(end.retries, 0);
  EXPECT_EQ(Ch(0).StatusReads(0), 60);

  Start("codec.chan.faults = 1:3:novideo");
  end = Run(kVidMonWide, {}, 8000);
  EXPECT_EQ(end.key, plat::KeyCode(KeyEsc)) << "a channel without video: only a key ends it";
  EXPECT_GT(Ch(0).StatusReads(0), 60);

  Start("codec.chan.faults = 1:3:novideo");
  end = Run(kVidMonStopOnVideo, {" "});
  EXPECT_EQ(end.key, plat::KeyCode()) << "no key from an automatic end";
  EXPECT_EQ(end.retries, 1);
  EXPECT_EQ(Ch(0).StatusReads(0), 60);

  Start("codec.chan.faults = 6:0:crc:1");
  end = Run(kVidMonStopOnVideo, {}, 8000);
  EXPECT_EQ(end.key, plat::KeyCode(KeyEsc)) << "CRC errors alone: mode 3 goes on";
  EXPECT_EQ(end.retries, 0);
}

// Mode 2 re-initialises the transceivers (the standard's other rate, then its own) after
// each 60 passes that were not clean, and starts its check again.
TEST_F(VidStatMonTest, ReinitialisingModeCountsItsRetries) {
  Start("codec.chan.faults = 2:0:err\ncodec.chan.heal = 2");
  G.gEnGxRcfg = 1;
  MonitorEnd end = Run(kVidMonReinit, {});
  EXPECT_EQ(end.key, plat::KeyCode());
  EXPECT_EQ(end.retries, 1);
  EXPECT_EQ(Ch(2).HoldCycles(), 2);
  EXPECT_EQ(Ch(0).StatusReads(0), 120);

  Start("codec.chan.faults = 2:0:err");
  G.gEnGxRcfg = 1;
  end = Run(kVidMonReinit, {}, 20000);
  EXPECT_EQ(end.key, plat::KeyCode(KeyEsc));
  EXPECT_GE(end.retries, 2);
  EXPECT_EQ(Ch(5).HoldCycles(), 2 * end.retries);
}

TEST_F(VidStatMonTest, TransceiverKeysAndTheBoardOfTheFirstLink) {
  G.gEnGxRcfg = 1;
  Run(kVidMonCompact, {"Z", "X", "Esc"});
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Ch(m).HoldCycles(), 3) << m;

  KeyWhenShown("Press any key", {"x", "Esc"});
  Run(kVidMonCompact, {"S"});
  const std::vector<std::string> board = RowsStarting("Module A: ");
  ASSERT_EQ(board.size(), 1u);
  EXPECT_GT(board[0].size(), std::string("Module A: ").size()) << "the board's description";
  EXPECT_EQ(Text(5, 2, 3), "A:1") << "drawn again";
}

// Modules 0 and 5: module 5's rows would lie below the screen and are not drawn.
TEST_F(VidStatMonTest, RowsBelowTheScreenAreLeftOut) {
  Start("codec.modules = 0x21");
  Run(kVidMonCompact, {}, 1000);
  EXPECT_EQ(Text(5, 2, 3), "A:1");
  EXPECT_EQ(Text(8, 2, 3), "A:4");
  for (int r = 9; r <= 25; ++r) EXPECT_EQ(Trimmed(Row(r)), "") << r;
  EXPECT_GT(Ch(5).StatusReads(3), 0) << "still watched";
}

}  // namespace
