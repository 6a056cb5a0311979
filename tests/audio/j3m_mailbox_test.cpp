// The audio board's command mailbox against the simulated board.
#include "audio/j3m_mailbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "access/audio_cmds.h"
#include "j3m_support.h"

namespace {

// Fixture that turns the simulated board's access log into mailbox transfers, so each test can
// check which DPRAM areas a command wrote or read and how many bytes each touched.
class J3mMailboxTest : public J3mTest {
 protected:
  // One run of window accesses after a page register write: the direction and DPRAM address of its
  // first access, and every byte value it carried; Text renders a 9-byte write at address 0 as
  // "W0:9".
  struct Transfer {
    bool write;
    int address;
    std::vector<int> bytes;
    std::string Text() const {
      return std::string(write ? "W" : "R") + std::to_string(address) + ":" + std::to_string(bytes.size());
    }
  };
  // The window transfers since the log was cleared, one per block command (each begins
  // with its page register write); the log is cleared.
  std::vector<Transfer> Taken() {
    std::vector<Transfer> out;
    for (const sim::AudioBoard::Access& a : Board().Log()) {
      // An address of -1 marks a page register write, which opens an empty transfer for the
      // accesses that follow it.
      if (a.address == -1) out.push_back({true, -1, {}});
      else if (!out.empty()) {
        // Only the first access after a page write sets the direction and address; later ones just
        // add their bytes, so a run that mixes reads and writes is named by its first access.
        if (out.back().address == -1) out.back() = {a.write, a.address, {}};
        out.back().bytes.push_back(a.value);
      }
    }
    // Clearing the log means each call reports only what happened since the previous call.
    Board().ClearLog();
    return out;
  }
  // "W<DPRAM address>:<count>" or "R..." for each transfer.
  std::vector<std::string> Transfers() {
    std::vector<std::string> out;
    for (const Transfer& t : Taken()) out.push_back(t.Text());
    return out;
  }
  // The bytes of the block written just before the command was started.
  std::vector<int> Block() {
    const std::vector<Transfer> t = Taken();
    // "W0:1" is the one-byte start write at DPRAM 0, so the block is the transfer just before it;
    // starting at 1 keeps i - 1 valid, and an empty vector comes back when no start is found.
    for (size_t i = 1; i < t.size(); ++i)
      if (t[i].Text() == "W0:1") return t[i - 1].bytes;
    return {};
  }
  // n consecutive values from `from` upward, e.g. Counting(3, 0x100) gives {0x100, 0x101, 0x102}.
  static std::vector<int32_t> Counting(int n, int from) {
    std::vector<int32_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
  }
};

TEST_F(J3mMailboxTest, FlashReadsAndWritesSplitTheirDataAcrossTwoPages) {
  // The cast to uint8_t wraps values past 0xFF (from i = 192 on), which is why the check of
  // data[239] masks with 0xFF.
  for (int i = 0; i < 240; ++i) Board().SetFlash(0x780200 + uint32_t(i), uint8_t(0x40 + i));
  Board().KeepLog(true);
  // 241 cells, one more than the longest read, so the -1 left past the count shows the reply wrote
  // no extra cells.
  std::vector<int32_t> data(241, -1);
  CmdJ3M_EpcsRd(0x780200, 113, data);
  const std::vector<Transfer> t = Taken();
  // For 113 bytes: the 9-byte block, the start byte, two 2-byte status reads, then the reply in
  // two pieces.
  ASSERT_EQ(t.size(), 6u);
  // Apart from its leading bytes, the block carries the call's address 0x780200 as 0x78 0x02 0x00
  // and its count 113 as 0x71.
  EXPECT_EQ(t[0].bytes, (std::vector<int>{0x8F, 0xFF, 0x04, 0x00, 0x78, 0x02, 0x00, 0x00, 0x71}));
  EXPECT_EQ(t[1].bytes, (std::vector<int>{0x0F})) << "the start";
  for (size_t i = 2; i < t.size(); ++i) EXPECT_FALSE(t[i].write);
  // Reply data begins at DPRAM 16 and that page holds 112 bytes (16 + 112 = 128), so the 113th
  // byte is read alone from address 128.
  EXPECT_EQ(t[2].Text() + " " + t[3].Text() + " " + t[4].Text() + " " + t[5].Text(), "R0:2 R0:2 R16:112 R128:1");
  EXPECT_EQ(data[0], 0x40);
  EXPECT_EQ(data[112], 0x40 + 112);
  EXPECT_EQ(data[113], -1);

  // Exactly 112 bytes fit the first page, so no read at 128 follows.
  CmdJ3M_EpcsRd(0x780200, 112, data);
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"W0:9", "W0:1", "R0:2", "R0:2", "R16:112"}));
  // 240 is the longest read: 112 bytes from DPRAM 16 plus a full 128 from address 128.
  CmdJ3M_EpcsRd(0x780200, 240, data);
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"W0:9", "W0:1", "R0:2", "R0:2", "R16:112", "R128:128"}));
  EXPECT_EQ(data[239], (0x40 + 239) & 0xFF);

  // Writes need the flash unlocked; clearing the log drops the unlock's own transfers.
  J3MCmd_Unlock(1);
  Board().ClearLog();
  CmdJ3M_EpcsWr(0x10000, 112, Counting(112, 0x100));
  // 112 bytes of data fit in one 128-byte write at DPRAM 0 together with the block, so no second
  // page is written.
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"W0:128", "W0:1", "R0:2", "R0:2"}));
  CmdJ3M_EpcsWr(0x10080, 128, Counting(128, 0));
  const std::vector<Transfer> w = Taken();
  ASSERT_EQ(w.size(), 5u);
  EXPECT_EQ(std::vector<int>(w[0].bytes.begin(), w[0].bytes.begin() + 9),
            (std::vector<int>{0x8F, 0xFF, 6, 0x00, 0x01, 0x00, 0x80, 0x00, 0x80}));
  // With 128 bytes, 112 go out with the block at DPRAM 16 to 127 and the remaining 16 to address
  // 128, the last of them being the value 127.
  EXPECT_EQ(w[1].Text(), "W128:16");
  EXPECT_EQ(w[1].bytes[15], 127);
  EXPECT_EQ(w[2].Text(), "W0:1");
  // Counting(112, 0x100) puts 0x16F in cell 111, and only its low byte 0x6F = 111 reaches the
  // flash.
  EXPECT_EQ(Board().Flash(0x10000 + 111), 111) << "the low byte of each cell";
  EXPECT_EQ(Board().Flash(0x10080 + 127), 127);
  EXPECT_TRUE(errors_->shown.empty());
}

