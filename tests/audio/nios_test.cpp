// The host board's audio player test: processor control and program load, the wave
// tables and the test tone blocks in the host buffer, the commands and mailboxes of the
// menu, and the sample dump; against the simulated player.
#include "audio/nios_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "access/host_buffer.h"
#include "audio/nios_ctl.h"
#include "audio/nios_hbuf.h"
#include "audio/nios_player.h"
#include "audio/wave_tbl.h"
#include "menu_checks.h"
#include "platform/paths.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim/nios_player.h"
#include "sim_fixture.h"

namespace {

// Drives the player menu and its helpers against the simulated player, host CPU and host buffer.
class NiosTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    log_ = &ScreenLog::Install();
    // 50 Hz by default; tests that need 60 Hz clear it themselves.
    G.g50Hz = 1;
  }
  sim::NiosPlayer& Player() { return *Sim().Find<sim::NiosPlayer>(); }
  // Counts every 0x8D run of the host CPU, so tests compare before and after.
  long BlockCommands() { return Sim().Find<sim::HostCpu>()->Runs(0x8D); }
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    // Each run here ends its keys with q so the menu returns.
    ShowNiosAudioMenu();
  }
  // The host buffer's 32-bit words from a line on, as the board stores them (the first
  // byte the most significant).
  std::vector<uint32_t> Longs(uint32_t line, int lines) {
    // Each line reads as a 128-byte burst, giving 32 longs; bytes 12 34 56 78 make 0x12345678.
    std::vector<uint32_t> out;
    sim::PictureMemory& m = Sim().Find<sim::HostServices>()->Hbuf();
    for (int k = 0; k < lines; ++k) {
      const sim::PictureMemory::Burst b = m.Read(line + uint32_t(k));
      for (size_t w = 0; w < 32; ++w)
        out.push_back(uint32_t(b[4 * w]) << 24 | uint32_t(b[4 * w + 1]) << 16 | uint32_t(b[4 * w + 2]) << 8 |
                      b[4 * w + 3]);
    }
    return out;
  }
  // Slot k of a block read as a stream of 24-bit values, most significant bit first.
  static uint32_t Slot(const std::vector<uint32_t>& longs, size_t k) {
    // Slot k spans bits 24k to 24k + 23 of the block, so four slots fill three longs and slot 1 is
    // the low byte of long 0 followed by the top 16 bits of long 1.
    uint32_t v = 0;
    for (size_t bit = 24 * k; bit < 24 * k + 24; ++bit) v = v << 1 | (longs[bit / 32] >> (31 - bit % 32) & 1);
    return v;
  }
  // A sine sample for position i of an n-sample period, scaled to 8388607, the largest signed
  // 24-bit value, and rounded; position 0 gives 0 and n / 4 gives the peak.
  static int32_t Wave(int i, int n) { return int32_t(std::nearbyint(std::sin(2.0 * i * M_PI / n) * 8388607.0)); }
  // Little-endian, unlike Longs, as the mailbox images hold their words.
  static uint32_t Word(const std::vector<uint8_t>& m, size_t at) {
    return uint32_t(m[at]) | uint32_t(m[at + 1]) << 8 | uint32_t(m[at + 2]) << 16 | uint32_t(m[at + 3]) << 24;
  }

  ScreenLog* log_ = nullptr;
};

TEST_F(NiosTest, TheMenuAndWhereItsKeysLead) {
  Run({"q"});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "audio/snapshots/nios_audio_menu.txt"));
  ExpectKeysReach(ShowNiosAudioMenuKeys(), {{"0", "NiosPresetKey"},    {"9", "NiosPresetKey"},
                                            {"A", "NiosMono5F"},       {"b", "NiosMix5F"},
                                            {"C", ""},                 {"F", ""},
                                            {"L", "NiosLoadKey"},      {"v", "NiosVersionKey"},
                                            {"S", "NiosStartKey"},     {"P", "ShowNiosMbxStats"},
                                            {"g", "NiosDrawKey"},      {"H", "NiosCsvKey"},
                                            {"W", "NiosTestPointKey"}, {"x", "NiosSquareKey"},
                                            {"Y", "NiosSineKey"},      {"Z", "NiosAutoInit"},
                                            {"M", "NiosLogKey"},       {"+", "NiosStart0Key"},
                                            {"*", "NiosStartAllKey"},  {"-", "NiosStopAllKey"},
                                            {"/", "NiosHbufViewKey"},  {"O", "NiosPost0Key"},
                                            {"i", "NiosPost1Key"},     {"U", "NiosLoopMbxKey"},
                                            {"J", "NiosPlay5FKey"},    {"k", "NiosLoop5F"},
                                            {"Q", "quit"},             {"q", "quit"}});
}

