// The link loop checks on the simulated unit with loop plugs in place of the boards: the
// pair check of the codec boards' module links, the single-link loop, the older layer's
// UART loop over every module and the one-shot echo check.
#include "sdi_io/link_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "base/numtext.h"
#include "console/screen_draw.h"
#include "frames.h"
#include "platform/random.h"
#include "sdi_io/zulp_menus.h"
#include "settings/global_vars.h"
#include "zulp_support.h"

namespace {

class LinkChecksTest : public ZulpTest {
 protected:
  // The unit with only the codec modules of the mask fitted, as the boot finds them.
  void UnitWith(const std::string& scenario, int modules) {
    Install(scenario + "codec.modules = " + std::to_string(modules) + "\n");
    G.gModAct = modules;
    G.gN4mModFound = 1;
    G.gPath0Avail = 1;
    TQ27m_SetGxRegMap(0);
    for (int m = 0; m < 8; ++m)
      if (modules >> m & 1) Zulp_ComIni(m << 8, kSdiAppBaud);
    rows_ = &ShownRowsLog::Install();
    errors_ = &rows_->errorLines;
  }
  // The block of a seed value as the far side expects it: 100 draws of the generator.
  static Bytes Pattern(int seedValue) {
    plat::Randomize(seedValue);
    Bytes b;
    for (int k = 0; k < 100; ++k) b.push_back(uint8_t(std::floor(plat::Rnd() * 256.0)));
    return b;
  }
  sim::SdiUartLine& Pgm(int m) { return Boards().CodecUart(m)->Line(0); }
  sim::SdiUartLine& Mon(int m) { return Boards().CodecUart(m)->Line(1); }
  // One send and check of the pair check; the two pass words.
  std::pair<int, int> PairCheck(int seed = 1234) {
    Zulp_LinkSend(Sx_, seed);
    int w1 = -1, w2 = -1;
    Zulp_LinkCheck(Sx_, seed, w1, w2);
    return {w1, w2};
  }
  // Frames of a loop check ended by a key at the time, and the key taken.
  template <class Routine>
  Frames& RunUntilKeyAt(int64_t ms, Routine routine) {
    Frames& frames = Frames::Install();
    rows_ = nullptr;
    errors_ = nullptr;
    PressAt(NowMs() + ms, "x");
    routine();
    EXPECT_EQ(Keys().Left(), 0u) << "the key is taken";
    return frames;
  }
  int Sx_ = 0x0002;
};

using Words = std::pair<int, int>;

TEST_F(LinkChecksTest, PairCheckPassesEachLinkThatGetsItsPartnersBlock) {
  Unit("sdi.loop = pairs");
  EXPECT_EQ(PairCheck(), Words(0x1F, 0x1F));
  // Each module sends its own seed value; A checks what B sent, B's MON link its own.
  EXPECT_EQ(Pgm(1).Sent(), Pattern(1 + 1234));
  EXPECT_EQ(Mon(1).Sent(), Pattern(1 + 1234 + 8));
  EXPECT_EQ(Pgm(6).Sent(), Pattern(6 + 1234));
  EXPECT_EQ(Mon(6).Sent(), Bytes{}) << "only modules B have a second link";
  EXPECT_EQ(Boards().CodecUart(0)->Divisor(), 313u) << "320000 baud";

  // Only modules 0 and 1: three blocks; a board without modules passes nothing.
  UnitWith("sdi.loop = pairs\n", 0x03);
  EXPECT_EQ(PairCheck(), Words(0x13, 0x00));
  EXPECT_EQ(Pgm(0).Sent().size() + Pgm(1).Sent().size() + Mon(1).Sent().size(), 300u);
  EXPECT_EQ(Mon(0).Sent().size() + Pgm(2).Sent().size() + Pgm(5).Sent().size(), 0u);
  UnitWith("sdi.loop = pairs\nsdi.loop.faults = 0:0:open\n", 0x03);
  EXPECT_EQ(PairCheck(), Words(0x10, 0x00)) << "a wire fault between A and B";
  G.gModAct = 0;
  EXPECT_EQ(PairCheck(), Words(0, 0));

  Unit("sdi.loop = pairs\nsdi.loop.faults = 1:1:open 7:0:lose\n");
  EXPECT_EQ(PairCheck(), Words(0x0F, 0x13)) << "module B's second link; a byte lost between G and H";
  Unit("sdi.loop = echo");
  EXPECT_EQ(PairCheck(), Words(0x10, 0x10)) << "echoed, A gets its own block back";
  Unit("");  // the boards' PICs: no loop at all
  EXPECT_EQ(PairCheck(), Words(0, 0));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LinkChecksTest, PairCheckScreenRunsUntilAKeyAndCountsItsPasses) {
  Unit("sdi.loop = pairs");
  Frames& f = RunUntilKeyAt(25, [this] { Zulp_ChkLinkMenu(Sx_); });
  const int passes = int(Pgm(0).Sent().size() / 100);
  EXPECT_GE(passes, 2);
  EXPECT_EQ(Pgm(0).Sent().size(), size_t(passes) * 100) << "every pass ends before the key is looked at";
  EXPECT_TRUE(f.Shown(1, 1, "Check TULP link (N4M-1 only -> loop AB, CD, MM)", 7, 0));
  EXPECT_TRUE(f.Shown(2, 1, std::string(48, '-') + " ", 7, 0));
  for (int n = 0; n <= passes; ++n) EXPECT_TRUE(f.Shown(1, 60, StrT(n) + " ", 7, 0)) << n;
  EXPECT_FALSE(f.Shown(1, 60, StrT(passes + 1), 7, 0));
  EXPECT_TRUE(f.Shown(4, 1, " Seed Nbr: ", 7, 0));
  EXPECT_TRUE(f.Shown(8, 1, " N4m-1: 11111", 7, 0));
  EXPECT_TRUE(f.Shown(10, 1, " N4m-2: 11111", 7, 0));
  EXPECT_EQ(Row(1), std::string(80, ' ')) << "cleared";
  EXPECT_EQ(Screen().CsrLin(), 1);
  EXPECT_EQ(Screen().Pos(), 1);
}

TEST_F(LinkChecksTest, SeedsFollowTheSecondsTimer) {
  Unit("sdi.loop = pairs");
  const double start = plat::Timer();
  Frames& f = RunUntilKeyAt(5, [this] { Zulp_ChkLinkMenu(Sx_); });
  const int seed = std::stoi(f.shots.back().RowText(4).substr(11));
  EXPECT_EQ(seed, int(std::llround(start * 1000.0) & 0xFFFF));
  EXPECT_EQ(Pgm(1).Sent(), Pattern(1 + seed)) << "the seed shown is the one used";

  // Past 65535 ms the seed starts again from 0: no digit of the longer seed stays.
  Unit("sdi.loop = pairs");
  Clock().Advance(65536 * 1000 - Clock().NowUs() % (65536 * 1000) - 5000);
  Frames& g = RunUntilKeyAt(60, [this] { Zulp_ChkLinkMenu(Sx_); });
  bool longSeed = false, shortSeed = false;
  for (const Frames::Shot& shot : g.shots) {
    const std::string row = shot.RowText(4);
    if (row.substr(0, 11) != " Seed Nbr: ") continue;
    const size_t end = row.find(' ', 11);
    const int seed = std::stoi(row.substr(11, end - 11));
    if (seed > 65000) longSeed = true;
    if (seed >= 1000 || !longSeed) continue;
    shortSeed = true;
    EXPECT_EQ(row.find_last_not_of(' '), end - 1) << row;
  }
  EXPECT_TRUE(longSeed && shortSeed);
}

TEST_F(LinkChecksTest, SingleLoopShowsEachPassAndCountsFailedPasses) {
  Unit("sdi.loop = echo");
  Frames& f = RunUntilKeyAt(25, [this] { Zulp_ChkLoop(Sx_); });
  EXPECT_TRUE(f.Shown(1, 1, "Check RX-TX Loop on TULP link          Sx = 0x0002", 15, 0));
  EXPECT_TRUE(f.Shown(2, 1, std::string(30, '-'), 15, 0));
  EXPECT_EQ(f.shots.back().RowText(2), std::string(30, '-') + std::string(50, ' '));
  EXPECT_TRUE(f.Shown(4, 1, " Nit: 2", 7, 0));
  EXPECT_TRUE(f.Shown(8, 1, " ComLoc: ", 7, 0));
  EXPECT_TRUE(f.Shown(8, 10, "0100", 10, 0));
  EXPECT_TRUE(f.Shown(10, 1, " Nbr of Error: ", 7, 0));
  EXPECT_TRUE(f.Shown(10, 16, "0000", 10, 0));
  EXPECT_TRUE(f.Shown(12, 1, " Total Nbr of Error: ", 7, 0));
  EXPECT_TRUE(f.Shown(12, 22, "000000", 10, 0));
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(Screen().CsrLin(), 1);
  EXPECT_EQ(Screen().Pos(), 1);

  // A link that loses a byte of every block: every pass fails.
  Unit("sdi.loop = echo\nsdi.loop.faults = 2:0:lose\n");
  Sx_ = 0x0202;
  Frames& g = RunUntilKeyAt(45, [this] { Zulp_ChkLoop(Sx_); });
  const int passes = int(Pgm(2).Sent().size() / 100);
  EXPECT_GE(passes, 3);
  EXPECT_TRUE(g.Shown(8, 10, "0099", 12, 0));
  EXPECT_TRUE(g.Shown(10, 16, "1000", 12, 0));
  for (int t = 1; t <= passes; ++t) EXPECT_TRUE(g.Shown(12, 22, StrZ(t, 6), 12, 0)) << t;
  EXPECT_FALSE(g.Shown(12, 22, StrZ(passes + 1, 6), 12, 0));
  EXPECT_FALSE(g.Shown(10, 16, "0000", 10, 0));

  // The selector comes back normalised.
  Unit("sdi.loop = echo");
  Sx_ = 0x0022;
  RunUntilKeyAt(5, [this] { Zulp_ChkLoop(Sx_); });
  EXPECT_EQ(Sx_, 0x0002);
}

TEST_F(LinkChecksTest, ModuleUartLoopsOfTheOlderLayer) {
  Unit("sdi.loop = echo");
  VSelCod(1);
  RunUntilKeyAt(100, [] { Tulp_ChkLinkAll(); });
  EXPECT_EQ(Line(1), "Check TULP link" + std::string(54, ' ') + "1");
  EXPECT_EQ(Line(2), std::string(16, '-'));
  EXPECT_EQ(Line(4), "Monitor   064  All_Ok");
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Line(5 + m), "Module " + std::string(1, char('A' + m)) + "  064  All_Ok") << m;
  EXPECT_EQ(Fg(5, 16), 10);
  EXPECT_EQ(Mon(1).Sent().size(), 100u);

