/*
 * Drives the host's download, shell and module-configuration services. A download is a sequence:
 * CopyToDpr puts a block at byte 16 and HostDwlCmd hands it to the host with its target offset.
 * HostDwlEnd and HostDwlCheck follow the last block. DwnFromBuf works through the codec modules'
 * channel data areas instead: it writes every request before any start byte, then polls all the
 * answers together.
 */
#include "access/host_service.h"

#include <algorithm>

#include "access/channel_cmds.h"
#include "access/host_buffer.h"
#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kShellBudgetMs = 500;
constexpr uint32_t kDwlData = 16;  // the step's data, put there by CopyToDpr
constexpr uint32_t kDwlStep = 6;   // 0 data step, 1 end, 10 check
constexpr int kDwlEnd = 1;
constexpr int kDwlCheck = 10;
constexpr uint32_t kShellText = 4;
constexpr size_t kShellMax = 249;

constexpr int kDwnModules = 6;
constexpr int kDwnArea = 32;      // request bytes in each module's channel data area
constexpr int kDwnAnswer = 35;    // the module's answer
constexpr int kDwnReady = 0x55;
constexpr int kDwnStart = 0x25;
constexpr int kDwnPasses = 100001;

// The short host-form steps: bytes 2 to 5 cleared, the step at byte 6.
void DwlStep(int step, int budgetMs) {
  DprWrLe(2, 0, 4);
  DprWr8(kDwlStep, step);
  DprIssue(HostCmd::HostDwl);
  WaitDprAck(budgetMs, 1);
}

}  // namespace

void CopyToDpr(int count, int offset, std::span<const uint8_t> buffer, int start) {
  // Checked in 64 bits so that start + count cannot overflow; a 10-byte buffer with start 8 and
  // count 3 reaches 11 and is refused.
  const bool inBuffer = count >= 0 && start >= 0 && int64_t(start) + count <= int64_t(buffer.size());
  if (!DprBlockFits("CopyToDpr", offset, inBuffer ? count : -1, std::to_string(count))) return;
  for (int i = 0; i < count; ++i) DprWr8(uint32_t(offset + i), buffer[size_t(start + i)]);
}

void HostDwlCmd(int kind, int count, int word, uint32_t targetOffset) {
  if (!DprBlockFits("HostDwlCmd", kDwlData, count, count)) return;
  DprWrLe(2, 0, 4);
  DprWr8(6, 0);
  // Byte 6 is 0 for a data step, which tells it apart from the end and check steps that DwlStep
  // sends.
  DprWr8(7, kind & 3);
  DprWrLe(8, uint32_t(count), 2);
  DprWrLe(10, uint32_t(word), 2);
  DprWrLe(12, targetOffset, 4);
  DprIssue(HostCmd::HostDwl);
  WaitDprAck(kDprBudgetMs, 1);
}

void HostDwlEnd(int budgetMs) { DwlStep(kDwlEnd, budgetMs); }

void HostDwlCheck() { DwlStep(kDwlCheck, kDprBudgetMs); }

void HostShellCmd(const std::string& line) {
  // At 249 characters the text fills bytes 4 to 252, and the closing 0 lands at byte 253.
  const size_t n = std::min(line.size(), kShellMax);
  DprWr8(2, 0);
  DprWr8(3, 0);
  for (size_t i = 0; i < n; ++i) DprWr8(kShellText + uint32_t(i), uint8_t(line[i]));
  DprWr8(kShellText + uint32_t(n), 0);
  DprIssue(HostCmd::HostShellCmd);
  WaitDprAck(kShellBudgetMs, 1);
}

void DwnFromBuf(int mask, int flags) {
  // The flags are stored before any module is told, and they stay stored even if the hand-over
  // fails.
  G.gFpgaRbfConf = flags;
  for (int i = 0; i < kDwnModules; ++i) {
    if (!(mask >> i & 1)) continue;
    // Module i gets flag bit i; with mask 0b101 and flags 0b100, module 0 gets 0 and module 2 gets
    // 1.
    const int32_t request[] = {0xA5, 0, 2, 0xAA, (flags >> i) & 1, 0xFF};
    WrChBlock(i, kDwnArea, request, 6);
  }
  // Start bytes go out only after every selected module has its request.
  for (int i = 0; i < kDwnModules; ++i) {
    if (!(mask >> i & 1)) continue;
    const int32_t go[] = {kDwnStart};
    WrChBlock(i, kDwnArea, go, 1);
  }
  for (int pass = 0; pass < kDwnPasses; ++pass) {
    bool all = true;
    for (int i = 0; i < kDwnModules; ++i) {
      int answer = 0;
      // Each pass reads the answer of every module, but only the modules in the mask decide the
      // outcome.
      RdChBlock(i, kDwnAnswer, answer);
      if ((mask >> i & 1) && answer != kDwnReady) all = false;
    }
    if (all) return;
  }
  plat::Screen& scr = plat::Scr();
  if (scr.Pos() != 1) scr.NewLine();
  scr.PrintLine("DwnFromBuf error");
  Beep2();
  WaitKey();
}
