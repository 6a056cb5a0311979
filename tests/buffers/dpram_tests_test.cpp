// The codec DPRAM test and the PC DPRAM tests against the simulated unit: the codec
// video FPGA's window onto the modules' mailbox memories, and the first 32 KB of the
// window with the host processor stopped or running.
#include "buffers/dpram_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/window.h"
#include "app/main_menu_boots.h"
#include "base/numtext.h"
#include "buffers/buffer_tests.h"
#include "console/keycodes.h"
#include "key_on_screen.h"
#include "menu_checks.h"
#include "platform/random.h"
#include "settings/global_vars.h"
#include "sim/codec_mailbox.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

// This is written as gCodVidBase, and the trace test takes its addresses relative to it.
constexpr uint32_t kVidBase = 0xFF230000u;
// The genlock counter read less often: the 30 frames of each run cost little.
constexpr const char* kQuickGenlock = "genlock.read_ns = 200000\n";
// Scheduled this far ahead on the simulated clock, the end key comes only after both runs.
constexpr int64_t kLateMs = 20000;

// A screen row holding the text alone.
std::string Line(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// Texts printed in print zones: each padded to the next zone of 14 columns.
std::string Zones(std::initializer_list<std::string> texts) {
  std::string out;
  // A text whose length is already a multiple of 14 still gets 14 blanks, since t.size() % 14 is
  // then 0. " 18" gets 11, so four zones fill 56 columns and a 50-column slice stops 8 columns
  // into the fourth.
  for (const std::string& t : texts) out += t + std::string(14 - t.size() % 14, ' ');
  return out;
}

class DpramTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  void Install(const std::string& scenario) {
    InstallSim(kQuickGenlock + scenario);
    G.gEnQ3M = 1;
    G.gCodVidBase = int32_t(kVidBase);
    G.gCodVidCtlBase = int32_t(kVidBase + 0x100);
    G.gQ4mIoBase = 0x350;
    G.gMod0 = 0, G.gMod1 = 7;
  }
  sim::CodecMailbox& Mbx() { return *Sim().Find<sim::CodecMailbox>(); }
  sim::HostCpu& Cpu() { return *Sim().Find<sim::HostCpu>(); }
  // Fg of the cells of a row from a column, as hexadecimal digits.
  std::string Colours(int row, int col, int len) const {
    std::string out;
    // Each cell's foreground is taken in its low four bits as one hex digit, so 'E' is 14 and '7'
    // is 7.
    for (int c = col; c < col + len; ++c) out += "0123456789ABCDEF"[Fg(row, c) & 15];
    return out;
  }
};

// The bytes a check pass leaves: each tested byte inverted, drawn from the seed in the
// program's order.
bool LeftInverted(const sim::CodecMailbox& mbx, int seed, int firstCh, int lastCh) {
  // Reseeding and drawing again reproduces the program's byte values only when the loops run in
  // its order: channel, then page, then offset.
  plat::Randomize(seed);
  for (int ch = firstCh; ch <= lastCh; ++ch)
    for (int page = 0; page < 32; ++page)
      for (int o = page == 1 ? 3 : 0; o < 32; ++o) {
        const int r = int(std::floor(plat::Rnd() * 256));
        // floor(Rnd() x 256) lies in 0 to 255. Each tested byte must hold its complement, and the
        // first one that does not returns false.
        if (mbx.DprByte(ch, page * 32 + o) != (r ^ 0xFF)) return false;
      }
  return true;
}

