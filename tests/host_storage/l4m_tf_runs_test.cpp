// The transfer runs and checks between the host board and the storage board, against the
// simulated engine, memories and link: the presets of the storage main menu pass whole,
// preset 4's overlapping layout fails as it must, and each memory, parity and link fault
// is found and named (preset 4: tf_overlap_test.cpp).
#include "host_storage/l4m_tf_runs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "l4m_support.h"
#include "platform/paths.h"

namespace {

class L4mTfRunsTest : public L4mTfTest {
 protected:
  void ExpectPresetPasses(int preset);
};

// Every run of the all-transfer check passes, and a round-trip pass is good: IDs 0 and 1
// back whole, the others still due, both transfers counted exactly.
void L4mTfRunsTest::ExpectPresetPasses(int preset) {
  TfParams p = Preset(preset);
  Q4mL4m_TfSend(p);
  L4m_ChkTfRun(p);
  EXPECT_EQ(p.errors, 0);
  L4mQ4m_TfReturn(p);
  L4m_ChkRebuildRun(p);
  EXPECT_EQ(p.errors, 0);
  Q4m_ChkRxBuf(p);
  EXPECT_EQ(p.errors, 0);
  ExpectEndFlagsGreenAgainstTen();
  EXPECT_TRUE(Errors().empty());

  Press({"Esc"});  // typed ahead: ends the loop after its first pass
  L4m_TfLoopRoundTrip(p);
  EXPECT_EQ(p.errors, 0);
  const std::string due = Hex(uint32_t(p.n1KB), 4);
  EXPECT_EQ(Text(8, 30, 4) + Text(8, 41, 4), "00000000") << "0x13D0 after";
  for (int row : {9, 10, 11}) EXPECT_EQ(Text(row, 30, 4) + Text(row, 41, 4), due + due);
  EXPECT_EQ(Text(16, 37, 8), Hex(uint32_t(2 * p.n1KB), 8)) << "good packets";
  EXPECT_EQ(Text(5, 37, 8), "00000011");
  EXPECT_EQ(Reg(kStorageSx, kTfRxFlags), 4u);
  EXPECT_FALSE(ShownIn("not Ok"));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mTfRunsTest, PresetsOneAndTwoPassEveryCheckAndTheRoundTrip) {
  for (int preset : {1, 2}) {
    SCOPED_TRACE(preset);
    Install("");
    ExpectPresetPasses(preset);
  }
}

// 4 x 34000 KB, sent and received in two segments each, rebuilt near 2 GB.
class L4mPresetThreeTest : public L4mTfRunsTest {};

TEST_F(L4mPresetThreeTest, PassesEveryCheckAndTheRoundTrip) { ExpectPresetPasses(3); }

TEST_F(L4mTfRunsTest, AStuckStorageDataBitFailsEveryBlockOfTheSendCheck) {
  Install("storage.ddr.stuck_bit = 9\nstorage.ddr.stuck_level = 1");
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  Press({"Esc", "Esc", "Esc", "Ctrl-PgDn", "Esc", "a"});  // a list of each ID (the last one to its end), the message
  L4m_ChkTfRun(p);
  EXPECT_EQ(p.errors, 4 * (128 + 32)) << "every data and parity block of the four IDs";
  EXPECT_EQ(Errors(), std::vector<std::string>{"Verify Q4m to L4m Transfer Failed! Ner:640"});
  EXPECT_TRUE(ShownIn("L4m_ChkTf BasAdd1KB=0x30000"));
  EXPECT_TRUE(ShownIn("Buf-D=0000 "));
  EXPECT_TRUE(ShownIn("Buf-P=0124 "));
  EXPECT_TRUE(ShownIn("V:0160"));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mTfRunsTest, OneFaultyDataWordAndOneParityWordEachListOneLine) {
  // ID 2, block 5: buffer 1 at offset 1 (KB 0x21001), its word 7; ID 0's parity of row 3
  // (KB 0x4003), its word 0.
  Install("storage.ddr.faults = 2100107:100 400300:80000000");
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  Press({"Esc", "Esc", "a"});
  L4m_ChkTfRun(p);
  EXPECT_EQ(p.errors, 2);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Verify Q4m to L4m Transfer Failed! Ner:2"});
  EXPECT_EQ(RowsWith("Buf-P=0012 "), 1);
  EXPECT_EQ(RowsWith("Buf-D=0005 "), 1);
  EXPECT_TRUE(ShownIn(" Ner=1  Exp: "));
  EXPECT_EQ(RowsWith("Buf-D="), 1) << "no other block listed";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mTfRunsTest, BadParityFailsOnlyTheParityThenTheRebuildAndTheReturn) {
  Install("storage.engine.parity = bad");
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  for (int i = 0; i < 10; ++i) Press({"Esc"});  // the lists and messages of two checks
  Press({"Ctrl-PgDn", "Esc", "a"});                    // the host list to its end, its message
  L4m_ChkTfRun(p);
  EXPECT_EQ(p.errors, 4 * 32);
  EXPECT_EQ(RowsWith("Buf-D="), 0) << "the data arrived whole";
  L4mQ4m_TfReturn(p);
  L4m_ChkRebuildRun(p);
  EXPECT_EQ(p.errors, 4 * 32) << "every rebuilt block takes the bad parity in";
  Q4m_ChkRxBuf(p);
  EXPECT_EQ(p.errors, 2 * 32) << "the rebuilt quarter of IDs 1 and 3";
  EXPECT_TRUE(ShownIn("TfID=1 Buf=0003 "));
  EXPECT_TRUE(ShownIn("TfID=3 Buf=0124 "));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Verify Q4m to L4m Transfer Failed! Ner:128",
                                                "Verify Rebuild data Failed! Ner:128",
                                                "Check Q4M Rcv Buffer failed!  Tner=64"}));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mTfRunsTest, LinkFaultsShowInTheRoundTripWhichEscLeaves) {
  struct Case {
    const char* fault;
    int counterRow;  // of the lost packets in the after panel
    const char* errorBit;
  };
  for (const Case& c : {Case{"crc", 13, "0"}, Case{"header", 15, "1"}}) {
    SCOPED_TRACE(c.fault);
    Install(std::string("storage.link.fault = ") + c.fault + "\nstorage.link.fault.every = 50");
    TfParams p = Preset(1);
    Press({"Esc"});
    L4m_TfLoopRoundTrip(p);
    EXPECT_EQ(p.errors, 1);
    EXPECT_TRUE(ShownIn(" Status After not Ok"));
    // Packets 50 and 100 of ID 1, 150, 200 and 250 of ID 0 were lost: neither ended, both
    // timed out.
    EXPECT_EQ(Text(5, 37, 8), "00000000");
    EXPECT_EQ(Text(6, 37, 8), "00000011");
    EXPECT_EQ(Fg(6, 37), 12);
    EXPECT_EQ(Text(7, 37, 1), c.errorBit);
    EXPECT_EQ(Text(c.counterRow, 37, 8), "00000005");
    EXPECT_EQ(Fg(c.counterRow, 37), 12);
    EXPECT_EQ(Text(16, 37, 8), Hex(256 - 5, 8));
    EXPECT_EQ(Reg(kStorageSx, kTfStatus) >> 12 & 0xFF, 4u) << "ID 2 lost 300 and 350 on its way in";
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

TEST_F(L4mTfRunsTest, WithTheLinkDownTheSendCheckFindsNoFlags) {
  Press({"a", "a"});  // both stream cores report their link
  Install("fpga.ip.link = down");
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  Press({"a"});
  L4m_ChkTfRun(p);
  EXPECT_EQ(p.errors, 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Q4m to L4m Transfer Failed - Bad Status Flag Value!"});
  EXPECT_EQ(Engine().LinkPackets(), 0);
  EXPECT_EQ(Reg(kStorageSx, kTfRxPktOk), 0u);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mTfRunsTest, TheLoopLogHoldsOneLinePerPoll) {
  struct Case {
    const char* scenario;
    int lines;
  };
  for (const Case& c : {Case{"", 1}, Case{"storage.engine.late = 2", 3}}) {
    SCOPED_TRACE(c.scenario);
    Install(c.scenario);
    TfParams p = Preset(1);
    Press({"s", "x"});  // saves after the first pass; a key still waiting ends the loop
    L4mQ4m_TfLoop(p);
    EXPECT_EQ(p.errors, 0);
    EXPECT_EQ(Text(1, 65, 14), "Save Log " + StrZ(c.lines, 5));
    std::ifstream in(progDir_ + "/L4m-Q4m_Tf_log.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string want;
    for (int i = 0; i < c.lines; ++i) want += "Sta0:00000F03  Sta1:00000000  Debug:00000100\r\n";
    EXPECT_EQ(log, want);
    EXPECT_EQ(plat::Inkey(), "x") << "the key that ended the loop is left";
    EXPECT_EQ(Text(1, 1, 28), " Loop Tf L4M to Q4M      It:");
    EXPECT_EQ(Text(5, 45, 30), std::string(30, ' ')) << "no storage column";
  }
}

TEST_F(L4mTfRunsTest, AnOddSizeFailsBeforeAndAfterAndAKeyGoesOn) {
  // 129 KB arm as 64 units of 2 KB: 128 due, not 129.
  TfParams p = Preset(1);
  p.n1KB = 129;
  Press({"a", "Esc"});
  L4m_TfLoopRoundTrip(p);
  EXPECT_EQ(p.errors, 2);
  EXPECT_TRUE(ShownIn(" Status before not Ok"));
  EXPECT_TRUE(ShownIn(" Status After not Ok"));
  EXPECT_EQ(Text(20, 2, 20), std::string(20, ' ')) << "the row blanked after the key";
  // The screen: title and pass, header, the labels of two host panels and the storage's.
  EXPECT_EQ(Text(1, 1, 28) + Text(1, 40, 1), " Loop Tf L4M-Q4M-L4M     It:1");
  EXPECT_EQ(Text(3, 1, 68), " Q4M Status before       Q4M Status After        L4M Rx Status      ");
  EXPECT_EQ(Text(13, 1, 12) + Text(13, 25, 12) + Text(13, 49, 18), " Rx CRC Er:  Rx CRC Er: Rx CRC Error....: ");
  EXPECT_EQ(Text(11, 1, 12) + Text(11, 25, 5), " ID6:0080    ID6:") << "128 KB due";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mTfRunsTest, AnN2ProfileCannotBeCheckedAndCountsOne) {
  int count = 7;
  Press({"a"});
  L4m_ChkTf(kStorageSx, 128, 4, 2, 0, 0x1000, 0, 1, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"L4m_ChkTf do not manage Raid N+2"});
}

TEST_F(L4mTfRunsTest, ListsKeepTheirBoundAndVerboseTwoListsEveryBlock) {
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  int count = 9;
  Press({"Ctrl-PgDn", "Esc"});
  L4m_ChkTf(kStorageSx, 128, 4, 1, 0, 0x1000, 0, 2, count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(ShownIn("V:0160"));
  EXPECT_TRUE(ShownIn("Buf-P=0124 "));

  // Every block fails: the storage list keeps 1023 lines, the host list 1000.
  Install("storage.ddr.stuck_bit = 0\nhost.hbuf.stuck_bit = 31\nhost.hbuf.stuck_level = 1");
  p.n1KB = 1200;
  Q4mL4m_TfSend(p);
  Press({"Esc"});
  L4m_ChkTf(kStorageSx, 1200, 4, 1, 0, 0x1000, 0, 1, count);
  EXPECT_EQ(count, 1200 + 300);
  EXPECT_TRUE(ShownIn("V:1023"));
  L4mQ4m_TfReturn(p);
  Press({"Esc", "a"});
  Q4m_ChkRxBuf(p);
  EXPECT_EQ(p.errors, 2 * 1200);
  EXPECT_TRUE(ShownIn("V:1000"));
  EXPECT_EQ(Errors().back(), "Check Q4M Rcv Buffer failed!  Tner=2400");
  EXPECT_EQ(Keys().Left(), 0u);
}

// A receive flag register with one ID's flag clear (IDs 0 to 2 only) is no good status,
// as none at all is not.
TEST_F(L4mTfRunsTest, OneMissingReceiveFlagStopsTheSendCheck) {
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  ASSERT_EQ(Reg(kStorageSx, kTfRxFlags), 0xFu);
  Tq27m_Wr32(kStorageSx, kTfRxFlags, 0x8);  // writing a one clears that flag
  ASSERT_EQ(Reg(kStorageSx, kTfRxFlags), 0x7u);
  Press({"a"});
  L4m_ChkTfRun(p);
  EXPECT_EQ(p.errors, 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Q4m to L4m Transfer Failed - Bad Status Flag Value!"});
  EXPECT_FALSE(ShownIn(" Chk Q4M to L4M Tf: ")) << "no ID checked";
  EXPECT_EQ(Keys().Left(), 0u);
}

// Blocks from 10000 on are named in full in the lists: block 10001 of ID 0 (row 2500,
// buffer 1: KB 0x9C4 + 0x4000) of the largest profile.
TEST_F(L4mPresetThreeTest, AFailingBlockPastTenThousandIsNamed) {
  Install("storage.ddr.faults = 49C407:100");
  TfParams p = Preset(3);
  Q4mL4m_TfSend(p);
  Press({"Esc"});
  int count = 0;
  L4m_ChkTf(kStorageSx, p.n1KB, p.n, p.nPlus, 0, p.BufStep1KB, p.FillParam, 1, count);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(ShownIn("L4m_ChkTf BasAdd1KB=0x0 "));
  EXPECT_EQ(RowsWith("Buf-D=10001 "), 1);
  EXPECT_EQ(RowsWith("Buf-D="), 1);
  EXPECT_EQ(Keys().Left(), 0u);
}

// The return without its first step: the host's end flags and counters are not cleared
// (the flags of the run before stay), everything else is written as by the return, and
// the data comes back and is rebuilt as well.
TEST_F(L4mTfRunsTest, TheReturnWithoutClearingLeavesTheHostStatus) {
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  const auto full = WritesOf([&] { L4mQ4m_TfReturn(p); });
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full.front(), (sim::StorageEngine::Written{true, 0x1140, 0x1FFFF8}));
  ExpectEndFlagsGreenAgainstTen();
  const uint32_t status = Reg(kHostSx, kTfStatus);

  const auto twin = WritesOf([&] { L4mQ4m_TfReturnNoClr(p); });
  EXPECT_EQ(twin, std::vector<sim::StorageEngine::Written>(full.begin() + 1, full.end()));
  EXPECT_EQ(Reg(kHostSx, kTfStatus) & 0xFF0, status & 0xFF0) << "IDs 1 and 3 ended, as before";
  EXPECT_TRUE(ShownIn(" Tf L4M to Q4M"));
  EXPECT_EQ(Text(22, 1, 20), std::string(20, ' '));
  L4m_ChkRebuildRun(p);
  EXPECT_EQ(p.errors, 0);
  Q4m_ChkRxBuf(p);
  EXPECT_EQ(p.errors, 0);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
