/*
 * Builds host mailbox commands: parameters are written byte by byte, the code is issued, the
 * handshake is awaited and any reply is read back from the same mailbox. SendNmm serves both
 * multi-module forms, which differ only in which mask bits go out and how many error bytes are
 * checked. VcodStop sends a two-byte command through WrCmdNMM, and VcodStopAll builds its mask
 * from gMod0 to gMod1. Simple is the issue-and-checked-wait step that the Qmm commands share.
 */
#include "access/host_cmds.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "console/msgline.h"

namespace {

constexpr int kNmmMaxSize = 512;
constexpr uint32_t kNmmCmd = 8;      // command bytes of 0x72
constexpr int kStopTimeoutMs = 2000;
constexpr int kI2cMaxCount = 255;

void ShowHostPause(const std::string& text) {
  plat::KeyCode key;
  Beep2();
  ErrPauseF9(24, 12, 15, text, key);
}

// The multi-module command: modules 0 to lastModule are looked at, the error bytes 16 to
// 16 + lastModule reported behind errTag.
template <class T>
void SendNmm(int mask, int size, std::span<T> data, int timeout, int sentMask, int lastModule,
             const char* errTag) {
  // A negative size would reach the host processor as a huge count: refused as well.
  if (size > kNmmMaxSize || size < 0) {
    // Refused before any mailbox byte is written, so no partial command is left behind.
    ShowHostPause("WrCmdNMM Size Ovfl: " + StrS(size));
    return;
  }
  DprWrLe(2, uint32_t(size), 2);
  // Module bits outside sentMask never reach the host; for WrCmdNMM2 only bits 0 to 5 do.
  DprWr8(4, mask & sentMask);
  DprWrLe(5, uint32_t(timeout), 2);
  for (int i = 0; i < size; ++i) DprWr8(kNmmCmd + uint32_t(i), LowByteAt(data, i));
  DprIssue(HostCmd::WrCmdNMM);
  // The sum is a temporary, so the const overload runs and the caller's timeout is untouched.
  WaitDprAck(timeout + 10, 1);
  int errors = 0;
  for (int m = 0; m <= lastModule; ++m)
    if ((mask >> m & 1) && DprRd8(kDprData + uint32_t(m)) != 0) ++errors;
  if (errors > 0)
    ShowHostPause("WrCmdNMM Cmd:" + DprHexBytes(0, 6) + " " + DprHexBytes(8, 10) + errTag + DprHexBytes(16, 16 + lastModule));
}

void Simple(uint8_t code) {
  DprIssue(code);
  WaitDprAck(kDprBudgetMs, 1);
}

}  // namespace

void I2cCmd(int bus, int address, int writeCount, int readCount, int& status, std::span<int32_t> data) {
  // The counts are single bytes; the write count never names more bytes than were put
  // into the mailbox, so no stale byte reaches the device.
  int nw = std::clamp(writeCount, 0, std::min(kI2cMaxCount, int(data.size())));
  int nr = std::clamp(readCount, 0, kI2cMaxCount);
  DprWr8(2, address);
  DprWr8(3, bus);
  DprWr8(4, nw);
  DprWr8(5, 0);
  DprWr8(6, nr);
  DprWr8(7, 0);
  for (int i = 0; i < nw; ++i) DprWr8(kDprData + uint32_t(i), LowByteAt(data, i));
  DprIssue(HostCmd::I2cCmd);
  // Check 0: an error status is neither acknowledged nor shown here; the caller gets it in status.
  WaitDprAck(kDprBudgetMs, 0);
  status = DprRd8(kDprAck);
  // The host was asked for the full nr bytes; only what the array holds is copied out.
  nr = std::min(nr, int(data.size()));
  for (int i = 0; i < nr; ++i) data[size_t(i)] = DprRd8(kDprData + uint32_t(i));
}

void WrCmdNMM(int mask, int size, std::span<const int32_t> data, int timeout) {
  SendNmm(mask, size, data, timeout, 0xFF, 7, "  N3MErr:");
}

void WrCmdNMM2(int mask, int size, std::span<const uint8_t> data, int timeout) {
  SendNmm(mask, size, data, timeout, 0x3F, 5, "   N3MErr:");
}

void VcodStop(int mask) {
  const int32_t stop[] = {43, 0};
  WrCmdNMM(mask, 2, stop, kStopTimeoutMs);
}

void VcodStopAll() {
  int mask = 0;
  // Modules outside 0 to 30 are skipped so the shift stays within int; gMod0 = 2 and gMod1 = 4
  // give mask 0x1C.
  for (int m = G.gMod0; m <= G.gMod1; ++m)
    if (m >= 0 && m < 31) mask |= 1 << m;
  VcodStop(mask);
}

void QmmCmd0E(int b2, int b3, int b4, int b5) {
  DprWr8(2, b2);
  DprWr8(3, b3);
  DprWr8(4, b4);
  DprWr8(5, b5);
  Simple(HostCmd::QmmCmd0E);
}

void QmmCmd8D(int b2, int b3) {
  DprWr8(2, b2);
  DprWr8(3, b3);
  Simple(HostCmd::QmmCmd8D);
}

void QmmCmd91(int flag, std::span<const int32_t> data) {
  DprWr8(2, flag);
  if (flag != 0)
    for (int i = 0; i < 60; ++i) DprWr8(4 + uint32_t(i), LowByteAt(data, i));
  Simple(HostCmd::QmmCmd91);
}

void QmmCmdD0(int flag, int& count, std::span<int32_t> data) {
  // Flag 1 sends 0, and any other flag sends 1.
  DprWr8(2, flag == 1 ? 0 : 1);
  Simple(HostCmd::QmmCmdD0);
  // The count comes from byte 8, and the data follows from byte 16.
  count = DprRd8(8);
  if (count != 0) {
    int n = std::min(61, int(data.size()));
    for (int i = 0; i < n; ++i) data[size_t(i)] = DprRd8(kDprData + uint32_t(i));
  }
}

void QmmCmdD1(int b2) {
  DprWr8(2, b2);
  Simple(HostCmd::QmmCmdD1);
}

void QmmCmdD2(int b3, int value16) {
  DprWr8(3, b3);
  // value16 goes low byte first into bytes 4 and 5.
  DprWrLe(4, uint32_t(value16), 2);
  Simple(HostCmd::QmmCmdD2);
}

int QmmCmdD3() {
  Simple(HostCmd::QmmCmdD3);
  return DprRd8(kDprData);
}

void QmmCmdD4(int b2) {
  DprWr8(2, b2);
  Simple(HostCmd::QmmCmdD4);
}
