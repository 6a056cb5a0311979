#include "access/host_mailbox.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "access/settings.h"
#include "access/window.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

constexpr int kTimoBytes = 16;
constexpr int kErrStaBytes = 22;
HostResetFn gHostReset = nullptr;
int gFaults = 0;

// The hook is installed again by the program's composition root after every reset.
void ResetHostMailboxState() {
  gHostReset = nullptr;
  gFaults = 0;
}
Q3M_STATE_RESET(ResetHostMailboxState);

// " XX" for each mailbox byte from 0 up to count - 1.
std::string MailboxBytes(int count) {
  std::string out;
  char buf[8];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, " %02X", DprRd8(uint32_t(i)));
    out += buf;
  }
  return out;
}

void ShowMailboxPause(const std::string& text, plat::KeyCode& key) {
  Beep2();
  ErrPauseF9(24, 12, 15, text, key);
}

}  // namespace

uint8_t DprRd8(uint32_t off) { return WinRd8(off); }

void DprWr8(uint32_t off, int value) { WinWr8(off, uint8_t(value)); }

void DprWrLe(uint32_t off, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) WinWr8(off + uint32_t(i), uint8_t(value >> (8 * i)));
}

uint32_t DprRdLe(uint32_t off, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v |= uint32_t(WinRd8(off + uint32_t(i))) << (8 * i);
  return v;
}

std::string DprHexBytes(int first, int last) {
  std::string out;
  char buf[8];
  for (int i = first; i <= last; ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", DprRd8(uint32_t(i)));
    out += buf;
  }
  return out;
}

void DprIssue(uint8_t code) {
  WinWr8(kDprCmd, code);
  WinWr8(kDprAck, kDprPending);
}

void DprRing() { WinWr8(kDprDoorbell, 0); }

void DprSend(uint8_t code) {
  DprIssue(code);
  WaitDprAck(kDprBudgetMs, 1);
}

void WaitDprAck(int& ms, int check) {
  if (G.gEnQ3M < 0) return;
  DprRing();
  if (ms == 0) ms = kDprBudgetMs;
  // The budget is a count of reads, not a clock; the timer only serves the message.
  const int64_t polls = int64_t(ms) * G.gDprPollsPerMs;
  const double t0 = plat::Timer();
  int64_t i = 0;
  for (;;) {
    uint8_t a = WinRd8(kDprAck);
    uint8_t b = WinRd8(kDprAck);
    if (b == a && (a & 0xF0) == 0) break;
    if (++i > polls) break;
  }
  const uint8_t status = WinRd8(kDprAck);

  plat::KeyCode key;
  if (i > polls || ((status & 0x0F) != 0 && check == 1)) ++gFaults;
  if (i > polls) {
    // Whole milliseconds, rounded down; the small allowance keeps a binary fraction
    // just below a whole millisecond from losing it.
    int64_t elapsed = int64_t(std::floor((plat::Timer() - t0) * 1000.0 + 1e-6));
    ShowMailboxPause("Timo " + std::to_string(elapsed) + "mS " + MailboxBytes(kTimoBytes), key);
    if (key == KeyCtrlR && gHostReset) gHostReset(2);
  } else if ((status & 0x0F) != 0 && check == 1) {
    WinWr8(kDprErrAckByte, 0x0F);
    WinWr8(kDprErrAckByte, 0);
    ShowMailboxPause("Wack ErSta: " + MailboxBytes(kErrStaBytes), key);
  }
}

void SetHostResetHook(HostResetFn reset) { gHostReset = reset; }

int DprFaultCount() { return gFaults; }

void WaitDprAck(const int& ms, int check) {
  int budget = ms;
  WaitDprAck(budget, check);
}
