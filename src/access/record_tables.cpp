/*
 * Record tables through the host mailbox: the parameters go to bytes 2 to 5, the RecTable command
 * is issued and waited for, and the records pass through the bulk area with their fields swapped
 * between mailbox order and program order.
 */
#include "access/record_tables.h"

#include <algorithm>
#include <array>
#include <string>

#include "access/channel_cmds.h"
#include "access/dpr_dump.h"
#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/pcie.h"
#include "base/bytes.h"
#include "console/mem_page_view.h"
#include "console/msgline.h"
#include "console/screen_draw.h"

namespace {

constexpr int kDumpLines = 16;

void Swap16At(uint8_t* p) { std::swap(p[0], p[1]); }
void Swap32At(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// False (with the message) for a count the command cannot carry or the array not hold.
bool CountFits(const char* routine, int count, std::span<uint8_t> records) {
  // Example: count 4 needs 64 bytes, so a 48-byte array refuses it even though 4 is within 255.
  if (count >= 0 && count <= kRecMaxCount && size_t(count) * kRecBytes <= records.size()) return true;
  ErrMsg(std::string(routine) + " - Count out of range: " + std::to_string(count));
  return false;
}

void Params(int module, int channel, int write, int selector, int count) {
  // Byte 2 carries the channel index from ChanIndex128, byte 3 the direction (0 read, 1 write),
  // byte 4 the selector and byte 5 the count.
  DprWr8(2, ChanIndex128(module, channel));
  DprWr8(3, write);
  DprWr8(4, selector);
  DprWr8(5, count);
}

void ShowMailbox() {
  ClrScr();
  DprDump(0, kDumpLines);
  PressAnyKey();
}

}  // namespace

void SwapRecords(std::span<uint8_t> records, int count) {
  // A negative count becomes 0, and only whole records are swapped: count 5 on a 70-byte array
  // swaps 4 records.
  const size_t whole = std::min(size_t(std::max(count, 0)), records.size() / kRecBytes);
  for (size_t r = 0; r < whole; ++r) {
    uint8_t* p = records.data() + r * kRecBytes;
    Swap16At(p + 0);
    Swap16At(p + 4);
    Swap16At(p + 6);
    Swap32At(p + 8);
    Swap16At(p + 12);
  }
}

void RdRecTable(int module, int channel, int selector, int count, std::span<uint8_t> records) {
  if (!CountFits("RdRecTable", count, records)) return;
  Params(module, channel, 0, selector, count);
  DprIssue(HostCmd::RecTable);
  ShowMailbox();
  WaitDprAck(kDprBudgetMs, 1);
  ShowMailbox();
  Pcie_RdBuf(kDprBulk, count * kRecBytes, records);
  SwapRecords(records, count);
  std::array<uint8_t, kMemPageBytes> page{};
  // Only the first 256 bytes reach the page; a shorter array leaves the rest of the page zero.
  std::copy_n(records.begin(), std::min(records.size(), page.size()), page.begin());
  MemPageShow(page, 1);
}

void WrRecTable(int module, int channel, int selector, int count, std::span<uint8_t> records) {
  if (!CountFits("WrRecTable", count, records)) return;
  Params(module, channel, 1, selector, count);
  // The swap has to come before the copy into the bulk area, because the mailbox holds the fields
  // big-endian.
  SwapRecords(records, count);
  Pcie_WrBuf(kDprBulk, count * kRecBytes, records);
  DprIssue(HostCmd::RecTable);
  WaitDprAck(kDprBudgetMs, 1);
}