TEST_F(DpramTest, CodecDpramBothRunsPassAndLeaveTheTestedBytesInverted) {
  for (int m = 0; m < 8; ++m)
    for (int o = 0; o < 3; ++o) Mbx().SetByte(1, sim::CodecMailbox::SlotAddr(m) + o, uint8_t(0xA0 + 8 * m + o));
  // The key for the end, after both runs: a key meanwhile would cut a frame wait short.
  PressAt(NowMs() + kLateMs, "x");
  const double start = plat::Timer();
  TestCodecDpram();
  EXPECT_EQ(Keys().Left(), 0u);

  EXPECT_EQ(Row(1).substr(0, 18), "Check Codec DPRAM:");
  EXPECT_EQ(Row(2).substr(0, 19), "-------------------");
  for (int run = 0; run < 2; ++run) {
    // Run 0 lists the channels on rows 4 to 11 and run 1 on rows 13 to 20, each after a blank row.
    const int first = run == 0 ? 4 : 13;
    EXPECT_EQ(Row(first - 1), std::string(80, ' '));
    for (int ch = 0; ch < 8; ++ch)
      EXPECT_EQ(Row(first + ch), Line("Codec CH: " + std::to_string(ch) + "   DPRAM OK")) << run << ch;
  }
  EXPECT_EQ(Row(21), std::string(80, ' '));
  EXPECT_EQ(Row(23).substr(0, 25), "Press any key to continue");

  using W = sim::CodecMailbox::CbiControlWrite;
  const uint32_t c1 = sim::CodecMailbox::kCbiControl, c2 = sim::CodecMailbox::kCbiSecondControl;
  std::vector<std::pair<uint32_t, int>> writes;
  for (const W& w : Mbx().CbiControlWrites()) writes.push_back({w.address, w.value});
  EXPECT_EQ(writes, (std::vector<std::pair<uint32_t, int>>{{c1, 0}, {c1, 1}, {c1, 1}, {c2, 0}, {c2, 1}, {c1, 1}}));

  for (int m = 0; m < 8; ++m)
    for (int o = 0; o < 3; ++o) EXPECT_EQ(Mbx().DprByte(m, 1 * 32 + o), 0xA0 + 8 * m + o) << m << " " << o;
  // The second run's seed is one of the timer's tenths while the test ran.
  bool found = false;
  // Each tenth of a second on the timer, from the start to now, is cut to 15 bits with & 0x7FFF
  // and tried as the second run's seed.
  for (int t = int(start * 10); t <= int(plat::Timer() * 10) && !found; ++t)
    found = LeftInverted(Mbx(), t & 0x7FFF, 0, 7);
  EXPECT_TRUE(found) << "no seed of the run's time leaves every tested byte inverted";
}

TEST_F(DpramTest, CodecDpramShowsTheFirstMismatchOfAChannelInBothRuns) {
  // Channel 2 gets two faults from the scenario: bit 0 of page 5, offset 3, and bit 7 of page 7,
  // offset 0x1F. Nerr counts both, but only the first is listed.
  Install("codec.dpram.faults = 2:5:3:1 2:7:1F:80\n");
  G.gMod0 = 1, G.gMod1 = 3;
  PressAt(NowMs() + kLateMs, "x");
  TestCodecDpram();
  // With modules 1 to 3, channel 2 is the second row of each run, which puts it on rows 5 and 9.
  for (int row : {5, 9}) {
    // The written byte is random, so it is read from the screen and the other three are derived
    // from it. A read flips bit 0, dwx is dw inverted, and drx is dwx with bit 0 flipped, dw ^
    // 0xFE.
    const int dw = std::stoi(Row(row).substr(49, 2), nullptr, 16);
    EXPECT_EQ(Row(row), Line("Codec CH: 2   Nerr:0002 -> Pg=0x05 Ofs=0x03 dw=0x" + HexByte(dw) + " dr=0x" +
                             HexByte(dw ^ 0x01) + " dwx=0x" + HexByte(dw ^ 0xFF) + " drx=0x" + HexByte(dw ^ 0xFE)));
    EXPECT_EQ(Colours(row, 15, 63), std::string(63, 'E')) << row;
    EXPECT_EQ(Colours(row, 1, 14) + Colours(row, 78, 3), std::string(17, '7')) << row;
  }
  // The byte keeps what was written last: the inverted byte.
  EXPECT_EQ(Mbx().DprByte(2, 5 * 32 + 3), std::stoi(Row(9).substr(66, 2), nullptr, 16));
  for (int row : {4, 6, 8, 10}) EXPECT_EQ(Row(row).substr(14, 8), "DPRAM OK") << row;
  EXPECT_EQ(Screen().Fg(), 7);
}

TEST_F(DpramTest, CodecDpramOfModules6And7UsesTheHighWindows) {
  G.gMod0 = 6, G.gMod1 = 7;
  InstallSim(std::string(kQuickGenlock) + "trace = t.trc\n");
  PressAt(NowMs() + kLateMs, "x");
  TestCodecDpram();
  // The window bytes the test reaches: the addresses (mailbox bytes 2 to 5) of its
  // host-space commands 0x80 and 0x86 beyond the page and control bytes.
  std::set<uint32_t> reached, expected;
  uint32_t address = 0;
  // Bytes written to mailbox offsets 2 to 5 build a 32-bit address, offset 2 least significant. A
  // byte of 0x80 or 0x86 written to offset 0 records that address.
  for (const std::string& l : TraceAccesses("t.trc")) {
    // "00002 8 W xx": a byte written by the program.
    if (l.size() < 12 || l.substr(5, 4) != " 8 W") continue;
    const int off = std::stoi(l.substr(0, 5), nullptr, 16);
    const uint32_t v = uint32_t(std::stoi(l.substr(10, 2), nullptr, 16));
    // Each offset replaces only its own byte. For example, 0x12 at offset 3 sets bits 8 to 15 of
    // the address to 0x12.
    if (off >= 2 && off <= 5) address = (address & ~(0xFFu << (8 * (off - 2)))) | v << (8 * (off - 2));
    // Addresses below kVidBase wrap to large unsigned values and so fail rel < 0x400.
    const uint32_t rel = address - kVidBase;
    if (off == 0 && (v == 0x80 || v == 0x86) && rel >= 0x40 && rel < 0x400 && rel != 0x12B) reached.insert(rel);
  }
  for (uint32_t a = 0x240; a <= 0x27F; ++a) expected.insert(a);
  EXPECT_EQ(reached, expected);
  EXPECT_EQ(Row(4), Line("Codec CH: 6   DPRAM OK"));
  EXPECT_EQ(Row(5), Line("Codec CH: 7   DPRAM OK"));
}

