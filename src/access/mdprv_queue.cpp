/*
 * Builds the module-DPRAM register queue in G.gMDprvBuf and hands it to the host processor through
 * the mailbox. Every register writer runs through MDprvWrite, which empties gMDprvQLen unless the
 * mode is 4. Its fill step lets Dat append one entry group per DPRAM through WrMDprvDat, and it
 * then sends the queue with SndMDprvCmd. SndMDprvCmd copies the queue after an eight-byte header,
 * issues the command and waits for the acknowledgement. WrMDprvCmd polls the host until it reports
 * that the last queue has been executed.
 */
#include "access/mdprv_queue.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/state_reset.h"

int gMDprvQLen = 0;

namespace {

constexpr uint32_t kQueue = 8;   // queue entries in the mailbox
constexpr int kMaxCount = 0x3F;  // count field of an entry group
constexpr int kMaxDprams = 4;    // the address word holds two bits of DPRAM
constexpr int kSendModeAppend = 4;

// There is no bound check here: WrMDprvDat checks the whole group length against kMDprvQueueSize
// before its first Append.
void Append(int value) { G.gMDprvBuf(gMDprvQLen++) = value & 0xFF; }

// One writer: mode 4 appends; others start a new queue and send it.
template <class Fill>
void MDprvWrite(int mode, Fill fill) {
  if (mode != kSendModeAppend) gMDprvQLen = 0;
  fill();
  if (mode != kSendModeAppend) SndMDprvCmd(mode);
}

void Dat(int selector, int dpram, int reg, std::initializer_list<int32_t> bytes) {
  WrMDprvDat(selector, dpram, reg, int(bytes.size()), std::span<const int32_t>(bytes.begin(), bytes.size()));
}

}  // namespace

void WrMDprvDat(int selector, int dpram, int reg, int count, std::span<const int32_t> data) {
  if (count <= 0) return;
  if (count > kMaxCount) {
    ErrMsg("WrMDprvDat - Count out of range: " + std::to_string(count));
    return;
  }
  int first = dpram & 3, last = dpram & 3;
  // With gNmmNbrDpr at 0 or below, last is -1 and no group is appended.
  if (dpram < 0) first = 0, last = std::min(G.gNmmNbrDpr, kMaxDprams) - 1;
  // Example: selector 5 gives lane 1 and high 1. Register 24 on DPRAM 1 then gives word 0x4818,
  // sent as 0x18, 0x48 and count | 0x80.
  const int lane = selector < 0 ? 7 : selector & 3;
  const int high = selector < 0 ? 0 : selector >> 2 & 1;
  for (int d = first; d <= last; ++d) {
    const int length = gMDprvQLen + 3 + count;
    if (length > kMDprvQueueSize) {
      // The group does not go in: a part of it would make the host processor read its
      // data as further groups.
      ErrMsg("WrMDprvDat: Too late, Idx overflow! " + std::to_string(length));
      // gMDprvQLen is unchanged, so every later DPRAM of the range is refused with the same
      // length.
      continue;
    }
    const int word = (reg & 0x7FF) | lane * 0x800 | d * 0x4000;
    Append(word);
    Append(word >> 8);
    Append(count | high * 0x80);
    // Entries past the end of the data span go out as 0.
    for (int i = 0; i < count; ++i) Append(i < int(data.size()) ? data[size_t(i)] : 0);
  }
}

void SndMDprvCmd(int mode) {
  // WrMDprvCmd overwrites mailbox bytes 2 to 7, so in mode 2 it must finish before this header is
  // written.
  if (mode == 2) WrMDprvCmd();
  DprWr8(2, mode == 0 ? 0 : 1);
  DprWr8(3, 0);
  DprWrLe(4, uint32_t(gMDprvQLen), 2);
  DprWr8(6, 0);
  DprWr8(7, 0);
  for (int i = 0; i < gMDprvQLen; ++i) DprWr8(kQueue + uint32_t(i), G.gMDprvBuf(i));
  DprIssue(HostCmd::MDprvCmd);
  WaitDprAck(kDprBudgetMs, 1);
  if (mode == 3) WrMDprvCmd();
}

