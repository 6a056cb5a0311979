/*
 * Moves picture-memory bursts through the mailbox bulk area. Each public routine first checks with
 * HbufFits that the bursts fit between byte 256 and the reset byte, refusing before touching the
 * mailbox. Send then writes the count and burst address into the parameters and issues the command
 * with the checked 100 ms wait. RdHbuf copies the bulk area out after that wait, while WrHbuf
 * fills it before.
 */
#include "access/host_buffer.h"

#include <algorithm>
#include <string>

#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "console/msgline.h"

namespace {

constexpr uint32_t kHbufCount = 2;    // bytes 2-3
constexpr uint32_t kHbufAddress = 4;  // bytes 4-7

bool HbufFits(const char* routine, int count) {
  // Bytes = count × 32 words × 4: 253 bursts end at 256 + 32384 = 32640, below 0x7FFD; 254 would
  // reach 32768 and are refused.
  return DprBlockFits(routine, kDprBulk, int64_t(count) * kHbufUnitWords * 4, count);
}

// Most significant byte at the lowest mailbox address, as the bulk area holds picture memory.
void DprWrBe32(uint32_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) DprWr8(off + uint32_t(i), int(v >> (24 - 8 * i)));
}

uint32_t DprRdBe32(uint32_t off) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | DprRd8(off + uint32_t(i));
  return v;
}

void Send(uint8_t code, uint32_t address, int count) {
  // The parameters stay little-endian even though the bulk words are big-endian.
  DprWrLe(kHbufCount, uint32_t(count), 2);
  DprWrLe(kHbufAddress, address, 4);
  DprIssue(code);
  WaitDprAck(kDprBudgetMs, 1);
}

}  // namespace

bool DprBlockFits(const char* routine, int64_t offset, int64_t bytes, const std::string& count) {
  if (offset >= 0 && bytes >= 0 && offset + bytes <= int64_t(kDprBulkEnd)) return true;
  ErrMsg(std::string(routine) + " - Count out of range: " + count);
  return false;
}

bool DprBlockFits(const char* routine, int64_t offset, int64_t bytes, int64_t count) {
  // A negative count is refused like an oversized one: it would reach the host
  // processor as a huge number.
  return DprBlockFits(routine, offset, count < 0 ? -1 : bytes, std::to_string(count));
}

void RdHbuf(uint32_t address, int count, std::span<int32_t> words) {
  if (!HbufFits("RdHbuf", count)) return;
  Send(HostCmd::RdHbuf, address, count);
  // Cut to the span, so a short array simply loses the tail of the reply.
  const size_t n = std::min(size_t(count) * kHbufUnitWords, words.size());
  for (size_t k = 0; k < n; ++k) words[k] = int32_t(DprRdBe32(kDprBulk + 4 * uint32_t(k)));
}

void WrHbuf(uint32_t address, int count, std::span<const int32_t> words) {
  if (!HbufFits("WrHbuf", count)) return;
  const size_t n = size_t(count) * kHbufUnitWords;
  for (size_t k = 0; k < n; ++k)
    DprWrBe32(kDprBulk + 4 * uint32_t(k), k < words.size() ? uint32_t(words[k]) : 0u);
  Send(HostCmd::WrHbuf, address, count);
}

// The bulk area is not written here; only the command goes out.
void WrHbufDpr(uint32_t address, int count) {
  if (!HbufFits("WrHbufDpr", count)) return;
  Send(HostCmd::WrHbuf, address, count);
}