TEST_F(DpramTest, PcDpramModeMenuAsDrawnAndItsKeys) {
  Press({"x", "Esc"});
  TestPcDpram();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "buffers/snapshots/pc_dpram_modes.txt"));
  // Each key is paired with the label it must reach in the mode menu; keys such as x and q leave
  // it waiting.
  ExpectKeysReach(PcDpramModeKeys(), {{"s", "PdStopped"},
                                      {"S", "PdStopped"},
                                      {" ", "PdRunning"},
                                      {KeyEnter, "PdRunning"},
                                      {"1", "PdSameAdd"},
                                      {KeyEsc, "quit"},
                                      {"x", "wait"},
                                      {"q", "wait"}});
}

TEST_F(DpramTest, PcDpramStoppedListsEachMismatchWithFiveRereadsAndReleasesTheHost) {
  Install("host.dpr.faults = 1234:8\n");
  // KeyOnScreen answers Esc once row 1, column 52 shows the counters. The callback records whether
  // the host CPU is held in reset at that moment.
  KeyOnScreen& op = KeyOnScreen::Install(Keys());
  bool heldMeanwhile = false;
  op.When(1, 52, "Dis=1  N=00002  E=00002", KeyEsc, [&] { heldMeanwhile = Cpu().HeldInReset(); });
  Press({"S"});
  TestPcDpram();
  EXPECT_TRUE(heldMeanwhile);
  EXPECT_FALSE(Cpu().HeldInReset());
  EXPECT_EQ(op.Fired(), 1u);
  EXPECT_EQ(Row(1).substr(0, 35), "PC DPRAM check / CPU STOP  <ESC>< >");
  for (int row = 3; row <= 8; ++row) {
    // Six rows hold the mismatch and five rereads. Page 0x12 = 18, offset 0x34 = 52, written 0x46
    // = 0x34 + 0x12, read 0x4E with bit 3 flipped.
    EXPECT_EQ(Text(row, 1, 50), Zones({" 18", " 52", "01000110", "01001110"}).substr(0, 50)) << row;
    // Columns 43 to 50 hold the read byte's bits, bit 7 first, so bit 3 is column 47, the only one
    // in colour 14.
    EXPECT_EQ(Colours(row, 43, 8), "7777E777") << row;
  }
  EXPECT_EQ(Row(9), std::string(80, ' '));
  // A command answers again.
  DprWr8(kDprParam, 0);
  DprSend(HostCmd::QmmVersion);
  EXPECT_EQ(DprRd8(kDprParam), 1);
  EXPECT_EQ(DprFaultCount(), 0);
}

TEST_F(DpramTest, PcDpramStoppedHoldsTheHostAndTestsPageZero) {
  Install("host.dpr.faults = 10:1\n");
  KeyOnScreen& op = KeyOnScreen::Install(Keys());
  op.When(1, 52, "Dis=1  N=00001", KeyEsc);
  Press({"s"});
  TestPcDpram();
  // Stopped mode tests page 0, so the fault at 0x10 shows: written 0x10, read 0x11.
  EXPECT_EQ(Text(3, 1, 50), Zones({" 0", " 16", "00010000", "00010001"}).substr(0, 50));
  // Pattern bytes in place: page 0x7E, offset 0xFF holds (0xFF + 0x7E) AND 0xFF.
  EXPECT_EQ(WinRd8(0x7EFF), 0x7D);
}

TEST_F(DpramTest, PcDpramRunningLeavesPageZeroAndTheHostAlone) {
  // Running mode skips page 0, so the fault at 0x10 never shows and that byte keeps 0x33. At
  // 0x7EFF the pattern 0x7D is read as 0xFD, with bit 7 flipped.
  Install("host.dpr.faults = 10:1 7EFF:80\n");
  KeyOnScreen& op = KeyOnScreen::Install(Keys());
  bool heldMeanwhile = true;
  op.When(1, 52, "Dis=1  N=00001  E=00001", KeyEsc, [&] { heldMeanwhile = Cpu().HeldInReset(); });
  WinWr8(0x10, 0x33);
  Press({"Enter"});
  TestPcDpram();
  EXPECT_EQ(op.Fired(), 1u);
  EXPECT_EQ(Row(1).substr(0, 35), "PC DPRAM check / CPU RUN   <ESC>< >");
  EXPECT_EQ(Text(3, 1, 50), Zones({" 126", " 255", "01111101", "11111101"}).substr(0, 50));
  EXPECT_EQ(Sim().Peek(0x10, 1), 0x33u);
  EXPECT_FALSE(heldMeanwhile);
}