TEST_F(J3mMailboxTest, CommandBlocksFollowTheTable) {
  // The blocks alone, without the unlock before them.
  ExpectProtocolFaults({"erase at 3670016 while the flash is locked", "unlock with another sequence"});
  Board().KeepLog(true);
  // Each case pairs a call with the block it must write and the run counter it must raise once on
  // the board.
  struct Case {
    std::function<void()> call;
    std::vector<int> block;
    int run;  // as the board counts it: the sub-command, or 256 + the code of 1 and 2
  } cases[] = {
      {[] { ZovECmd_DwlDSP(); }, {0x81, 0xFF}, 256 + 1},
      {[] { ZovECmd_DwlFPGA(); }, {0x82, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 256 + 2},
      {[] { J3MCmd_MapSel(2); }, {0x8F, 0xFF, 3, 2}, 3},
      {[] { CmdJ3M_EpcsErase(0x380000); }, {0x8F, 0xFF, 5, 0x00, 0x38, 0x00, 0x00}, 5},
      {[] {
         int v = -1;
         CmdJ3M_EpcsStatusRes(v);
       },
       {0x8F, 0xFF, 7}, 7},
      {[] { J3MCmd_LdFpga_FromEpcs(0x580020); }, {0x8F, 0xFF, 1, 0x00, 0x58, 0x00, 0x20}, 1},
  };
  // Block() clears the log, so each case sees only its own transfers.
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(Block(), c.block) << c.run;
    EXPECT_EQ(Board().Runs(c.run), 1) << c.run;
  }
  Clock().Advance(2000 * 1000);  // the board restarts after the load
  J3MCmd_MapSel(2);
  // MapSel zeroes the 256-byte command area in two 128-byte writes before it writes its 4-byte
  // block and the start.
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"W0:128", "W128:128", "W0:4", "W0:1", "R0:2", "R0:2"}))
      << "the command area cleared first";
  // Both MapSel(2) calls reached the board: the one in the table and the one just made.
  EXPECT_EQ(Board().Maps(), (std::vector<int>{2, 2}));
  EXPECT_EQ(Board().Loads(), (std::vector<uint32_t>{0x580020}));

  J3MCmd_Unlock(1);
  const std::vector<int> unlock = Block();
  // 35 bytes: 3 leading bytes, zeros up to index 16, 18 sequence bytes at 16 to 33, and the flag
  // at 34.
  ASSERT_EQ(unlock.size(), 35u);
  EXPECT_EQ(std::vector<int>(unlock.begin(), unlock.begin() + 16),
            (std::vector<int>{0x8F, 0xFF, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  for (int i = 0; i < 18; ++i) EXPECT_EQ(unlock[size_t(16 + i)], G.gJ3mUnlockSeq[size_t(i)]);
  EXPECT_EQ(unlock[34], 1);
  EXPECT_TRUE(Board().Unlocked());
  // An argument of 0 locks the flash again.
  J3MCmd_Unlock(0);
  EXPECT_FALSE(Board().Unlocked());

  // The sequence is the setting's: a board that expects another refuses it.
  G.gJ3mUnlockSeq[0] ^= 0xFF;
  J3MCmd_Unlock(1);
  EXPECT_FALSE(Board().Unlocked());
  // The erase in the table ran while the flash was locked, and the altered sequence is refused;
  // each shows one Bad Ack line with the status it got back.
  EXPECT_EQ(errors_->shown,
            (std::vector<std::string>{"CmdJ3M_EpcsErase - Bad Ack 04", "J3MCmd_Unlock - Bad Ack 05"}))
      << "the erase found the flash locked";
}

TEST_F(J3mMailboxTest, ASilentBoardTimesOutAfterTheBudgetAndLeavesItsFFStatus) {
  Install("audio = silent");
  std::vector<int32_t> block(253, -1);
  Press({"x"});
  long reads = Board().CommandByteReads();
  const int faults = J3mCmdFaultCount();
  CmdJ3M_GetVersion(block);
  // 2501 polls, the read whose status byte is judged, and page 0 of the reply.
  EXPECT_EQ(Board().CommandByteReads() - reads, 2501 + 1 + 1);
  EXPECT_EQ(errors_->shown,
            (std::vector<std::string>{"CmdJ3M_GetVersion - TimeOut 100 mS", "CmdJ3M_GetVersion - Bad Ack FF"}));
  // The count is per command, so a timeout and a bad status from the same call count once.
  EXPECT_EQ(J3mCmdFaultCount() - faults, 1) << "one command that did not go through";

  errors_->shown.clear();
  Press({"x"});
  reads = Board().CommandByteReads();
  CmdJ3M_EpcsErase(0x10000);
  // Both polling counts fit 25 polls per ms plus one: 100 ms gives 2501 and 4000 ms gives 100001;
  // the erase reads no reply page afterwards.
  EXPECT_EQ(Board().CommandByteReads() - reads, 100001 + 1);
  EXPECT_EQ(errors_->shown,
            (std::vector<std::string>{"CmdJ3M_EpcsErase - TimeOut 4000 mS", "CmdJ3M_EpcsErase - Bad Ack FF"}));

  // No wait at all for a negative time.
  errors_->shown.clear();
  reads = Board().CommandByteReads();
  J3MCmd_LdFpga_FromEpcs(0x180020);
  // Not one command byte is read, and nothing is reported.
  EXPECT_EQ(Board().CommandByteReads(), reads);
  EXPECT_TRUE(errors_->shown.empty());
}

TEST_F(J3mMailboxTest, AnAnswerAtTheLastPollIsInTime) {
  // 2500 busy reads let the answer come on the last of the 2501 polls; 2501 busy reads miss it and
  // time out.
  for (long busy : {2500L, 2501L}) {
    Install("audio.busy_reads = " + std::to_string(busy));
    Press({"x"});
    int value = -1;
    CmdJ3M_EpcsStatusRes(value);
    if (busy == 2500) {
      EXPECT_TRUE(errors_->shown.empty());
      EXPECT_EQ(value, 0);
    } else {
      EXPECT_EQ(errors_->shown, (std::vector<std::string>{"CmdJ3M_EpcsStatusRes - TimeOut 100 mS"}));
    }
  }
}

TEST_F(J3mMailboxTest, AnErrorStatusShowsBrieflyAndTheRoutineGoesOn) {
  // The board returns status 0x21 for sub-command 4, the read.
  Install("audio.fault_sub = 4\naudio.status = 0x21");
  const int faults = J3mCmdFaultCount();
  std::vector<int32_t> data(4, -1);
  CmdJ3M_EpcsRd(0, 4, data);  // no key waits: a pressed-for key would be left over
  EXPECT_EQ(errors_->shown, (std::vector<std::string>{"CmdJ3M_EpcsRd - Bad Ack 21"}));
  // One fault counted for the one failed command.
  EXPECT_EQ(J3mCmdFaultCount() - faults, 1);
  EXPECT_NE(data[0], -1) << "the reply is read whatever the status";
}

TEST_F(J3mMailboxTest, CompareAddsItsDifferencesAndTheVersionBlockIsReadWhole) {
  for (int i = 0; i < 128; ++i) Board().SetFlash(0x200 + uint32_t(i), uint8_t(i));
  std::vector<int32_t> expected = Counting(128, 0);
  // 0x103 and 0x03 share their low byte, so this cell still matches; only cell 100 differs.
  expected[3] = 0x103;  // only the low byte counts
  expected[100] = 7;
  int errors = 5;
  CmpJ3mEpcs(0x200, 128, expected, errors);
  // The count starts at 5 and the single mismatch adds 1.
  EXPECT_EQ(errors, 6);
  // 101 cells still include cell 100, so the same mismatch is counted again.
  CmpJ3mEpcs(0x200, 101, expected, errors);
  EXPECT_EQ(errors, 7) << "a second compare adds to the count";

  Board().SetFlash(0x7C001F, 0x5E);
  std::vector<int32_t> block(300, -1);
  CmdJ3M_GetVersion(block);
  const std::vector<uint8_t> fw = Sim().Scn().Bytes("audio.firmware");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[size_t(i)], fw[size_t(i)]) << i;
  EXPECT_EQ(block[J3mVersionBlk::kFlashCid], Sim().Scn().Bytes("audio.flash_id")[0]);
  // Index 210 lies past the first 128 bytes of the reply, so it comes from the second page.
  EXPECT_EQ(block[J3mVersionBlk::kSlotDesc + 5 * 32 + 31], 0x5E) << "index 210, from page 1";
  EXPECT_EQ(block[252], 0);
  // The reply fills cells 0 to 252 and leaves the rest as they were.
  EXPECT_EQ(block[253], -1) << "253 cells";
}

TEST_F(J3mMailboxTest, SmallHelpersAndTheRegistersInTheDpram) {
  Board().KeepLog(true);
  for (int i = 0; i < 256; ++i) Board().Dpram(i) = 0xEE;
  // The 256 bytes are zeroed as two 128-byte writes, overwriting the 0xEE just set.
  ClrJ3mCmdArea();
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"W0:128", "W128:128"}));
  EXPECT_EQ(Dpram(0, 256), std::vector<int>(256, 0));

  // Audio registers land at DPRAM 1024 + register.
  AudWrReg2(0x435 - 1024, 0x5A);
  std::vector<int32_t> data(3, -1);
  RdJ3mDpr(0x434, 3, data);
  EXPECT_EQ(data, (std::vector<int32_t>{0, 0x5A, 0}));
  EXPECT_EQ(Transfers(), (std::vector<std::string>{"R1076:3"}));

  // Lengths the mailbox cannot carry are refused before anything is sent.
  Press({"x", "x", "x"});
  CmdJ3M_EpcsRd(0, 241, data);
  CmdJ3M_EpcsWr(0, 0, data);
  int errors = 0;
  CmpJ3mEpcs(0, 241, data, errors);
  EXPECT_EQ(errors_->shown, (std::vector<std::string>{"CmdJ3M_EpcsRd - Length out of range: 241",
                                                      "CmdJ3M_EpcsWr - Length out of range: 0",
                                                      "CmpJ3mEpcs - Length out of range: 241"}));
  // No transfer at all happened for the three refused calls.
  EXPECT_TRUE(Transfers().empty());
  // A refused compare leaves the error count as it was.
  EXPECT_EQ(errors, 0);
}

}  // namespace