TEST_F(NiosTest, SquareTablesSplitOddLengthsAndWaveTablesHaveTheirPeriod) {
  // Five samples split two high and three low.
  ASSERT_TRUE(GenSquareTbl(5, 0.0));
  std::vector<double> square;
  for (int i = 0; i < 5; ++i) square.push_back(WaveTblNext());
  EXPECT_EQ(square, (std::vector<double>{kWaveHigh, kWaveHigh, kWaveLow, kWaveLow, kWaveLow}));
  WaveTblFree();
  // Once the table is freed, reading gives 0.
  EXPECT_EQ(WaveTblNext(), 0.0) << "no table";

  struct Case {
    double hz;
    int period;
  };
  for (const Case& c : {Case{1000.0, 48}, Case{1090.0, 44}}) {
    // Rewound so each frequency starts from position 0.
    WaveTblRewind();
    std::vector<int32_t> first(2 * 48 + 1), next(11);
    ASSERT_TRUE(GenWaveTbl(first, 0, c.hz, 2 * c.period, "Sine"));
    // The first element holds the sample count; the samples follow from index 1.
    EXPECT_EQ(first[0], 2 * c.period);
    for (int i = 0; i < 2 * c.period; ++i)
      EXPECT_EQ(first[size_t(i) + 1], Wave(i % c.period, c.period)) << c.hz << " Hz " << i;
    // The next table goes on from where the last one stopped.
    ASSERT_TRUE(GenWaveTbl(next, 0, c.hz, 10, "Sine"));
    // Two whole periods ended back at position 0, so this table starts there, and the one after
    // goes on at position 10.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(next[size_t(i) + 1], Wave(i, c.period));
    ASSERT_TRUE(GenWaveTbl(next, 0, c.hz, 10, "Sine"));
    EXPECT_EQ(next[1], Wave(10, c.period));
  }
}

TEST_F(NiosTest, RunBitsAreTheProgramsCopy) {
  NiosStart(1);
  // Start sets bits: 1, then 4 gives 5; stopping 7 clears them all and the program's copy agrees.
  EXPECT_EQ(Player().RunCtl(), 1u);
  NiosStart(4);
  EXPECT_EQ(Player().RunCtl(), 5u);
  NiosStop(7);
  EXPECT_EQ(Player().RunCtl(), 0u);
  EXPECT_EQ(NiosRunCtl(), 0u);
  NiosSetTestPoint(0x8000001F);
  EXPECT_EQ(Player().TestPoint(), 0x8000001Fu);
}

TEST_F(NiosTest, AProgramLoadsPageByPage) {
  std::vector<uint8_t> bytes(32768);
  // Two pages of 16384 bytes; the i / 16384 term makes the second page differ from the first.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 16384);
  ASSERT_TRUE(plat::WriteBytes("prog.bin", bytes));
  const long before = BlockCommands();
  NiosLoadBin(1, "prog.bin");
  // One select per page of target 1, 0x01, 0x11 and 0x21 for pages 0 to 2, the third carrying an
  // empty block.
  EXPECT_EQ(Player().Selects(), (std::vector<uint32_t>{0x01, 0x11, 0x21}));
  EXPECT_EQ(BlockCommands() - before, 3) << "two pages and an empty block";
  EXPECT_EQ(Player().Page(1, 0), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16384));
  EXPECT_EQ(Player().Page(1, 1), std::vector<uint8_t>(bytes.begin() + 16384, bytes.end()));
  EXPECT_EQ(Player().Page(1, 2), std::vector<uint8_t>(16384, 0));

  // A short file to target 2 leaves target 1's pages alone.
  ASSERT_TRUE(plat::WriteBytes("short.bin", std::vector<uint8_t>(100, 0x5A)));
  NiosLoadBin(2, "short.bin");
  EXPECT_EQ(Player().Selects().back(), 0x02u);
  EXPECT_EQ(Player().Page(2, 0)[99], 0x5A);
  EXPECT_EQ(Player().Page(1, 0)[99], bytes[99]);

  // The error line appears at the cursor put on row 10 here.
  Screen().Locate(10, 1);
  const size_t selects = Player().Selects().size();
  NiosLoadBin(1, "missing.bin");
  EXPECT_EQ(Trimmed(Row(10)), "Cannot open file missing.bin");
  EXPECT_FALSE(plat::FileExists("missing.bin")) << "nothing created";
  EXPECT_EQ(Player().Selects().size(), selects) << "nothing sent";
}