void WrMDprvCmd() {
  for (int request = 1;; ++request) {
    DprWr8(2, 2);
    for (uint32_t b = 3; b <= 7; ++b) DprWr8(b, 0);
    DprIssue(HostCmd::MDprvCmd);
    WaitDprAck(kDprBudgetMs, 1);
    // A zero in byte 2 of the reply means the host has executed the last queue.
    if (DprRd8(2) == 0) return;
    if (request == kMDprvStatusRequests) break;
    // The sleep comes only between requests; none follows the last one.
    plat::SleepFixed(1);
  }
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, "WrMDprvCmd - Check Cmd Complete TimeOut", key, 0);
}

void WrMDprvRegs3(int mode, int selector, int dpram, int m, int n, int c0, int c1, int d0, int d1, int d2) {
  // This is set before the queue is built, so it holds m even when a group is refused.
  G.gMixEffect = m;
  MDprvWrite(mode, [&] {
    // Bit 6 of m's high byte is ORed with gSelMvpOut bit 0, not replaced. Example: m 0x1234 with
    // gSelMvpOut 1 gives bytes 0x34 and 0x52.
    Dat(selector, dpram, 24, {m & 0xFF, (m >> 8 & 0xFF) | (G.gSelMvpOut & 1) * 64, n & 0xFF, n >> 8 & 0xFF});
    Dat(selector, dpram, 30, {c0, c1});
    Dat(selector, dpram, 1008, {d0, d1, d2});
  });
}

void WrMDprvRegs3b(int mode, int selector, int dpram, int a, int b, int c) {
  MDprvWrite(mode, [&] {
    Dat(selector, dpram, 12, {a & 0xFF, a >> 8 & 0xFF});
    Dat(selector, dpram, 1016, {b & 0xFF, b >> 8 & 0xFF});
    Dat(selector, dpram, 28, {c});
  });
}

void WrMDprvReg24(int mode, int selector, int dpram, int value, int flag) {
  // Example: value 0x4001 with flag 0 gives 0x0001, and value 0x0001 with flag 1 gives 0x4001.
  // Bits above 15 are dropped as well.
  const int v = (value & 0xBFFF) | (flag & 1) * 0x4000;
  MDprvWrite(mode, [&] { Dat(selector, dpram, 24, {v & 0xFF, v >> 8 & 0xFF}); });
}

void WrMDprvRegs2(int mode, int selector, int dpram, int a, int b) {
  MDprvWrite(mode, [&] {
    Dat(selector, dpram, 16, {a & 0xFF, a >> 8 & 0xFF});
    Dat(selector, dpram, 6, {b & 0xFF, b >> 8 & 0xFF});
  });
}

void WrMDprv8(int mode, int selector, int dpram, int reg, int b0) {
  MDprvWrite(mode, [&] { Dat(selector, dpram, reg, {b0}); });
}

void WrMDprv16(int mode, int selector, int dpram, int reg, int b0, int b1) {
  MDprvWrite(mode, [&] { Dat(selector, dpram, reg, {b0, b1}); });
}

void WrMDprv24(int mode, int selector, int dpram, int reg, int b0, int b1, int b2) {
  MDprvWrite(mode, [&] { Dat(selector, dpram, reg, {b0, b1, b2}); });
}

void WrMDprv32(int mode, int selector, int dpram, int reg, int b0, int b1, int b2, int b3) {
  MDprvWrite(mode, [&] { Dat(selector, dpram, reg, {b0, b1, b2, b3}); });
}

void ResetMDprvQueue() { gMDprvQLen = 0; }
Q3M_STATE_RESET(ResetMDprvQueue);
