/*
 * Each audio command puts its parameter bytes into the host mailbox from byte 2 and any data from
 * byte 16, then sends its code with DprSend. Replies are read back from those same bytes
 * afterwards. CmpBuf instead issues its code, waits for the acknowledge itself and reads the
 * handshake byte as its result. Counts are checked against the one-byte count field, or against
 * the room below the host reset byte, before any mailbox byte is written.
 */
#include "access/audio_cmds.h"

#include <string>

#include "access/genlock_waits.h"
#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/window.h"
#include "base/bytes.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr uint8_t kBusy = 0xAA;
constexpr int kAudMaxCount = 255;  // a count of one byte
constexpr int k9ABytes = 339;
// Reply bytes from 16 stay below the host processor's reset byte.
constexpr int kMaxReply = int(kDprHostReset - kDprData);

// Copies count reply bytes from byte 16 and stops at the end of data. With count 339 (AudCmd9A)
// and a 100-element array, only 100 bytes are read.
void CopyReply(std::span<int32_t> data, int count) {
  for (int i = 0; i < count && i < int(data.size()); ++i) data[size_t(i)] = DprRd8(kDprData + uint32_t(i));
}

void CountRefused(const char* routine, int count) {
  ErrMsg(std::string(routine) + " - Count out of range: " + std::to_string(count));
}

}  // namespace

void AudWrReg(int address, int value) {
  // The address takes two bytes from byte 2 through DprWrLe, so the value goes to byte 4.
  DprWrLe(2, uint32_t(address), 2);
  DprWr8(4, value);
  DprSend(HostCmd::AudWrReg);
}

void AudRdReg(int address, int& value) {
  DprWrLe(2, uint32_t(address), 2);
  DprSend(HostCmd::AudRdReg);
  value = DprRd8(4);
}

void AudWrReg2(int address, int value) {
  DprWr8(2, address);
  DprWr8(3, value);
  // The address's upper bits go to byte 4, after the value at byte 3, so the low and high address
  // bytes are not adjacent.
  DprWr8(4, address >> 8);
  DprSend(HostCmd::AudWrReg2);
}

void AudCmd9D() { DprSend(HostCmd::AudCmd9D); }

void AudSetChModes(int mode, int firstMask, int secondMask) {
  DprWr8(2, mode);
  for (uint32_t i = 0; i < 8; ++i) {
    // Bit i of the first mask goes to byte 16 + i and of the second to byte 24 + i, each as 0 or
    // 1.
    DprWr8(16 + i, firstMask >> i & 1);
    DprWr8(24 + i, secondMask >> i & 1);
  }
  DprSend(HostCmd::AudSetChModes);
  Glk_WaitNFrm(1);
}

void CmpBuf(uint32_t first, uint32_t second, int length, int& result) {
  DprWrLe(4, first, 4);
  DprWrLe(8, second, 4);
  DprWrLe(12, uint32_t(length), 4);
  // DprIssue only posts the code. The acknowledge wait follows here so that the handshake byte can
  // be read as the result.
  DprIssue(HostCmd::CmpBuf);
  WaitDprAck(kDprBudgetMs, 0);
  result = DprRd8(kDprAck);
}

void AudCmd94(int first, int second, int count, std::span<const int32_t> data) {
  // The count is checked before any byte is written, so a refused count leaves the mailbox
  // untouched and nothing is sent.
  if (count < 0 || count > kAudMaxCount) {
    CountRefused("AudCmd94", count);
    return;
  }
  DprWr8(2, first);
  DprWr8(3, second);
  DprWr8(4, count);
  DprWr8(5, 0);
  for (int i = 0; i < count; ++i) DprWr8(kDprData + uint32_t(i), LowByteAt(data, i));
  DprSend(HostCmd::AudCmd94);
}

void AudCmd95(int first, int second, int third) {
  DprWr8(2, first);
  DprWr8(3, second);
  DprWr8(4, third);
  DprWr8(5, 0);
  DprSend(HostCmd::AudCmd95);
}

void AudCmd96(int count, int& status, std::span<int32_t> data) {
  if (count < 0 || count > kMaxReply) {
    CountRefused("AudCmd96", count);
    return;
  }
  // The host answers busy while it gathers the data; a host that stays busy must not
  // hold the program, so the requests are counted.
  for (int request = 1;; ++request) {
    DprSend(HostCmd::AudCmd96);
    status = DprRd8(2);
    if (status != kBusy) break;
    // After 41 busy answers, with 40 sleeps of 1 ms between them, the time-out is shown and status
    // stays 0xAA, so no data is copied.
    if (request == kAudCmd96Requests) {
      plat::KeyCode key;
      MsgLineWait(24, 12, 15, "AudCmd96 - Check Cmd Complete TimeOut", key, 0);
      return;
    }
    plat::SleepFixed(1);
  }
  // Data is copied only for status 0. Any other non-busy status leaves data as it was.
  if (status == 0 && count != 0) CopyReply(data, count);
}

void AudCmd9A(std::span<int32_t> data) {
  DprSend(HostCmd::AudCmd9A);
  // All 339 bytes are read whatever the host answered; CopyReply cuts them to the array's length.
  CopyReply(data, k9ABytes);
}

void AudCmd9E(int value) {
  DprWr8(2, value);
  DprSend(HostCmd::AudCmd9E);
}
