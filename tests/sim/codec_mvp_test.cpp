// The MVP blocks of the simulated codec modules as their registers reach them: word
// registers that never touch their neighbours, the burst read, the DDR stream and its
// wrap, the statistics tables of generation 3, the faults, and the multi-register road
// of the codec tunnel onto the same registers.
#include "sim/codec_mvp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/codec_regs.h"
#include "sim/scenario.h"
#include "sim_fixture.h"

namespace {

// All register numbers below are offsets from the MVP block's base register.
constexpr uint32_t M = sim::CodecMvp::kBase;

class CodecMvpTest : public SimTest {
 protected:
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  // Every MVP register here is 16 bits wide, and module 1 is the default target.
  void Wr(uint32_t reg, uint32_t v, int m = 1) { Regs().SetReg(m, reg, 2, v); }
  uint32_t Rd(uint32_t reg, int m = 1) { return Regs().Reg(m, reg, 2); }
  // Sets the indirect address. The page goes into the high byte of M + 8 with address bits 23-16
  // below it, and M + 9 takes bits 15-0. Page 2 and 0x40000 give M + 8 = 0x0204 and M + 9 = 0.
  void Address(int page, uint32_t address) {
    Wr(M + 8, uint32_t(page) << 8 | address >> 16);
    Wr(M + 9, address & 0xFFFF);
  }
};

TEST_F(CodecMvpTest, IndirectWordsAndBurstsOfTheControlBlocks) {
  // Presets the 32-bit word 0x89ABCDEF on module 1, page 2, address 0x40004.
  InstallSim("codec.torm.words = 1:2:40004:89ABCDEF\n");
  Address(2, 0x40000);
  EXPECT_EQ(Rd(M + 8), 0x0204u) << "M + 9 written next did not touch M + 8";
  Wr(M + 10, 0x1234);
  EXPECT_EQ(Sim().Find<sim::CodecMvp>()->Word(1, 2, 0x40000), 0u) << "stored on the second half";
  Wr(M + 10, 0x5678);
  Address(2, 0x40000);
  // Reading M + 11 after a new address gives the stored word's halves in turn, the first-written
  // half first.
  EXPECT_EQ(Rd(M + 11), 0x1234u);
  EXPECT_EQ(Rd(M + 11), 0x5678u);
  // On page 6, successive reads of M + 10 run as a burst. The expected run has two zero halves
  // ahead of the word at 0x40000, then the preset word with its high half first.
  Address(6, 0x40000);
  std::vector<uint32_t> got;
  for (int k = 0; k < 6; ++k) got.push_back(Rd(M + 10));
  EXPECT_EQ(got, (std::vector<uint32_t>{0, 0, 0x1234, 0x5678, 0x89AB, 0xCDEF}));
  Address(1, 0x40000);
  EXPECT_EQ(Rd(M + 11), 0u) << "channel 0's block";
  // M + 12 holds the read-only interrupt levels, and it reads the same on modules 1 and 7.
  EXPECT_EQ(Rd(M + 12), 0x0303u);
  EXPECT_EQ(Rd(M + 12, 7), 0x0303u);
}

TEST_F(CodecMvpTest, DdrStreamStartsAtTheUnitAndWrapsAtItsEnd) {
  // DDR presets on module 1: A1B2 in the last two bytes, C3D4 at byte 0 and 77 at byte 0x100. The
  // status shows ready only after one read.
  InstallSim("codec.mvp.ddr = 1:1FFFFFFE:A1B2 1:0:C3D4 1:100:77\ncodec.mvp.ready_reads = 1\n");
  // M + 16 and M + 17 form the start unit 0x3FFFFF, and writing 5 to M + 18 starts the read. With
  // 128-byte units (unit 2 is byte 0x100) that is byte 0x1FFFFF80.
  Wr(M + 16, 0x3F);
  Wr(M + 17, 0xFFFF);
  Wr(M + 18, 5);
  EXPECT_EQ(Rd(M + 18) & 1, 0u);
  EXPECT_EQ(Rd(M + 18) & 1, 1u) << "ready after one read";
  // The first read after a start carries no stream data. The 63 reads that follow step two bytes
  // each from 0x1FFFFF80, so the next one is at 0x1FFFFFFE.
  EXPECT_EQ(Rd(M + 19), 0u) << "the first read after the start";
  for (int k = 0; k < 63; ++k) Rd(M + 19);
  EXPECT_EQ(Rd(M + 19), 0xB2A1u) << "the last two bytes of the 512 MB, the first in bits 7-0";
  EXPECT_EQ(Rd(M + 19), 0xD4C3u) << "then from byte 0";
  Wr(M + 16, 0);
  Wr(M + 17, 2);
  Wr(M + 18, 5);
  // This is the empty first read after the start, so the next read brings byte 0x100.
  Rd(M + 19);
  EXPECT_EQ(Rd(M + 19), 0x0077u) << "unit 2 is byte 0x100";
  // The multi-register road: register M + 19 at 0x44000000 + 8 (M + 19), mode 1, step 0.
  EXPECT_EQ(Regs().BlkRead(1, 1, 0x44000000u + 8 * (M + 19), 2), 0u);
  EXPECT_EQ(Regs().BlkRead(1, 2, 0x80000000u, 4), 0u) << "the DSP memory is the plain store";
  // A plain 32-bit register write lands in that store and reads back through the multi-register
  // road.
  Regs().SetReg(1, 0x80000010u, 4, 0xFEEDF00D);
  EXPECT_EQ(Regs().BlkRead(1, 2, 0x80000010u, 4), 0xFEEDF00Du);
}

TEST_F(CodecMvpTest, StatisticsTablesAnswerOnGenerationThreeOnly) {
  // Presets for module 2: BEEF at index 0x8206 of channel 1's table, and 0123 at index 7 of
  // channel 0's final table.
  const std::string presets = "codec.stat = 2:1:8206:BEEF\ncodec.stat.final = 2:0:7:0123\n";
  InstallSim("codec.generation = 3\n" + presets);
  // Channel 1's index and data registers sit 0x200 above channel 0's.
  Wr(0x1694, 0x8206, 2);
  EXPECT_EQ(Rd(0x168B, 2), 0xBEEFu);
  Wr(0x1494, 0x8206, 2);
  EXPECT_EQ(Rd(0x148B, 2), 0u) << "channel 0's table";
  Wr(0x1492, 7, 2);
  EXPECT_EQ(Rd(0x148A, 2), 0x0123u);
  EXPECT_EQ(Rd(0x1493, 2), 0u) << "the index written at 0x1492 left 0x1493 alone";
  // Without the generation key the unit is generation 4, and the same presets give nothing.
  InstallSim(presets);
  Wr(0x1694, 0x8206, 2);
  EXPECT_EQ(Rd(0x168B, 2), 0u) << "generation 4: no table";
}

TEST_F(CodecMvpTest, FaultsOfTheWindow) {
  InstallSim();
  ExpectProtocolFaults({"control block access to page 3", "write to the read-only interrupt levels",
                        "DDR data read before any read start"});
  // Each step below trips one of the listed faults in order: the page-3 read, the write to M + 12,
  // and the DDR read with no start.
  Address(3, 0);
  Rd(M + 11);
  Wr(M + 12, 0);
  Rd(M + 19);
  EXPECT_EQ(ProtocolFaults().size(), 3u);
}

TEST_F(CodecMvpTest, ScenarioRefusesBadEntries) {
  // Each entry has a single bad field: page 3, module 8, two bytes from the last DDR byte, a value
  // of three hex digits, channel 2, an index past 16 bits, or a negative read count.
  for (const char* bad : {"codec.torm.words = 0:3:40000:1", "codec.torm.words = 8:1:0:1",
                          "codec.mvp.ddr = 0:1FFFFFFF:ABCD", "codec.mvp.ddr = 0:0:ABC", "codec.stat = 0:2:0:1",
                          "codec.stat.final = 0:0:10000:1", "codec.mvp.ready_reads = -2"}) {
    SCOPED_TRACE(bad);
    sim::Scenario s;
    std::string error;
    // Parse must refuse the entry and leave a message in error.
    EXPECT_FALSE(s.Parse({bad}, "my.scn", error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
