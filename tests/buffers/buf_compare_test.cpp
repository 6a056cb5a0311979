// The picture memory compares that log their differences, and the host PLL phase steps,
// against the simulated host board.
#include "buffers/buf_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffers/pll_phase.h"
#include "host_files.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/host_regfile.h"
#include "sim/host_services.h"
#include "sim/q4m_cdl.h"
#include "sim_fixture.h"

namespace {

// Fixture over the simulated host board; Hbuf is its picture memory, addressed in bursts of 32
// four-byte words.
class BufCompareTest : public SimTest {
 protected:
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
  // Every word of count bursts from a burst: the byte pattern b, b, b, b.
  void Fill(uint32_t burst, int count, uint8_t b) {
    for (int i = 0; i < count; ++i) {
      sim::PictureMemory::Burst data;
      data.fill(b);
      Hbuf().Write(burst + uint32_t(i), data);
    }
  }
  // One word (its bytes most significant first) of a burst.
  void PutWord(uint32_t burst, int word, uint32_t value) {
    sim::PictureMemory::Burst b = Hbuf().Read(burst);
    for (int i = 0; i < 4; ++i) b[size_t(word * 4 + i)] = uint8_t(value >> (24 - 8 * i));
    Hbuf().Write(burst, b);
  }
  // Reads the log the compares append to and splits it into CRLF-ended lines; a last line with no
  // CRLF is dropped.
  std::vector<std::string> Log() {
    const std::string text = ReadRaw(progDir_ + "/ChkBufQ.log");
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }
  // ChkBufQ compares length bursts from first and second and sets failed to 1 or 0. It logs a line
  // for each differing word up to limit, then a summary line.
  int Check(int first, int second, int length, int limit) {
    int failed = -1;
    ChkBufQ(first, second, length, failed, limit);
    return failed;
  }
  // Runs(0xA6) serves here as the count of read steps made by a compare.
  long Reads() { return Sim().Find<sim::HostCpu>()->Runs(0xA6); }
};

// A zero length compares nothing, so the differing 0xAA stretch passes. No difference means no log
// line at all, not even a summary.
TEST_F(BufCompareTest, EqualOrEmptyStretchesFailNothingAndLogNoLine) {
  Fill(0x48000, 16, 0x55);
  Fill(0x50000, 16, 0xAA);
  EXPECT_EQ(Check(0x48000, 0x50000, 0, 128), 0);
  Fill(0x50000, 16, 0x55);
  EXPECT_EQ(Check(0x48000, 0x50000, 16, 128), 0);
  EXPECT_TRUE(Log().empty());
}

// 300 words differ across the first ten bursts, at 32 per burst, but only 128 get a line. The
// summary counts all 300 and adds the date and time. Addresses are logged as burst.word, so word
// 127 is burst 3, word 0x1F.
TEST_F(BufCompareTest, DifferencesPastTheLimitCountButGetNoLine) {
  Fill(0x48000, 16, 0xAA);
  Fill(0x50000, 16, 0xAA);
  for (int w = 0; w < 300; ++w) PutWord(0x50000 + uint32_t(w / 32), w % 32, 0x55555555);
  EXPECT_EQ(Check(0x48000, 0x50000, 16, 128), 1);
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 129u);
  EXPECT_EQ(log[0], "Wrad:  00048000.00->AAAAAAAA     Rdad:  00050000.00->55555555");
  EXPECT_EQ(log[127], "Wrad:  00048003.1F->AAAAAAAA     Rdad:  00050003.1F->55555555");
  EXPECT_EQ(log[128].substr(0, 10), "Nerr: 300 ");
  EXPECT_EQ(log[128].size(), 29u) << "mm-dd-yyyy hh:mm:ss";
  EXPECT_EQ(log[128][12], '-');
  EXPECT_EQ(log[128][23], ':');
  EXPECT_EQ(Text(1, 1, 9), "Nerr: 300") << "shown too";
  // A second compare appends.
  EXPECT_EQ(Check(0x48000, 0x50000, 1, 2), 1);
  EXPECT_EQ(Log().size(), 129u + 3u);
}

// Reads go in steps of up to eight bursts, one step per stretch each time. So 6 bursts take one
// step each (2 reads), and 11 take steps of eight and three (4 reads). Burst 10, word 3 lies
// inside both compares and is logged once by each; burst 11 lies outside both.
TEST_F(BufCompareTest, ALengthOfElevenIsReadAsEightThenThree) {
  Fill(0x48000, 16, 0x11);
  Fill(0x50000, 16, 0x11);
  PutWord(0x50000 + 10, 3, 0x12345678);  // in the short last step
  PutWord(0x50000 + 11, 0, 0x12345678);  // past the length
  const long before = Reads();
  EXPECT_EQ(Check(0x48005, 0x50005, 6, 128), 1);
  EXPECT_EQ(Reads() - before, 2) << "6 bursts: one step of each stretch";
  const long mid = Reads();
  EXPECT_EQ(Check(0x48000, 0x50000, 11, 128), 1);
  EXPECT_EQ(Reads() - mid, 4);
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "Wrad:  0004800A.03->11111111     Rdad:  0005000A.03->12345678");
  EXPECT_EQ(log[2], log[0]);
  EXPECT_EQ(log[3].substr(0, 8), "Nerr: 1 ");
}

// Each scripted key leads to data writes on index 6, checked in order against the Cdl's record; q
// leaves the loop and moves the cursor to the next line.
TEST_F(BufCompareTest, PllPhaseKeysStepTheCounterAndWriteThroughTheControlPair) {
  G.gFpgaCtlReg = int32_t(0xFF238000u);
  const sim::Cdl& cdl = Sim().Find<sim::HostRegFile>()->TheCdl();
  using W = sim::Cdl::DataWrite;
  int index = 6;
  Screen().Locate(3, 1);
  Press({"+", "c", "-", "R", "C", "C", "q"});
  AdjC4PllPhase(index);
  EXPECT_EQ(Text(3, 1, 63), " Adj Q3MC4 PLL Phase <C> <+> <-> <R>   Idx:06   CX:5  PhVal:  0");
  EXPECT_EQ(cdl.DataWrites(), (std::vector<W>{{6, 0x80}, {6, 0}, {6, 0x32}, {6, 0x23}, {6, 0x83}, {6, 3}}));
  EXPECT_EQ(Screen().CsrLin(), 4) << "Q ends the line";
}

// Esc also leaves the loop; two - presses show the signed phase -2 and make four data writes in
// all.
TEST_F(BufCompareTest, PllPhaseShowsTheStartAndTheSignedPhase) {
  G.gFpgaCtlReg = int32_t(0xFF238000u);
  int index = 6;
  Press({"-", "-", "Esc"});
  Screen().Locate(1, 1);
  AdjC4PllPhase(index);
  EXPECT_EQ(Text(1, 1, 66), " Adj Q3MC4 PLL Phase <C> <+> <-> <R>   Idx:06   CX:2  PhVal: -2   ");
  EXPECT_EQ(Sim().Find<sim::HostRegFile>()->TheCdl().DataWrites().size(), 4u);
}

}  // namespace
