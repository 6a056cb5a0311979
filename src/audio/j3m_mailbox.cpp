/*
 * Every command is built in a local 256-cell copy of the command block, then its leading bytes are
 * written to DPRAM pages 0 and 1. The command byte is written first as 0x80 plus the code, and
 * J3mExecCmd then writes the code alone to start the command. J3mExecCmd polls byte 0 until bit 7
 * returns or the poll budget runs out, and then checks the status in byte 1. Reply data is read
 * back from DPRAM 16 on page 0 and continues on page 1. Each time-out or non-zero status adds one
 * to a file-wide count, which ResetJ3mFaults zeroes.
 */
#include "audio/j3m_mailbox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "access/mod_blocks.h"
#include "audio/settings.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/state_reset.h"

namespace {

using J3mBlock = std::array<int32_t, kJ3mBlockBytes>;

int gJ3mFaults = 0;
void ResetJ3mFaults() { gJ3mFaults = 0; }
Q3M_STATE_RESET(ResetJ3mFaults);

// Window offsets 0 to 127 address the selected DPRAM page, and 253 is the page register, both
// relative to gCodVidCtlBase.
uint32_t J3mWindow(int offset) { return uint32_t(G.gCodVidCtlBase) + uint32_t(offset); }

// A fresh block: the parameter mark on the code, status 0xFF, the sub-command.
J3mBlock J3mNewBlock(int code, int sub) {
  J3mBlock b{};
  // Bit 7 stays set while the parameters are written, so a half-written block never starts. For
  // command 15 the byte is 0x8F, and J3mExecCmd later writes 0x0F.
  b[0] = kJ3mIdle + code;
  b[1] = 0xFF;
  b[2] = sub;
  return b;
}

// A flash address at bytes 3 to 6, most significant byte first.
void J3mPutAddress(J3mBlock& b, int address) {
  // For example, the address 0x780200 becomes bytes 00 78 02 00 at positions 3 to 6.
  for (int i = 0; i < 4; ++i) b[size_t(3 + i)] = int32_t(uint32_t(address) >> (24 - 8 * i) & 0xFF);
}

// The leading bytes of the block to DPRAM from byte 0, what lies beyond page 0 to page 1.
void J3mPutBlock(const J3mBlock& b, int bytes) {
  const std::span<const int32_t> cells(b);
  // A 9-byte block goes to page 0 only. The full 256 bytes, 16 header bytes plus 240 data bytes,
  // go as 128 on page 0 and 128 on page 1.
  J3mWrPage(0, 0, std::min(bytes, kJ3mPageBytes), cells);
  if (bytes > kJ3mPageBytes) J3mWrPage(1, 0, bytes - kJ3mPageBytes, cells.subspan(kJ3mPageBytes));
}

// A length outside 1 to 240 is reported with the routine's name, and the caller then sends
// nothing.
bool J3mLengthOk(const char* routine, int length) {
  if (length >= 1 && length <= kJ3mMaxData) return true;
  ErrMsg(std::string(routine) + " - Length out of range: " + std::to_string(length));
  return false;
}

// The DPRAM's command and status bytes.
void J3mRdCmdStatus(std::array<int32_t, 2>& b) { J3mRdPage(0, 0, 2, b); }

}  // namespace

void J3mWrPage(int page, int offset, int count, std::span<const int32_t> cells) {
  WrModBlk2A8(J3mWindow(kJ3mPageReg), page, J3mWindow(offset), count, cells);
}

void J3mRdPage(int page, int offset, int count, std::span<int32_t> cells) {
  RdModBlk2A8(J3mWindow(kJ3mPageReg), page, J3mWindow(offset), count, cells);
}