TEST_F(NiosTest, TheToneFillsBlocksFromLine115) {
  struct Case {
    int rate, lines, period;
  };
  for (const Case& c : {Case{50, 23, 48}, Case{60, 19, 44}}) {
    SCOPED_TRACE(c.rate);
    const std::vector<int32_t> junk(115 * 32, 0x5A5A5A5A);
    for (uint32_t line = 0; line < 115; line += 23) WrHbuf(line, 23, std::span(junk).subspan(line * 32, 23 * 32));
    G.gNios.rate = c.rate;
    FillHbufWave("Sine");
    for (uint32_t v : Longs(0, 115)) ASSERT_EQ(v, 0u);
    const std::vector<uint32_t> all = Longs(115, 513 * c.lines);
    int wavePos = 0;
    for (int k = 0; k < 513; ++k) {
      const std::vector<uint32_t> block(all.begin() + k * c.lines * 32, all.begin() + (k + 1) * c.lines * 32);
      // 960 samples a block at 50 Hz; at 60 Hz 801 in four blocks and 800 in every fifth.
      const uint32_t n = c.rate == 50 ? 960 : k % 5 == 4 ? 800 : 801;
      ASSERT_EQ(Slot(block, 0), n) << "block " << k;
      // Shifting left 8 then right 8 as signed sign-extends each 24-bit slot before comparing.
      for (uint32_t j = 0; j < n; ++j)
        ASSERT_EQ(int32_t(Slot(block, j + 1) << 8) >> 8, Wave((wavePos + int(j)) % c.period, c.period))
            << "block " << k << " sample " << j;
      // The phase runs on across blocks: at 60 Hz 801 % 44 is 9, so the next block starts at
      // position 9; at 50 Hz 960 % 48 is 0.
      wavePos = (wavePos + int(n)) % c.period;
      // The tail: one slot in bits 31-8 of the last long, two in the first two longs of
      // a group.
      const size_t used = n == 801 ? 602 : n == 800 ? 601 : 721;
      // Header plus samples take (n + 1) * 24 bits: 802 slots use 601.5 longs, so the 602nd has
      // its low 16 bits free; 801 and 961 slots leave the low 8 bits of their last long free.
      EXPECT_EQ(block[used - 1] & (n == 801 ? 0xFFFFu : 0xFFu), 0u) << "block " << k;
    }
    const std::vector<uint32_t> whole = Longs(0, 115 + 513 * c.lines);
    // A refill must yield the same words.
    FillHbufWave("Sine");
    EXPECT_EQ(Longs(0, 115 + 513 * c.lines), whole) << "a second fill leaves the same buffer";
  }
}

