/*
 * Holds two mailbox version loops and a read of the host FPGA's build words. Both loops send
 * command 1 through DprIssue. QmmVersionLoop relies on WaitDprAck for each request. GetL4mVersion
 * rings the doorbell and, through L4mVersionPass, checks the acknowledge nibble itself, switching
 * the module's run mode between its two attempts.
 */
#include "app/host_version_tools.h"

#include <algorithm>

#include "access/host_mailbox.h"
#include "access/host_qmm.h"
#include "app/host_board.h"
#include "app/host_detect.h"
#include "app/settings.h"
#include "console/msgline.h"
#include "host_storage/q4m_regs.h"
#include "platform/io.h"

namespace {

constexpr uint8_t kVersionRequest = 1;
constexpr int kLoopAckMs = 50;
constexpr int kLoopKeyEvery = 50;
constexpr uint32_t kFpgaWordA = 0x1010;
constexpr uint32_t kFpgaWordB = 0x100C;
constexpr int kL4mPassMs = 100;
constexpr int kL4mKeyEveryReads = 256;
constexpr int kL4mQuietPasses = 10;
constexpr int kL4mTimeOutShowMs = 1000;
constexpr int kTq27lKind = 2;

// One pass of the storage board's version wait: the request, then up to 100 ms of
// handshake reads. 1 answered, 0 not, -1 a key ended it.
int L4mVersionPass() {
  DprIssue(kVersionRequest);
  DprRing();
  // The read count is 100 times the polls per millisecond: 500 gives 50000 reads, and a count of 0
  // or less still gives 100.
  const long reads = long(kL4mPassMs) * std::max(G.gDprPollsPerMs, 1);
  for (long n = 1; n <= reads; ++n) {
    if ((DprRd8(kDprAck) & 0xF0) == 0) return 1;
    // Keys are looked at only every 256 reads to keep the poll loop short.
    if (n % kL4mKeyEveryReads == 0 && !plat::Inkey().empty()) return -1;
  }
  return 0;
}

}  // namespace

void QmmVersionLoop() {
  for (long sent = 1;; ++sent) {
    DprIssue(kVersionRequest);
    WaitDprAck(kLoopAckMs, 1);
    // The acknowledge result is not checked; the keyboard is read after request 50, 100 and so on.
    if (sent % kLoopKeyEvery == 0 && !plat::Inkey().empty()) return;
  }
}

void RdQ4mFpgaWords(uint32_t& word1010, uint32_t& word100C) {
  if (G.gEnQ3M != kQ4mType) {
    word1010 = 0xFFFFFFFFu;
    word100C = 0x0FFFFFFFu;
    return;
  }
  RdQmm32(uint32_t(G.gFpgaHbufBase) + kFpgaWordA, word1010);
  RdQmm32(uint32_t(G.gFpgaHbufBase) + kFpgaWordB, word100C);
}

void GetL4mVersion(int /*display*/, std::string& ucVersion, int timeoutMs) {
  if (G.gL4mKind != kTq27lKind) {
    ErrMsg("TQ27L Module not detected!");
    ucVersion = "Unknown";
    return;
  }
  // A negative timeout gives no passes; 250 ms gives 2 passes, so the wait message, which starts
  // at pass 10, appears only for timeouts of 1000 ms or more.
  const int passes = std::max(timeoutMs, 0) / kL4mPassMs;
  bool shown = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int mode = attempt == 0 ? 1 : 2;
    TQ27L_RunMode(mode);
    const std::string lead = attempt == 0 ? "Waiting for uC Version - " : "Reset + Waiting for uC Version - ";
    for (int pass = 1; pass <= passes; ++pass) {
      const int got = L4mVersionPass();
      if (got == 1) {
        if (shown) MsgLine(kMsgClear, 24, 5, 15, "");
        ucVersion = DprVersionText();
        return;
      }
      // A key ends this attempt only, so the attempt after run mode 2 still runs.
      if (got < 0) break;
      if (pass >= kL4mQuietPasses) {
        MsgLine(shown ? kMsgShow : kMsgSaveShow, 24, 5, 15, lead + "L4M");
        shown = true;
      }
    }
  }
  if (shown) MsgLine(kMsgClear, 24, 5, 15, "");
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, "Get L4M Version Time Out!", key, kL4mTimeOutShowMs);
}