  // Framing errors on module A's PGM line, a lost byte on module B's MON line, module D
  // not there.
  UnitWith("sdi.loop = echo\nsdi.loop.faults = 0:0:framing 1:1:lose\n", 0xF7);
  VSelCod(1);
  RunUntilKeyAt(100, [] { Tulp_ChkLinkAll(); });
  EXPECT_EQ(Text(5, 1, 21), "Module A  164  Error ");
  EXPECT_EQ(Fg(5, 16), 12);
  EXPECT_EQ(Text(4, 1, 21), "Monitor   063  Error ");
  EXPECT_EQ(Line(6), "Module B  064  All_Ok");
  EXPECT_EQ(Line(8), "") << "module D";
  EXPECT_EQ(Line(9), "Module E  064  All_Ok");
}

TEST_F(LinkChecksTest, EchoCheckComparesWhatComesBack) {
  Unit("sdi.loop = echo");
  ClrScr();
  Zulp_EchoTest(Sx_);
  EXPECT_EQ(Line(1), "127");
  EXPECT_EQ(Line(2), "All OK");
  Bytes sent;
  for (int c = 33; c < 160; ++c) sent.push_back(uint8_t(c));
  EXPECT_EQ(Pgm(0).Sent(), sent);
  EXPECT_EQ(Boards().CodecUart(0)->Divisor(), 868u) << "115200 baud";

  Unit("sdi.loop = echo\nsdi.loop.faults = 0:0:lose\n");
  ClrScr();
  Zulp_EchoTest(Sx_);
  EXPECT_EQ(Line(1), "126");
  EXPECT_EQ(Line(2), "Not OK");
  EXPECT_TRUE(Shown().empty()) << "the wait's time-out is not shown";
}

}  // namespace