TEST_F(NiosTest, TheOlderFillStartsAtLine23AndGivesEachTailSlotALong) {
  struct Case {
    int rate, lines, period;
  };
  for (const Case& c : {Case{50, 23, 48}, Case{60, 19, 44}}) {
    SCOPED_TRACE(c.rate);
    const std::vector<int32_t> junk(115 * 32, 0x5A5A5A5A);
    for (uint32_t line = 0; line < 115; line += 23) WrHbuf(line, 23, std::span(junk).subspan(line * 32, 23 * 32));
    const std::vector<int32_t> after(23 * 32, 0x3C3C3C3C);
    // The first line past the last block, filled with 0x3C so an overrun shows.
    const uint32_t end = 23 + 513 * uint32_t(c.lines);
    WrHbuf(end, 23, after);
    G.gNios.rate = c.rate;
    G.gNios.phase = 3;
    FillHbufWaveOld("Sine");
    for (uint32_t v : Longs(0, 23)) ASSERT_EQ(v, 0u) << "lines 0 to 22 cleared";
    const std::vector<uint32_t> all = Longs(23, 513 * c.lines);
    int wavePos = 0;
    for (int k = 0; k < 513; ++k) {
      const std::vector<uint32_t> block(all.begin() + k * c.lines * 32, all.begin() + (k + 1) * c.lines * 32);
      const uint32_t n = c.rate == 50 ? 960 : k % 5 == 4 ? 800 : 801;
      ASSERT_EQ(Slot(block, 0), n) << "block " << k;
      // The slots of whole groups of four as the newer fill packs them; each slot after
      // them in bits 31-8 of a long of its own.
      const uint32_t grouped = (n + 1) / 4 * 4;
      for (uint32_t j = 1; j <= n; ++j) {
        // Below grouped the slot is read from the packed stream; from grouped on, slot j takes
        // long grouped / 4 * 3 + (j - grouped), so at n = 801 slots 800 and 801 sit in longs 600
        // and 601.
        const uint32_t slot = j < grouped ? Slot(block, j) : block[grouped / 4 * 3 + (j - grouped)] >> 8;
        ASSERT_EQ(int32_t(slot << 8) >> 8, Wave((wavePos + int(j) - 1) % c.period, c.period))
            << "block " << k << " sample " << j - 1;
        if (j >= grouped) {
          EXPECT_EQ(block[grouped / 4 * 3 + (j - grouped)] & 0xFFu, 0u);
        }
      }
      wavePos = (wavePos + int(n)) % c.period;
    }
    EXPECT_EQ(Longs(end, 1)[0], 0x3C3C3C3Cu) << "nothing after the last block";
  }
}

