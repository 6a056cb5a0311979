// The GS chips' command words on both layers, the unit numbering with the trace held
// off, the echo check, writing and reading register sets, and configuration word files.
#include "pic/gs_spi.h"

#include <gtest/gtest.h>

#include <fstream>

#include "gs_support.h"
#include "settings/global_vars.h"

namespace {

using GsSpiTest = GsTest;

// A write word starts with 0x20, a read with 0xA0 and a broadcast with 0x60. Bit 0 of the unit
// sets 0x80 in byte 1, and the higher unit bits go into byte 0. In the last case, unit 0x23 keeps
// 0x03, giving 0xA1 and 0x80. The register 0x1234567 keeps 0x234567, so its top bits 0x23 join
// 0x80 to make 0xA3.
TEST_F(GsSpiTest, AWordCarriesReadBroadcastUnitRegisterAndDataAndAReadReturnsTheValue) {
  ExpectProtocolFaults({"which no chip has"});  // words to units the reset took
  GsLink();
  // The units must be numbered before unit 2's register can be read back.
  Zulp_GS_SetUnitAdd(kSx);
  Chain().SetReg(2, 0x7386, 0xBEEF);
  struct Case {
    int read, broadcast, unit, reg, data;
    Bytes word;
    int result;
  } cases[] = {
      {1, 0, 2, 0x7386, 0, {0xA1, 0x00, 0x73, 0x86, 0x00, 0x00}, 0xBEEF},
      {0, 1, 0, 0x7F, 0xAD00, {0x60, 0x00, 0x00, 0x7F, 0xAD, 0x00}, 0},
      {0, 0, 1, 0x12, 0x3456, {0x20, 0x80, 0x00, 0x12, 0x34, 0x56}, 0},
      // Only 5 bits of the unit, 23 of the register and 16 of the data go out.
      {1, 0, 0x23, 0x1234567, 0x12345, {0xA1, 0xA3, 0x45, 0x67, 0x23, 0x45}, 0xFFFF},
  };
  for (const Case& c : cases) {
    // Received bytes are cleared so that Words sees only this case's word. The result starts at -1
    // to show the call overwrites it.
    PicOf(kSx).ClearReceived();
    int result = -1;
    EXPECT_EQ(Zulp_GS_SPI_Cmd(kSx, c.read, c.broadcast, c.unit, c.reg, c.data, result), c.result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Words(), std::vector<Bytes>{c.word}) << std::hex << c.reg;
  }
  // The broadcast case wrote register 0x7F, which cleared the unit numbers. That is why the last
  // case reads 0xFFFF.
  EXPECT_EQ(Chain().Unit(1), 0) << "the broadcast reset took the unit addresses";

  // The older layer builds the same word on its channel.
  const int tulpSx = FastTulp(2);
  Zulp_GS_SetUnitAdd(tulpSx);
  Chain(tulpSx).SetReg(2, 0x7386, 0x0102);
  PicOf(tulpSx).ClearReceived();
  int result = 0;
  // The older call takes no link argument and goes out on the channel FastTulp set up.
  EXPECT_EQ(Tulp_GS_SPI_Cmd(1, 0, 2, 0x7386, 0, result), 0x0102);
  EXPECT_EQ(Words(tulpSx), std::vector<Bytes>({{0xA1, 0x00, 0x73, 0x86, 0x00, 0x00}}));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(GsSpiTest, UnitNumberingRunsWithTheTraceOffAndTheEchoCheckStopsOnAMismatch) {
  // The scenario makes the chain give no echo, and trace mode 2 is set before numbering.
  GsLink("sdi.gs.echo = none\n");
  G.gGsSpiTrace = 2;
  Zulp_GS_SetUnitAdd(kSx);
  // Numbering first broadcasts 0x4000 to register 0 of unit 0, then writes 1 to 4 there, one word
  // each. That gives chips 1 to 4 their unit numbers.
  EXPECT_EQ(Words(), (std::vector<Bytes>{{0x20, 0, 0, 0, 0x40, 0x00},
                                         {0x20, 0, 0, 0, 0x00, 0x01},
                                         {0x20, 0, 0, 0, 0x00, 0x02},
                                         {0x20, 0, 0, 0, 0x00, 0x03},
                                         {0x20, 0, 0, 0, 0x00, 0x04}}));
  for (int chip = 1; chip <= 4; ++chip) EXPECT_EQ(Chain().Unit(chip), chip);
  EXPECT_EQ(G.gGsSpiTrace, 2) << "put back";
  EXPECT_FALSE(OnScreen("DW")) << "no answer echoed, yet nothing was checked";

  // Mode 2: a word that is not echoed is shown and a key awaited.
  Press({"x"});
  int result = 0;
  // Unit 3 gives 0x21 and 0x80 in the word. The echo mismatch is shown and consumes the pressed
  // key, yet the register is still written.
  Zulp_GS_SPI_Cmd(kSx, 0, 0, 3, 0x21, 0x0A0B, result);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(OnScreen("DW/DR Match not OK"));
  EXPECT_TRUE(OnScreen("DW: 21 80 00 21 0A 0B "));
  EXPECT_TRUE(OnScreen("DR: 00 00 00 00 00 00 "));
  EXPECT_EQ(Chain().Reg(3, 0x21), 0x0A0B);

  // An echoed word passes mode 2 without a line; mode 1 shows every word.
  Screen().Cls();
  Chain().SetEcho(true);
  Zulp_GS_SPI_Cmd(kSx, 0, 0, 3, 0x22, 1, result);
  EXPECT_FALSE(OnScreen("DR:"));
  // Mode 1 shows the receive FIFO count before and after each word, plus both DW and DR, and waits
  // for a key even on a match.
  G.gGsSpiTrace = 1;
  Press({"x"});
  Zulp_GS_SPI_Cmd(kSx, 1, 0, 3, 0x21, 0, result);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Row(1), PadRow("Nbr of Data in RCV FIFO Before cmd: 0"));
  EXPECT_EQ(Row(2), PadRow("DW: A1 80 00 21 00 00 "));
  EXPECT_EQ(Row(3), PadRow("Nbr of Data in RCV FIFO After cmd: 0"));
  EXPECT_EQ(Row(4), PadRow("DR: A1 80 00 21 0A 0B "));
}

// The writes skip entries at 0x80, 0x81, 0x7300 and 0x7386 and send 0x10 and 0x7F. Reads then take
// names and addresses from reference set 0.
TEST_F(GsSpiTest, RegisterSetsGoOutBelowTheReadOnlyRangeAndComeBackByTheReferenceList) {
  GsLink();
  Zulp_GS_SetUnitAdd(kSx);
  PicOf(kSx).ClearReceived();
  const struct {
    const char* name;
    int address, data;
  } entries[] = {{"Gain", 0x10, 0x1234}, {"Status", 0x80, 1}, {"_Id", 0x7386, 2}, {"Mode", 0x7F, 0x0005}};
  // Set 63 is the one written, and set 0 is the reference list that the reads follow.
  for (int set : {0, 63}) {
    G.gRegCnt(set) = 4;
    for (int i = 0; i < 4; ++i) {
      G.gRegName(set, i) = entries[i].name;
      G.gRegAdd(set, i) = entries[i].address;
      G.gRegData(set, i) = entries[i].data;
    }
  }
  Zulp_GS_WrRegSet(kSx, 63, 2);
  EXPECT_EQ(Words(), (std::vector<Bytes>{{0x21, 0x00, 0x00, 0x10, 0x12, 0x34}, {0x21, 0x00, 0x00, 0x7F, 0x00, 0x05}}));
  PicOf(kSx).ClearReceived();
  G.gRegCnt(63) = 2;
  G.gRegAdd(63, 0) = 0x81;
  G.gRegAdd(63, 1) = 0x7300;
  Zulp_GS_WrRegSet(kSx, 63, 2);
  EXPECT_TRUE(Words().empty()) << "read-only entries only";

  Chain().SetReg(4, 0x80, 0xAAAA);
  Chain().SetReg(4, 0x7386, 0x5555);
  // The stale count of 9 becomes 4, the length of set 0. Registers that chip 4 never set read as
  // 0.
  G.gRegCnt(62) = 9;
  Zulp_GS_RdRegSet(kSx, "Chip 4", 62, 4);
  EXPECT_EQ(G.gRegSetName(62), "Chip 4");
  EXPECT_EQ(G.gRegCnt(62), 4);
  const int want[] = {0, 0xAAAA, 0x5555, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(G.gRegName(62, i), entries[i].name);
    EXPECT_EQ(G.gRegAdd(62, i), entries[i].address);
    EXPECT_EQ(G.gRegData(62, i), want[i]) << i;
  }
  // Into the reference set itself, on the older layer.
  const int tulpSx = FastTulp(3);
  Tulp_GS_SetUnitAdd();
  Chain(tulpSx).SetReg(1, 0x10, 0x0F0F);
  // Reading into set 0 itself keeps its names and replaces its data with chip 1's values.
  Tulp_GS_RdRegSet("Ref", 0, 1);
  EXPECT_EQ(G.gRegName(0, 2), "_Id");
  EXPECT_EQ(G.gRegData(0, 0), 0x0F0F);
  EXPECT_EQ(G.gRegData(0, 1), 0);
  EXPECT_TRUE(Shown().empty());
}

// Words.txt holds two lines that are broadcast: "Word1, 12, 3456" and the tab-separated WordLast.
// The lower-case word2 line, the blank line and the "#" line send nothing.
TEST_F(GsSpiTest, ConfigurationWordLinesAreBroadcastAndOtherLinesSkipped) {
  GsLink();
  std::ofstream(progDir_ + "/Words.txt") << "  Word1, 12, 3456\r\n"
                                            "word2 13 1\r\n"
                                            "\r\n"
                                            "# Word9 1 1\r\n"
                                            "WordLast\t7386\tffff\r\n";
  Zulp_GS_LdWordFile(kSx, "Words.txt");
  EXPECT_EQ(Words(), (std::vector<Bytes>{{0x60, 0x00, 0x00, 0x12, 0x34, 0x56}, {0x60, 0x00, 0x73, 0x86, 0xFF, 0xFF}}));
  // The name of the last line sent appears at column 60 of row 1.
  EXPECT_EQ(Text(1, 60, 8), "WordLast");
  PicOf(kSx).ClearReceived();
  // A missing file sends nothing and shows no message.
  Zulp_GS_LdWordFile(kSx, "Missing.txt");
  EXPECT_TRUE(HeardBy(kSx).empty());
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
