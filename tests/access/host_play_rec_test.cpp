// Playback and recording starts and the codec transfer table, against the simulated
// host processor.
#include "access/host_play_rec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "sim/genlock.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

using MailboxBytes = std::vector<std::pair<int, int>>;  // mailbox offset, value

// Fixture for the playback and recording starts: each test sees the codec starts that the
// simulated host services recorded, and the frames the code under test showed through the
// installed Frames.
class HostPlayRecTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The base set-up runs first. frames_ stays null until this line, so Shown must not be used
    // before SetUp.
    frames_ = &Frames::Install();
  }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  // Gives the most recent recorded codec start. The EXPECT reports a test failure when no start
  // was recorded at all.
  const sim::HostServices::CodecStart& LastStart() {
    EXPECT_FALSE(Services().CodecStarts().empty());
    return Services().CodecStarts().back();
  }
  // Asks the installed Frames whether the text was shown, always with the same arguments 24, 3, 15
  // and 12, so every message check in this file looks at the same place.
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // Mailbox bytes 0 to 24 before every offset of a form is written to a marker, so
  // that the bytes a form leaves alone can be told.
  void MarkMailbox() {
    // Marks offsets 2 to 24 with 0xEE. The form test then expects 0xEE at every offset from 2 to
    // 22 that its case does not list.
    for (uint32_t o = 2; o <= 24; ++o) DprWr8(o, 0xEE);
  }

  Frames* frames_ = nullptr;
};

// Byte 12 of a start holds the mode byte, and the play and record forms must agree on it. The
// cases fit this rule: bit 7 comes from the slow decode mode, and bit 6 is set for operating modes
// 1 and 3 but not for 0, 4 or 8. The low bits come from the loop mode. For example, mode 3, slow
// 1, loop 5 gives 0x80 + 0x40 + 5 = 0xC5. Loop 0x45 gives 0x05, so bit 6 of the loop mode is not
// carried.
TEST_F(HostPlayRecTest, TheModeByteCarriesSlowDecodeOperatingModeFlagAndLoopMode) {
  struct Case {
    int opMode, slow, loop, modeByte;
  } cases[] = {
      {3, 1, 5, 0xC5}, {1, 0, 3, 0x43}, {0, 0, 3, 0x03}, {4, 1, 5, 0x85}, {8, 0, 0x45, 0x05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("op mode " + std::to_string(c.opMode));
    // The operating mode and slow decode mode are globals that both start functions read. They are
    // set again for each case, before either call.
    G.gNmmFwOpMode = c.opMode;
    G.gSlowDecMode = c.slow;
    CodPlay(1, 2, 10, 0x1000, -1, c.loop);
    EXPECT_EQ(LastStart().At(12), c.modeByte);
    CodRec(1, 10, 0x1000, -1, c.loop);
    EXPECT_EQ(LastStart().At(12), c.modeByte);
  }
  // No shot is taken in any of the five cases, because every mode listed is one the code knows.
  EXPECT_TRUE(frames_->shots.empty()) << "known operating modes show nothing";
}

// Operating mode 2 is not known. Each of the four forms shows its own name with the message, waits
// for one key, and still rings the host. It sends 0x85, which is the slow bit 0x80 plus loop 5,
// with the flag bit 0x40 left clear.
TEST_F(HostPlayRecTest, AnUnknownOperatingModeIsShownAndAwaitsAKeyThenSendsTheFlagAs0) {
  struct Case {
    const char* name;
    // Each case holds its start as a callable, so the four forms with different argument lists run
    // through the same loop.
    std::function<void()> start;
  } cases[] = {
      {"CodPlay", [] { CodPlay(0, 1, 4, 0, -1, 5); }},
      {"CodPlayEx", [] { CodPlayEx(0, 1, 4, 0, -1, 5, 1, 0, 0, 0); }},
      {"CodRec", [] { CodRec(0, 4, 0, -1, 5); }},
      {"CodRecEx", [] { CodRecEx(0, 4, 0, -1, 5, 0); }},
  };
  G.gNmmFwOpMode = 2;
  G.gSlowDecMode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shots are cleared for each case, so Shown can only match the message of the form that ran in
    // this case.
    frames_->shots.clear();
    const size_t before = Services().CodecStarts().size();
    // A single key is queued. The message must take it, which is why no keys are left afterwards.
    Press({"x"});
    c.start();
    EXPECT_TRUE(Shown(std::string(c.name) + " - Unknown gNmmFwOpMode"));
    EXPECT_EQ(Keys().Left(), 0u) << "the key was awaited";
    ASSERT_EQ(Services().CodecStarts().size(), before + 1) << "the command is still sent";
    EXPECT_EQ(LastStart().At(12), 0x85);
  }
}