TEST_F(NiosTest, StartAndVersionAnswers) {
  struct Case {
    const char* scenario;
    bool running;
    const char* key;
    const char* shown;
  };
  // With 999 answer reads the version still comes while 1000 times out, as does the start at 50000
  // reads or with the player stopped. Answers show in decimal: 02.0A.FF as 2.10.255 and status
  // 0x3C as rc 60.
  const Case cases[] = {
      {"", true, "S", "Command start well done."},
      {"nios.answer_reads = 50000", true, "S", "Timeout!!!"},
      {"", false, "S", "Timeout!!!"},
      {"nios.version = 02.0A.FF", true, "V", "ver. 2.10.255"},
      {"nios.answer_reads = 999", true, "V", "ver. 1.4.18"},
      {"nios.answer_reads = 1000", true, "V", "Timeout !!!"},
      {"nios.status = 0x3C", true, "S", "Command start Failed, rc: 60"},
      {"nios.status = 7", true, "V", "Error, sts: 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scenario) + " " + c.key);
    InstallSim(c.scenario);
    // Cleared so With looks only at this case's screens.
    log_->screens.clear();
    if (c.running) NiosStart(1);
    Run({c.key, "q"});
    const std::vector<std::string> shown = log_->With(c.shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Trimmed(shown[21]), c.shown);
    // Stopped again so the next case decides for itself whether the player runs.
    NiosStop(1);
  }
  InstallSim();
  G.gNios.rate = 60;
  NiosStart(1);
  // NiosStartAudio answers 0 and the player takes G.gNios.rate as its rate.
  EXPECT_EQ(NiosStartAudio(1), 0);
  EXPECT_EQ(Player().Rate(), 60) << "the field rate goes with the start";
}

TEST_F(NiosTest, PresetsFillBothImagesAndPostsGoToTheirMailbox) {
  NiosStart(1);
  Run({"0", "O", "q"});
  ASSERT_EQ(Player().Posts().size(), 1u);
  const std::vector<uint8_t>& m = Player().Posts()[0].mailbox;
  EXPECT_EQ(Player().Posts()[0].index, 0);
  for (int i = 0; i < 64; ++i) {
    // Entries of 28 bytes start at 0 and route entries of 16 bytes at 3584, which is room for 128
    // entries of 28 bytes, as the 60 Hz mix needs.
    const size_t e = size_t(i) * 28, r = 3584 + size_t(i) * 16;
    EXPECT_EQ(Word(m, e), uint32_t(115 + 46 * i)) << i;
    EXPECT_EQ(Word(m, e + 8), 0x10000000u);
    EXPECT_EQ(Word(m, e + 12), 0x10000000u);
    EXPECT_EQ(Word(m, e + 20), 0x03000000u);
    EXPECT_EQ(Word(m, e + 24), 0x01000000u);
    EXPECT_EQ(Word(m, r + 4), uint32_t(i * 65536 + 128)) << i;
    EXPECT_EQ(Word(m, r + 12), 0x01000000u);
  }
  EXPECT_EQ(Word(m, 64 * 28), 0u) << "entries past 63 untouched";
  // The byte right after the 64 route entries, 3584 + 64 * 16, holds the count 64.
  EXPECT_EQ(m[4608], 64);
  EXPECT_EQ(std::vector<uint8_t>(G.gNios.img[1].begin(), G.gNios.img[1].end()), m) << "both images";
  EXPECT_FALSE(log_->With("Setting Mono Play @100%...").empty());

  // A preset writes only its own bits.
  NiosMbx& img = G.gNios.img[0];
  // These are the top bytes of words 5 and 4 of entry 0.
  img[20 + 3] = 0xC0;
  img[16 + 3] = 0xFE;
  NiosFillPreset(2);
  // Word 5 keeps 0xC0 and gains 0x01, giving 0xC1 on top; word 4 keeps 0xFE.
  EXPECT_EQ(NiosPlayWord(img, 0, 5), 0xC100000Au);
  EXPECT_EQ(NiosPlayWord(img, 0, 4), 0xFE077FFFu);

  // The mix preset at 60 Hz: 128 entries, two outputs a route.
  G.g50Hz = 0;
  Run({"0", "7", "I", "q"});
  ASSERT_EQ(Player().Posts().size(), 2u);
  const std::vector<uint8_t>& mix = Player().Posts()[1].mailbox;
  EXPECT_EQ(Player().Posts()[1].index, 1);
  // At 60 Hz entries step by 38, two blocks of 19 lines.
  EXPECT_EQ(Word(mix, 127 * 28), uint32_t(115 + 38 * 127));
  EXPECT_EQ(Word(mix, 5 * 28 + 16), 0x77FFFu);
  EXPECT_EQ(Word(mix, 5 * 28 + 20), 0x0100000Au);
  // Route 5 carries channels 10 and 11.
  EXPECT_EQ(Word(mix, 3584 + 5 * 16 + 4), uint32_t(10 * 65536 + 11));
  EXPECT_EQ(Word(mix, 3584 + 5 * 16 + 12), 0x00800080u);
}

TEST_F(NiosTest, FiveFieldsPlayWhileThePlayerProcesses) {
  NiosStart(1);
  Run({"B", "J", "q"});
  ASSERT_EQ(Player().Posts().size(), 5u);
  EXPECT_EQ(Player().Posts()[0].index, 1) << "the index is toggled before each post";
  EXPECT_EQ(Player().Posts()[1].index, 0);
  for (int f = 0; f < 5; ++f) {
    const std::vector<uint8_t>& m = Player().Posts()[size_t(f)].mailbox;
    // Field f moves every line on by one block of 23 lines.
    EXPECT_EQ(Word(m, 0), uint32_t(115 + 23 * f)) << f;
    EXPECT_EQ(Word(m, 28), uint32_t(115 + 23 * (f + 4))) << f;
    EXPECT_EQ(Word(m, 3584), uint32_t(23 * f)) << f;
  }
  EXPECT_EQ(Player().Processed(), 5u);
  EXPECT_TRUE(log_->With("Timeout!!!").empty());

  // K: a pass per key check, until Q.
  Run({"B", "K", "q", "q"});
  // The first q ends the K loop and the second leaves the menu; five more posts, all processed.
  EXPECT_EQ(Player().Posts().size(), 10u);
  EXPECT_EQ(Player().Processed(), 10u);
  ASSERT_FALSE(log_->With("GlobalCount: 1").empty());
  EXPECT_EQ(Trimmed(log_->With("GlobalCount: 1")[11]), "GlobalCount: 1");

  for (const char* key : {"J", "K"}) {
    SCOPED_TRACE(key);
    // With this the player never processes a field, so the sequence stops after its first post and
    // shows a timeout.
    InstallSim("nios.process_reads = -1");
    log_->screens.clear();
    NiosStart(1);
    Run({"A", key, "q"});
    EXPECT_EQ(Player().Posts().size(), 1u) << "the sequence ends at the first field";
    EXPECT_FALSE(log_->With("Timeout!!!").empty());
  }
}

TEST_F(NiosTest, TheOtherPostSendsTheOptionByteBeforeTheIndex) {
  NiosStart(1);
  NiosFillPreset(0);
  G.gNios.img[1][0] = 0xAB;
  G.gNios.option = 0x5C;
  // Posts image 1 under index 1; the option byte must already be written when the index arrives.
  NiosPostMbxIndex(1, 1);
  ASSERT_EQ(Player().Posts().size(), 1u);
  EXPECT_EQ(Player().Posts()[0].index, 1);
  EXPECT_EQ(Player().Posts()[0].option, 0x5C) << "the option byte is in place when the index announces the post";
  EXPECT_EQ(Player().Posts()[0].mailbox, std::vector<uint8_t>(G.gNios.img[1].begin(), G.gNios.img[1].end()));
  // Posting leaves window select 0x71.
  EXPECT_EQ(Player().Selects().back(), 0x71u);
  EXPECT_EQ(G.gNios.lastPosted, 1);
  EXPECT_EQ(G.gNios.index, 0) << "the current index stays";

  // Mailbox 0 likewise; the menu's post leaves the option byte as it stands.
  G.gNios.option = 0;
  NiosPostMbxIndex(1, 0);
  ASSERT_EQ(Player().Posts().size(), 2u);
  EXPECT_EQ(Player().Posts()[1].index, 0);
  EXPECT_EQ(Player().Posts()[1].option, 0);
  EXPECT_EQ(Player().Posts()[1].mailbox[0], G.gNios.img[0][0]);
  G.gNios.option = 0x77;
  NiosPostMbx(1);
  // NiosPostMbx sends no option, so the recorded option stays 0 though G.gNios.option is 0x77.
  EXPECT_EQ(Player().Posts()[2].option, 0);
}

TEST_F(NiosTest, TheCountersAloneLeaveTheProcessedCount) {
  // Four distinct values show each counter lands in its own slot of G.gNios.dropped.
  InstallSim(
      "nios.dropped.too_long = 7\nnios.dropped.dma_in_timeout = 0x101\nnios.dropped.dma_in_bad = 0xABCDEF01\n"
      "nios.dropped.dma_out_timeout = 0x12345678");
  G.gNios.processed = 99;
  NiosRdDropped(1);
  EXPECT_EQ(G.gNios.dropped, (std::array<uint32_t, 4>{7, 0x101, 0xABCDEF01, 0x12345678}));
  // Reading the dropped counters leaves processed as it was.
  EXPECT_EQ(G.gNios.processed, 99u);
  EXPECT_EQ(Player().Selects(), std::vector<uint32_t>{0x71});
}

TEST_F(NiosTest, ACountPastOneByteStillHoldsTheFirstField) {
  // The statistics show the counter's low byte; the sequence waits on the whole word.
  Sim().Find<sim::HostCpu>()->Space().Write(sim::NiosPlayer::kWinSel, 4, 0x71);
  Sim().Find<sim::HostCpu>()->Space().Write(sim::NiosPlayer::kWindow + 0x1BA4, 4, 300);
  NiosStart(1);
  NiosPlay5F();
  EXPECT_EQ(Player().Posts().size(), 5u);
  // Each field waits for the count to rise by one from 300.
  EXPECT_EQ(Player().Processed(), 305u) << "every field was processed before the next went";
  EXPECT_EQ(G.gNios.processed, 305u);
}

TEST_F(NiosTest, AutoInitFillsLoadsAndStarts) {
  ASSERT_TRUE(plat::WriteBytes("AudioQ4M.bin", std::vector<uint8_t>(100, 0x3C)));
  // Two processors run first so the test sees auto init stop them all and start only processor 0.
  NiosStart(6);
  Run({"Z", "q"});
  EXPECT_EQ(Player().RunCtl(), 1u) << "all stopped, then processor 0 started";
  EXPECT_EQ(Player().Page(1, 0)[99], 0x3C);
  EXPECT_EQ(Player().Rate(), 50) << "the start command was answered";
  EXPECT_EQ(Slot(Longs(115, 23), 0), 960u);
  const std::vector<std::string> shown = log_->With("Send start Cmd to Audio process");
  ASSERT_GE(shown.size(), 6u);
  EXPECT_EQ(Trimmed(shown[5]), "Done.");
}

TEST_F(NiosTest, TheStatisticsScreenShowsTheCounters) {
  InstallSim("nios.dropped.too_long = 7\nnios.dropped.dma_out_timeout = 0x12345678");
  NiosStart(1);
  // 1 posts once, then q leaves the statistics screen.
  Press({"1", "q"});
  ShowNiosMbxStats();
  EXPECT_EQ(Player().Posts().size(), 1u);
  EXPECT_EQ(Trimmed(Row(4)), "ActiveMailBoxe            : 1");
  EXPECT_EQ(Trimmed(Row(6)), "Droped MB Process TooLong : 7");
  // Counters show in decimal: 0x12345678 is 305419896.
  EXPECT_EQ(Trimmed(Row(9)), "Droped MB DMA OUT Timeout : 305419896");
}

TEST_F(NiosTest, TheDumpListsTheSamplesOfFiveFields) {
  G.g50Hz = 0;
  Run({"Y", "H", "73", "Enter", "q"});
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("hbuff.csv", lines));
  // The header plus five 60 Hz fields: four of 801 samples and one of 800.
  ASSERT_EQ(lines.size(), 1u + 4 * 801 + 800);
  EXPECT_EQ(lines[0], "x;y");
  // The number, blanks to column 14, ";" in 15, blanks to 28, the value from 29.
  auto csv = [](const std::string& n, const std::string& v) {
    return n + std::string(14 - n.size(), ' ') + ";" + std::string(13, ' ') + v;
  };
  EXPECT_EQ(lines[1], csv(" 0", " 0"));
  // Position 11 is a quarter of the 44-sample period, the positive peak; 33 gives the negative
  // one.
  EXPECT_EQ(lines[12], csv(" 11", " 8388607"));
  EXPECT_EQ(lines[34], csv(" 33", "-8388607"));
  EXPECT_EQ(lines[802], csv(" 801", " " + std::to_string(Wave(801 % 44, 44)))) << "numbered across the fields";
  std::vector<uint8_t> raw;
  ASSERT_TRUE(plat::ReadBytes("hbuff.csv", raw));
  // Lines end in CR LF.
  EXPECT_EQ(std::string(raw.begin(), raw.begin() + 5), "x;y\r\n");

  // A header above what the field's lines hold counts as that many samples.
  std::vector<int32_t> words(19 * 32, 0);
  // A header of FFFFFF in the top 24 bits is more than 19 lines hold: 19 * 32 * 32 bits make 810
  // slots, one the header, leaving the 809 samples dumped.
  words[0] = int32_t(0xFFFFFF00);
  WrHbuf(0x73, 19, words);
  // The output lands in hbuff.csv whatever name is passed, as the checks below expect.
  DumpHbufCsv("other.csv", 0x73, 1);
  ASSERT_TRUE(plat::ReadLines("hbuff.csv", lines));
  EXPECT_EQ(lines.size(), 1u + 809);
  EXPECT_FALSE(plat::FileExists("other.csv"));
}

TEST_F(NiosTest, TheDumpFromTheLargestTypedAddressEndsWithItsFile) {
  G.g50Hz = 0;
  // The largest typed address still yields a file with its header.
  Run({"Y", "H", "7FFFFFFF", "Enter", "q"});
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("hbuff.csv", lines));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "x;y");
}

TEST_F(NiosTest, HexAnswers) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Parsing skips a leading blank and stops at the first non-hex character: 1fZ9 gives 0x1F, while
  // empty text or a leading x gives 0.
  for (const Case& c : {Case{"73", 0x73}, Case{" 1fZ9", 0x1F}, Case{"", 0}, Case{"x12", 0}})
    EXPECT_EQ(NiosHexAnswer(c.text), c.value) << c.text;
}

}  // namespace