void J3mExecCmd(int code, const std::string& name, int time, int dump) {
  int from = 0;
  // The dump always starts at DPRAM address 0, because from is a fresh local each call.
  if (dump == 1) DumpJ3mDpr("J3M Dpram before Cmd: " + name, from);
  // For example, time 0 gives 2500 polls and an erase's 4000 ms gives 100000 polls.
  const int64_t budget = time == 0 ? kJ3mDefaultPolls : int64_t(time) * kJ3mPollsPerMs;
  const int32_t start[1] = {code & 0x7F};
  J3mWrPage(0, 0, 1, start);
  if (dump == 1) DumpJ3mDpr("J3M Dpram After Cmd: " + name, from);
  // A negative time returns right after the start: there is no polling, no status check and no
  // fault count.
  if (time < 0) return;
  std::array<int32_t, 2> b{};
  int64_t polls = 0;
  for (;;) {
    J3mRdCmdStatus(b);
    // Bit 7 set again means the board has finished; byte values never exceed 0xFF.
    if (b[0] >= kJ3mIdle) break;
    if (++polls > budget) break;
  }
  // The status is read once more after the loop, so a command that finished on the last poll still
  // has its final status checked.
  J3mRdCmdStatus(b);
  bool fault = false;
  plat::KeyCode key;
  if (polls > budget) {
    // The budget is converted back to milliseconds for the message: 2500 polls show 100, and
    // 100000 show 4000.
    const int ms = int(std::lround(double(budget) * 100.0 / kJ3mDefaultPolls));
    Beep2();
    MsgLineWait(24, 12, 15, name + " - TimeOut" + StrS(ms) + " mS", key, 0);
    fault = true;
  }
  if (b[1] != 0) {
    Beep2();
    MsgLineWait(24, 12, 15, name + " - Bad Ack " + HexByte(b[1]), key, 1);
    fault = true;
  }
  // A command that both timed out and answered a bad status still counts as one fault.
  if (fault) ++gJ3mFaults;
}

int J3mCmdFaultCount() { return gJ3mFaults; }

void ZovECmd_DwlDSP() {
  J3mPutBlock(J3mNewBlock(kJ3mCmdDwlDsp, 0), 2);
  J3mExecCmd(kJ3mCmdDwlDsp, "ZovECmd_DwlDSP", 0, 0);
}

void ZovECmd_DwlFPGA() {
  J3mBlock b = J3mNewBlock(kJ3mCmdDwlFpga, 0);
  b[10] = 1;
  J3mPutBlock(b, 11);
  J3mExecCmd(kJ3mCmdDwlFpga, "ZovECmd_DwlFPGA", 0, 0);
}

void CmdJ3M_GetVersion(std::span<int32_t> block) {
  // The command area is zeroed first, so reply bytes not written by the board read back as 0.
  ClrJ3mCmdArea();
  J3mPutBlock(J3mNewBlock(kJ3mCmdEpcs, kJ3mSubVersion), 3);
  J3mExecCmd(kJ3mCmdEpcs, "CmdJ3M_GetVersion", 0, 0);
  J3mBlock page{};
  J3mRdPage(0, 0, kJ3mPageBytes, page);
  // Page 0 bytes 3 to 127 become cells 0 to 124, and page 1 bytes 0 to 127 become cells 125 to
  // 252. Together they are the 253 bytes of J3mVersionBlk, and each cell is stored only where the
  // span has room.
  for (int i = 3; i < kJ3mPageBytes; ++i)
    if (size_t(i - 3) < block.size()) block[size_t(i - 3)] = page[size_t(i)];
  J3mRdPage(1, 0, kJ3mPageBytes, page);
  for (int i = 0; i < kJ3mPageBytes; ++i)
    if (size_t(125 + i) < block.size()) block[size_t(125 + i)] = page[size_t(i)];
}

void J3MCmd_MapSel(int map) {
  ClrJ3mCmdArea();
  J3mBlock b = J3mNewBlock(kJ3mCmdEpcs, kJ3mSubMapSel);
  b[3] = map & 0xFF;
  J3mPutBlock(b, 4);
  J3mExecCmd(kJ3mCmdEpcs, "J3MCmd_MapSel", 0, 0);
}

void J3MCmd_LdFpga_FromEpcs(int address) {
  ClrJ3mCmdArea();
  J3mBlock b = J3mNewBlock(kJ3mCmdEpcs, kJ3mSubLdFpga);
  J3mPutAddress(b, address);
  J3mPutBlock(b, 7);
  // The board reconfigures and restarts: nothing will answer.
  J3mExecCmd(kJ3mCmdEpcs, "J3MCmd_LdFpga_FromEpcs", -1, 0);
}

