// The audio board's command mailbox. The board's processor takes commands through its
// DPRAM, which the PC sees only as a 128-byte window in the audio FPGA's control bytes
// (gCodVidCtlBase + 0 to + 127) on the page the page register (+ 253) selects: DPRAM byte
// page x 128 + offset. Every window access is one host mailbox block command.
//
// The command block J3mCmdBlock lies in DPRAM 0 to 255 (pages 0 and 1):
//   0      command byte: written as 0x80 + code with the parameters, then the code alone
//          starts the command; the board sets bit 7 again when it has finished
//   1      status: 0xFF with the parameters; the board leaves 0 or an error code
//   2      sub-command (command 15)
//   3..15  parameters, big-endian
//   16..255 data (at most 240 bytes: 112 on page 0, 128 on page 1)
//
// No routine returns a status: the executor shows time-outs and error statuses, and
// J3mCmdFaultCount lets a caller that must know compare the count before and after.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// DPRAM layout of the command block.
inline constexpr int kJ3mPageBytes = 128;
inline constexpr int kJ3mPages = 32;
inline constexpr int kJ3mDprBytes = kJ3mPages * kJ3mPageBytes;
inline constexpr int kJ3mDataAt = 16;
inline constexpr int kJ3mDataPage0 = kJ3mPageBytes - kJ3mDataAt;  // 112
inline constexpr int kJ3mMaxData = 240;
inline constexpr int kJ3mBlockBytes = 256;
inline constexpr int kJ3mIdle = 0x80;  // command byte bit 7: nothing pending
// Window control bytes above the DPRAM window.
inline constexpr int kJ3mNiosReset = 252;
inline constexpr int kJ3mPageReg = 253;
inline constexpr int kJ3mBoardReset = 254;
inline constexpr int kJ3mNiosRun = 255;

// Command codes; command 15's sub-commands.
inline constexpr int kJ3mCmdDwlDsp = 1;
inline constexpr int kJ3mCmdDwlFpga = 2;
inline constexpr int kJ3mCmdEpcs = 15;
enum J3mSubCmd : int {
  kJ3mSubVersion = 0,
  kJ3mSubLdFpga = 1,
  kJ3mSubMapSel = 3,
  kJ3mSubRead = 4,
  kJ3mSubErase = 5,
  kJ3mSubWrite = 6,
  kJ3mSubStatusRes = 7,
  kJ3mSubUnlock = 8,
};

// Time arguments of the executor: 0 is the ordinary 100 ms, an erase gets 4000 ms, a
// negative one starts the command without waiting.
inline constexpr int kJ3mPollsPerMs = 25;
inline constexpr int kJ3mDefaultPolls = 2500;
inline constexpr int kJ3mEraseMs = 4000;

// The version block J3mVersionBlk: 253 bytes, index i = DPRAM byte 3 + i.
struct J3mVersionBlk {
  static constexpr int kBytes = 253;
  static constexpr int kNiosRev = 0;     // 0, 1: major, minor; 2 build; 3 revision
  static constexpr int kNiosDate = 4;    // 4 to 6
  static constexpr int kFpgaId = 7;      // 7 to 9
  static constexpr int kFpgaPcb = 10;    // 10, 11
  static constexpr int kFpgaRbf = 12;    // 12, 13
  static constexpr int kFpgaUc = 14;     // 14, 15
  static constexpr int kFlashCid = 16;
  static constexpr int kFlashSid = 17;
  static constexpr int kFlashStatus = 18;
  static constexpr int kSlotDesc = 19;   // six 32-byte descriptors as they lie in the flash
  static constexpr int kRuStatus = 211;  // cause of the last reconfiguration
  static constexpr int kRuMode = 212;
  static constexpr int kStateC = 213, kStateB = 216, kStateA = 219;  // condition, value low, high
  static constexpr int kWatchdog = 222;  // four 16-bit words, low byte first
};

// Window access: one block command each, count bytes of one page from the offset (the
// caller keeps offset + count within the page); one byte per cell, the low byte.
void J3mWrPage(int page, int offset, int count, std::span<const int32_t> cells);
void J3mRdPage(int page, int offset, int count, std::span<int32_t> cells);

// Starts the command whose block is in DPRAM and waits for it: a budget of 2500 polls
// for time 0, else time x 25; a negative time returns once the command is started. A
// command not finished within the budget shows "<name> - TimeOut <ms> mS" and waits for
// a key; a non-zero status shows "<name> - Bad Ack <status>" briefly. dump = 1 shows the
// DPRAM before and after the start.
void J3mExecCmd(int code, const std::string& name, int time, int dump);
// The commands that timed out or answered a non-zero status since the program started.
int J3mCmdFaultCount();

// The command routines (all bodies of the command table).
void ZovECmd_DwlDSP();
void ZovECmd_DwlFPGA();
// Cells 0 to 252 of the block get the version block.
void CmdJ3M_GetVersion(std::span<int32_t> block);
void J3MCmd_MapSel(int map);
void J3MCmd_LdFpga_FromEpcs(int address);
// length 1 to 240; another length is refused on the error line and nothing is sent.
void CmdJ3M_EpcsRd(int address, int length, std::span<int32_t> data);
void CmdJ3M_EpcsWr(int address, int length, std::span<const int32_t> data);
// Erases the 64 KB sector that starts at the address.
void CmdJ3M_EpcsErase(int address);
// 1 before flash writing or erasing, 0 afterwards; the sequence is gJ3mUnlockSeq.
void J3MCmd_Unlock(int param);
// The board's flash write-error count.
void CmdJ3M_EpcsStatusRes(int& value);

// Adds to errors the number of bytes of the flash from the address that differ from the
// expected cells (length 1 to 240); it never clears the count.
void CmpJ3mEpcs(int address, int length, std::span<const int32_t> expected, int& errors);
// Zeroes DPRAM 0 to 255 (pages 0 and 1).
void ClrJ3mCmdArea();
// count bytes at a DPRAM address in one access (page address >> 7, offset address AND
// 127; the caller keeps them within the page).
void RdJ3mDpr(int address, int count, std::span<int32_t> data);

// The DPRAM dump screen: 16 rows of 16 bytes from (address AND 0xFF0), live at entry.
// Keys: Q leaves, L live on or off, PgUp / PgDn 256, Up / Down 16, Home 0, End the last
// rows; the address stays within 0 to 0xF00 and keeps its last value.
void DumpJ3mDpr(const std::string& title, int& address);