// With the mailbox marked, each form must write exactly the bytes its case lists. A worked CodPlay
// example: byte 2 = 0x21, byte 4 = 3, and bytes 6 and 7 = 0x45, 0x23, the low 16 bits of 0x12345
// in little-endian order. Bytes 8 to 11 = D4 C3 B2 A1, the address in little-endian order, and
// byte 12 = 0x43. Byte 3 is 0, 1 or 2 for the plain, Ex and Ex2 forms. In the Ex2 forms, byte 12
// holds the low byte of the second address, 0x0D.
TEST_F(HostPlayRecTest, EachFormFillsItsBytesAndLeavesTheOthersAlone) {
  // Mode 1 with slow 0 makes the mode byte 0x40 plus the loop mode, so loop 3 gives the 0x43
  // listed for the plain and Ex forms.
  G.gNmmFwOpMode = 1;
  G.gSlowDecMode = 0;
  struct Case {
    const char* name;
    std::function<void()> start;
    // The doorbell code: 0xA1 for every playback form and 0xA0 for every recording form.
    int code;
    MailboxBytes written;
  } cases[] = {
      {"CodPlay", [] { CodPlay(0x21, 3, 0x12345, 0xA1B2C3D4, -1, 3); }, 0xA1,
       {{2, 0x21}, {3, 0}, {4, 3}, {5, 0}, {6, 0x45}, {7, 0x23}, {8, 0xD4}, {9, 0xC3}, {10, 0xB2}, {11, 0xA1},
        {12, 0x43}}},
      {"CodPlayEx", [] { CodPlayEx(0x21, 3, 600, 0x01020304, -1, 3, 0x0506, 0x15, 0x16, 0); }, 0xA1,
       {{2, 0x21}, {3, 1}, {4, 3}, {5, 0}, {6, 0x58}, {7, 0x02}, {8, 4}, {9, 3}, {10, 2}, {11, 1}, {12, 0x43},
        {13, 0x06}, {14, 0x05}, {15, 0x15}, {16, 0x16}, {17, 0x81}}},
      {"CodPlayEx2",
       [] { CodPlayEx2(3, 1, 2, 5, 600, 0x61, 0x62, 0x01020304, 0x0A0B0C0D, -1, 0x0708, 0x20, 0x21, 1); }, 0xA1,
       {{2, 0x13}, {3, 2}, {4, 5}, {5, 2}, {6, 0x58}, {7, 0x02}, {8, 4}, {9, 3}, {10, 2}, {11, 1}, {12, 0x0D},
        {13, 0x0C}, {14, 0x0B}, {15, 0x0A}, {16, 0x61}, {17, 0x62}, {18, 0x08}, {19, 0x07}, {20, 0x20},
        {21, 0x21}, {22, 0x80}}},
      {"CodRec", [] { CodRec(6, 0x12345, 0x01020304, -1, 5); }, 0xA0,
       {{2, 6}, {3, 0}, {4, 0x45}, {5, 0x23}, {8, 4}, {9, 3}, {10, 2}, {11, 1}, {12, 0x45}}},
      {"CodRecEx", [] { CodRecEx(6, 600, 0x01020304, -1, 5, 0x13); }, 0xA0,
       {{2, 6}, {3, 1}, {4, 0x58}, {5, 0x02}, {8, 4}, {9, 3}, {10, 2}, {11, 1}, {12, 0x45}, {13, 0x13}}},
      {"CodRecEx2", [] { CodRecEx2(4, 600, 0x61, 0x62, 0x01020304, 0x0A0B0C0D, -1, 0x20); }, 0xA0,
       {{2, 4}, {3, 2}, {4, 0x58}, {5, 0x02}, {6, 0x61}, {7, 0x62}, {8, 4}, {9, 3}, {10, 2}, {11, 1},
        {12, 0x0D}, {13, 0x0C}, {14, 0x0B}, {15, 0x0A}, {20, 0x20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mark is written again before each form, so bytes left by the previous form cannot pass
    // for untouched ones.
    MarkMailbox();
    c.start();
    const auto& s = LastStart();
    EXPECT_EQ(s.code, c.code);
    for (int o = 2; o <= 22; ++o) {
      int want = 0xEE;
      // Looks up offset o in the listed pairs. If it is not listed, the marker 0xEE is expected.
      for (auto [off, v] : c.written)
        if (off == o) want = v;
      EXPECT_EQ(s.At(o), want) << "byte " << o;
    }
  }
  EXPECT_TRUE(frames_->shots.empty());
}

// The codec sync field decides the sync byte: field 0 or 2 gives 0x81, field 1 gives 0x80, and any
// negative field gives 0. The Ex form carries this byte at offset 17 and the Ex2 form at offset
// 22.
TEST_F(HostPlayRecTest, TheSyncByteFollowsTheCodecSyncField) {
  struct Case {
    int field, sync;
  } cases[] = {{0, 0x81}, {1, 0x80}, {2, 0x81}, {-1, 0}, {-5, 0}};
  for (const Case& c : cases) {
    CodPlayEx(0, 0, 1, 0, -1, 3, 1, 0, 0, c.field);
    EXPECT_EQ(LastStart().At(17), c.sync) << c.field;
    CodPlayEx2(0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 1, 0, 0, c.field);
    EXPECT_EQ(LastStart().At(22), c.sync) << c.field;
  }
}

// Genlock runs at 625i. A handler on the record doorbell 0xA0 reads genlock register 1 at the
// moment the bell rings. That value shows where in the video timing the ring happened.
TEST_F(HostPlayRecTest, AWaitFieldHoldsTheDoorbellUntilCount10PassesInThatField) {
  InstallSim("genlock.std = 625i");
  frames_->shots.clear();
  int vcnt = -1;
  // The handler only records the count and returns 0. vcnt stays -1 if the bell never rings.
  Sim().Find<sim::HostCpu>()->On(0xA0, [&vcnt](sim::Unit& u) {
    vcnt = u.Find<sim::Genlock>()->Register(1);
    return uint8_t(0);
  });
  const int64_t t0 = Clock().NowUs();
  // A wait field of -1 does not wait. The bell rings within 1000 us, with a count of 0.
  CodRec(0, 1, 0, -1, 3);
  EXPECT_EQ(vcnt, 0) << "rung at once, at line 0 of field 0";
  EXPECT_LT(Clock().NowUs() - t0, 1000);

  CodRec(0, 1, 0, 1, 3);
  // Bit 7 (0x80) marks field 1, and a count of 11 is the first one past 10. The next call, with
  // field 0, expects 11 with bit 7 clear.
  EXPECT_EQ(vcnt, 0x80 | 11) << "just past count 10 of field 1";
  CodRec(0, 1, 0, 0, 3);
  EXPECT_EQ(vcnt, 11) << "just past count 10 of the next field 0";
}

// Entries go row by row, (0,0) to (1,2), five bytes each. Bytes 0 to 2 are the low three bytes in
// little-endian order. Byte 3 is rebuilt from the top byte, and byte 4 is 1 when bit 4 of the top
// byte is set. For 0xF1 that gives 0x81 | 0x0C = 0x8D.
TEST_F(HostPlayRecTest, SetCodDirPacksEachEntryIntoFiveBytes) {
  InstallSim("trace = t.trc");
  BArr2<int32_t> table;
  table.Dim(0, 1, 0, 2);
  table(0, 0) = int32_t(0xF1ABCDEF);  // b3 0xF1: 0x81 | 0x60 >> 3, bit 4 set
  table(0, 1) = 0x12345678;           // b3 0x12: 0x02 | 0, bit 4 set
  table(0, 2) = 0x00000001;
  table(1, 0) = int32_t(0x80000010);  // record, module 0
  table(1, 1) = 0x70FFFFFF;           // play, module 7: b3 0x70 -> 0x0C, bit 4 set
  table(1, 2) = 0;
  SetCodDir(2, 3, table);
  const auto& dir = Sim().Find<sim::HostServices>()->CodecDirTable();
  EXPECT_EQ(dir.rows, 2);
  EXPECT_EQ(dir.columns, 3);
  using E = std::array<uint8_t, 5>;
  EXPECT_EQ(dir.entries, (std::vector<E>{{0xEF, 0xCD, 0xAB, 0x8D, 1},
                                         {0x78, 0x56, 0x34, 0x02, 1},
                                         {0x01, 0, 0, 0, 0},
                                         {0x10, 0, 0, 0x80, 0},
                                         {0xFF, 0xFF, 0xFF, 0x0C, 1},
                                         {0, 0, 0, 0, 0}}));
  auto lines = TraceAccesses("t.trc");
  // Finds the 8-bit doorbell write of 0 at 0x7FFF. The ASSERT on the next line keeps bell - 4
  // inside the vector before the four writes before it are compared.
  auto bell = std::find(lines.begin(), lines.end(), "07FFF 8 W 00");
  ASSERT_GE(bell - lines.begin(), 4);
  EXPECT_EQ(std::vector<std::string>(bell - 4, bell),
            (std::vector<std::string>{"00003 8 W 02", "00002 8 W 03", "00001 8 W 80", "00000 8 W 98"}))
      << "rows, columns, the pending mark, then the code";
}

// The table must fit between the mailbox header and the reset byte. It is refused when the rows do
// not fit in one byte or when a count is negative. A refused table shows a message, waits for a
// key and writes nothing. For example, 52 x 126 = 6552 entries of five bytes each, which is 32760
// bytes.
TEST_F(HostPlayRecTest, SetCodDirRefusesATableThatDoesNotFitTheMailbox) {
  BArr2<int32_t> table;
  // The table is only 2 x 2, and only (1,1) is set, so larger counts take entries from outside it.
  table.Dim(0, 1, 0, 1);
  table(1, 1) = 0x55;
  struct Case {
    int rows, columns;
    bool sent;
  } cases[] = {
      {52, 126, true},    // 6552 entries end at byte 0x7FFC
      {58, 113, false},   // 6554 entries would reach the reset byte
      {256, 1, false},    // rows travel in one byte
      {1, -1, false},
      {3, 2, true},       // entries the table lacks go as 0
  };
  for (const Case& c : cases) {
    const std::string count = std::to_string(c.rows) + " x " + std::to_string(c.columns);
    SCOPED_TRACE(count);
    // Each case traces to its own file after a fresh install. A refused case's empty trace
    // therefore cannot hold accesses from an earlier case.
    const std::string trace = "t" + std::to_string(c.rows) + "_" + std::to_string(c.columns) + ".trc";
    InstallSim("trace = " + trace);
    frames_->shots.clear();
    // The key is queued only for refusals, because only they show a message and wait.
    if (!c.sent) Press({"x"});
    SetCodDir(c.rows, c.columns, table);
    const auto& dir = Sim().Find<sim::HostServices>()->CodecDirTable();
    if (c.sent) {
      EXPECT_EQ(dir.rows, c.rows);
      ASSERT_EQ(dir.entries.size(), size_t(c.rows * c.columns));
      EXPECT_TRUE(frames_->shots.empty());
    } else {
      EXPECT_TRUE(Shown("SetCodDir - Count out of range: " + count));
      EXPECT_TRUE(TraceAccesses(trace).empty()) << "nothing written";
    }
  }
  // The 3 x 2 table: entry (1, 1) from the table, the rest 0.
  const auto& dir = Sim().Find<sim::HostServices>()->CodecDirTable();
  EXPECT_EQ(dir.entries[3][0], 0x55);
  EXPECT_EQ(dir.entries[4][0], 0);
}

}  // namespace