void CmdJ3M_EpcsRd(int address, int length, std::span<int32_t> data) {
  if (!J3mLengthOk("CmdJ3M_EpcsRd", length)) return;
  J3mBlock b = J3mNewBlock(kJ3mCmdEpcs, kJ3mSubRead);
  J3mPutAddress(b, address);
  // The length goes big-endian into bytes 7 and 8; 240 gives 00 F0.
  b[7] = length >> 8 & 0xFF;
  b[8] = length & 0xFF;
  J3mPutBlock(b, 9);
  J3mExecCmd(kJ3mCmdEpcs, "CmdJ3M_EpcsRd", 0, 0);
  // For example, a length of 128 reads 112 bytes from page 0 at offset 16 and the remaining 16
  // from page 1 at offset 0.
  const int first = std::min(length, kJ3mDataPage0), second = length - first;
  J3mBlock in{};
  J3mRdPage(0, kJ3mDataAt, first, in);
  if (second != 0) J3mRdPage(1, 0, second, std::span<int32_t>(in).subspan(size_t(first)));
  // The copy stops at the shorter of length and the caller's span.
  for (int i = 0; i < length && size_t(i) < data.size(); ++i) data[size_t(i)] = in[size_t(i)];
}

void CmdJ3M_EpcsWr(int address, int length, std::span<const int32_t> data) {
  if (!J3mLengthOk("CmdJ3M_EpcsWr", length)) return;
  J3mBlock b = J3mNewBlock(kJ3mCmdEpcs, kJ3mSubWrite);
  J3mPutAddress(b, address);
  b[7] = length >> 8 & 0xFF;
  b[8] = length & 0xFF;
  // Data byte i lies at DPRAM 16 + i: the block runs on into page 1.
  for (int i = 0; i < length; ++i) b[size_t(kJ3mDataAt + i)] = LowByteAt(data, i);
  // For example, a 128-byte write sends 144 bytes: 128 of them on page 0 and 16 on page 1.
  J3mPutBlock(b, kJ3mDataAt + length);
  J3mExecCmd(kJ3mCmdEpcs, "CmdJ3M_EpcsWr", 0, 0);
}

void CmdJ3M_EpcsErase(int address) {
  J3mBlock b = J3mNewBlock(kJ3mCmdEpcs, kJ3mSubErase);
  J3mPutAddress(b, address);
  J3mPutBlock(b, 7);
  // The erase gets the long 4000 ms budget.
  J3mExecCmd(kJ3mCmdEpcs, "CmdJ3M_EpcsErase", kJ3mEraseMs, 0);
}

void J3MCmd_Unlock(int param) {
  J3mBlock b = J3mNewBlock(kJ3mCmdEpcs, kJ3mSubUnlock);
  for (int i = 0; i < kJ3mUnlockLen; ++i) b[size_t(kJ3mDataAt + i)] = G.gJ3mUnlockSeq[size_t(i)];
  // The parameter byte sits directly after the unlock sequence in the data area, and the block
  // sent ends with it.
  b[size_t(kJ3mDataAt + kJ3mUnlockLen)] = param & 0xFF;
  J3mPutBlock(b, kJ3mDataAt + kJ3mUnlockLen + 1);
  J3mExecCmd(kJ3mCmdEpcs, "J3MCmd_Unlock", 0, 0);
}

void CmdJ3M_EpcsStatusRes(int& value) {
  J3mPutBlock(J3mNewBlock(kJ3mCmdEpcs, kJ3mSubStatusRes), 3);
  J3mExecCmd(kJ3mCmdEpcs, "CmdJ3M_EpcsStatusRes", 0, 0);
  std::array<int32_t, 1> reply{};
  // The one-byte reply sits at the start of the data area on page 0.
  J3mRdPage(0, kJ3mDataAt, 1, reply);
  value = reply[0];
}

void CmpJ3mEpcs(int address, int length, std::span<const int32_t> expected, int& errors) {
  // The length is checked here as well, so an out-of-range length is reported under this routine's
  // name.
  if (!J3mLengthOk("CmpJ3mEpcs", length)) return;
  J3mBlock got{};
  // got holds 256 cells, enough for any accepted length.
  CmdJ3M_EpcsRd(address, length, got);
  for (int i = 0; i < length; ++i)
    if (got[size_t(i)] != LowByteAt(expected, i)) ++errors;
}

void ClrJ3mCmdArea() {
  const J3mBlock zero{};
  J3mWrPage(0, 0, kJ3mPageBytes, zero);
  J3mWrPage(1, 0, kJ3mPageBytes, zero);
}

void RdJ3mDpr(int address, int count, std::span<int32_t> data) {
  // For example, address 0x1A5 reads page 3 from offset 0x25.
  J3mRdPage(address >> 7, address & (kJ3mPageBytes - 1), count, data);
}