TEST_F(DpramTest, PcDpramBlankClearsTheCountsAndStopsTheListing) {
  Install("host.dpr.faults = 1234:8\n");
  KeyOnScreen& op = KeyOnScreen::Install(Keys());
  // Two triggers fire in order. The first answers a blank once one pass with one error is counted
  // under Dis=1; the second answers Esc once Dis reads 0.
  op.When(1, 52, "Dis=1  N=00001  E=00001", " ").When(1, 52, "Dis=0  N=00001  E=00001", KeyEsc);
  Press({" "});
  TestPcDpram();
  EXPECT_EQ(op.Fired(), 2u);
  // The pass in which the blank came went on and was counted; nothing listed since.
  EXPECT_EQ(Row(1).substr(0, 40), "DPRAM check - Press any key to exit loop");
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
}

TEST_F(DpramTest, PcDpramSameAddressWritesTheTypedByteAnywhereInTheWindow) {
  struct Case {
    const char* add;
    const char* dat;
    uint32_t at;
    uint8_t value;
  } cases[] = {{"100", "1FF", 0x100, 0xFF}, {"7f00", "5A", 0x7F00, 0x5A}, {" fffff", "c3", 0xFFFFF, 0xC3}};
  for (const Case& c : cases) {
    Keys().Type("1");
    Keys().Type(std::string(c.add) + "\r");
    Keys().Type(std::string(c.dat) + "\r");
    Press({"Esc"});
    TestPcDpram();
    EXPECT_EQ(Sim().Peek(c.at, 1), uint32_t(c.value)) << c.add;
    EXPECT_EQ(Row(1).substr(0, 37), "<1> PC DPRAM chk / CPU STOP  <ESC>< >");
    EXPECT_EQ(Row(2).substr(0, 5), "Add? ");
    EXPECT_EQ(Row(3).substr(0, 5), "Dat? ");
    EXPECT_EQ(Row(4), std::string(80, ' ')) << "no mismatch line";
  }
}

TEST_F(DpramTest, PcDpramSameAddressRefusesAnAddressBeyondTheWindow) {
  Frames& frames = Frames::Install();
  Keys().Type("1");
  // 0x100000 is one past 0xFFFFF, the highest address taken.
  Keys().Type("100000\r");
  Keys().Type("5\r");
  Press({"x"});
  TestPcDpram();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(frames.Shown(24, 2, " Add out of window", 15, 12));
}

TEST_F(DpramTest, PcDpramSameAddressListsAMismatchAndItsRereadAndShowsTheIoByte) {
  Install("host.dpr.faults = 200:81\n");
  // This sets the I/O byte 0x3C through index 0x0B of the port at 0x350; the test expects it on
  // row 6.
  PortIdxWr8(0x350, 0x0B);
  PortWr8(0x350, 0x3C);
  Keys().Type("1");
  Keys().Type("200\r");
  Keys().Type("F0\r");
  Press({" ", "Esc"});
  TestPcDpram();
  EXPECT_EQ(Row(4).substr(0, 35), "Nit: 00000000 Ner:1 Add:20011110000");
  EXPECT_EQ(Text(4, 43, 8), "01110001");
  // The fault mask 0x81 flips bits 7 and 0 of the written 11110000, so 01110001 is read, with
  // colour 14 on those two bits only.
  EXPECT_EQ(Colours(4, 43, 8), "E777777E");
  EXPECT_EQ(Row(5).substr(0, 35), "Nit: 00000000 Ner:2 Add:20011110000");
  EXPECT_EQ(Row(6).substr(0, 3), "3C ");
  EXPECT_EQ(Row(7).substr(0, 35), "Nit: 00000001 Ner:3 Add:20011110000");
}

TEST_F(DpramTest, PcDpramTestThenTheMainMenuDetectsAndBootsAgain) {
  KeyOnScreen& op = KeyOnScreen::Install(Keys());
  op.When(1, 52, "Dis=1  N=00001", KeyEsc);
  Press({"S"});
  PcDpramTestThenBoot();
  EXPECT_EQ(op.Fired(), 1u);
  EXPECT_FALSE(Cpu().HeldInReset());
  EXPECT_EQ(DprFaultCount(), 0);
}

}  // namespace
