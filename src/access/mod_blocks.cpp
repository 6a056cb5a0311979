/*
 * Moves blocks of bytes between caller arrays and the module bus by way of the host mailbox. Each
 * public routine fixes a command code, target and width, then calls one of three shared path
 * pairs. ModBlkWrite and ModBlkRead handle a single range, TwoRangeWrite and TwoRangeRead handle a
 * value plus a range, and BarWrite and BarRead go through the window BAR. Every path checks the
 * count with BlockFits first and writes the request header. It then puts the data before Run or
 * gets the reply after it, since Run issues the command and waits for its acknowledgement.
 */
#include "access/mod_blocks.h"

#include <string>

#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "access/window.h"
#include "base/bytes.h"
#include "console/msgline.h"
#include "platform/keys.h"

namespace {

constexpr uint32_t kTarget = 2;
constexpr uint32_t kSubTarget = 3;
constexpr uint32_t kModBlkAddrAt = 4;
constexpr uint32_t kModBlkCountAt = 8;
constexpr uint32_t kModBlkDataAt = 10;
// Two-range form.
constexpr uint32_t kWidth1 = 8;
constexpr uint32_t kMode = 10;
constexpr uint32_t kAddr2 = 12;
constexpr uint32_t kCount2 = 16;
constexpr uint32_t kModBlkValueAt = 18;
constexpr int kTwoRange = 0x30;
constexpr int kModeBits = 0x83;
// The last byte that data may occupy: the host reset byte follows.
constexpr uint32_t kBulkLast = kDprHostReset - 1;
constexpr int kD3OD = 2;
constexpr int kBar32Target = 18;

// Whether n bytes from the offset stay inside the mailbox's bulk area; otherwise the
// routine's refusal is shown.
bool BlockFits(const char* routine, uint32_t first, int n) {
  // The 64-bit sum keeps a huge n from wrapping. With data at offset 10 and kBulkLast 0x7FFC, n
  // may be at most 32755, so 40000 is refused; n 0 passes and moves nothing.
  if (n >= 0 && int64_t(first) + n - 1 <= int64_t(kBulkLast)) return true;
  ErrMsg(std::string(routine) + " - Count out of range: " + std::to_string(n));
  return false;
}

template <class T>
void PutData(uint32_t off, int n, std::span<T> data) {
  // For a write, n bytes are sent whatever the array size; LowByteAt supplies byte i.
  for (int i = 0; i < n; ++i) DprWr8(off + uint32_t(i), LowByteAt(data, i));
}

template <class T>
void GetData(uint32_t off, int n, std::span<T> data) {
  // Copying stops at the end of the array, so reply bytes past it stay in the mailbox. Each byte
  // is zero-extended into T.
  for (int i = 0; i < n && i < int(data.size()); ++i) data[size_t(i)] = T(DprRd8(off + uint32_t(i)));
}

void ModBlkHeader(int target, int subTarget, uint32_t address, int n) {
  DprWr8(kTarget, target);
  DprWr8(kSubTarget, subTarget);
  DprWrLe(kModBlkAddrAt, address, 4);
  DprWrLe(kModBlkCountAt, uint32_t(n), 2);
}

void Run(uint8_t code) {
  DprIssue(code);
  WaitDprAck(kDprBudgetMs, 1);
}

template <class T>
void ModBlkWrite(const char* routine, uint8_t code, uint32_t address, int target, int subTarget, int n,
                 std::span<T> data) {
  if (!BlockFits(routine, kModBlkDataAt, n)) return;
  ModBlkHeader(target, subTarget, address, n);
  PutData(kModBlkDataAt, n, data);
  // Run issues the command only after the header and data are in the mailbox, then waits for the
  // acknowledgement.
  Run(code);
}

template <class T>
void ModBlkRead(const char* routine, uint8_t code, uint32_t address, int target, int subTarget, int n,
                std::span<T> data) {
  if (!BlockFits(routine, kModBlkDataAt, n)) return;
  ModBlkHeader(target, subTarget, address, n);
  Run(code);
  // The reply is read from the same data area, and only after Run has waited for the
  // acknowledgement.
  GetData(kModBlkDataAt, n, data);
}

// The request of the two-range form; false when refused. w is the first range's width.
bool TwoRangeHeader(const char* routine, uint32_t address1, int& mode, int32_t value, uint32_t address2, int n,
                    bool read, int& w) {
  // Because mode is a reference, this also changes the caller's variable; e.g. 0xFF becomes 0x83.
  mode &= kModeBits;
  // mode & 3 values of 0, 1, 2 and 3 give w of 1, 2, 4 and 8 bytes for the first range.
  w = 1 << (mode & 3);
  // The data start right after the w value bytes, so the room left for n shrinks as w grows.
  if (!BlockFits(routine, kModBlkValueAt + uint32_t(w), n)) return false;
  // Example: a read with mode 0x82 writes 0x82 | 0x30 | 0x40 = 0xF2.
  DprWr8(kTarget, mode | kTwoRange | (read ? kModBlkRead : 0));
  DprWr8(kSubTarget, 0);
  DprWrLe(kModBlkAddrAt, address1, 4);
  DprWr8(kWidth1, w);
  DprWr8(kWidth1 + 1, 0);
  DprWr8(kMode, mode);
  DprWr8(kMode + 1, 0);
  DprWrLe(kAddr2, address2, 4);
  DprWrLe(kCount2, uint32_t(n), 2);
  DprWrLe(kModBlkValueAt, uint32_t(value), 4);
  // An eight-byte first range: the value's upper half is 0, not what the mailbox held.
  if (w == 8) DprWrLe(kModBlkValueAt + 4, 0, 4);
  return true;
}

bool BarAllowed() {
  if (G.gEnQ3M == kD3OD) return true;
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, "WrN_Bar not supported on this Board", key, 0);
  return false;
}

void TwoRangeWrite(const char* routine, uint32_t address1, int& mode, int32_t value, uint32_t address2, int n,
                   std::span<const int32_t> data) {
  int w = 0;
  if (!TwoRangeHeader(routine, address1, mode, value, address2, n, false, w)) return;
  // The data are written after the value, so for w below 4 they replace its upper bytes where the
  // two overlap; e.g. with w 1 the data start at 19.
  PutData(kModBlkValueAt + uint32_t(w), n, data);
  Run(HostCmd::ModBlk);
}

void TwoRangeRead(const char* routine, uint32_t address1, int& mode, int32_t value, uint32_t address2, int n,
                  std::span<int32_t> data) {
  int w = 0;
  if (!TwoRangeHeader(routine, address1, mode, value, address2, n, true, w)) return;
  Run(HostCmd::ModBlk);
  GetData(kModBlkValueAt + uint32_t(w), n, data);
}

// The window-BAR commands; false when this host board has none.
bool BarWrite(uint32_t address, int subTarget, int& target, int n, std::span<const int32_t> data) {
  if (!BarAllowed()) return false;
  // This clears bit 6 and every bit above bit 7 in the caller's variable; e.g. 0x152 becomes 0x12.
  target &= ~kModBlkRead & 0xFF;
  ModBlkWrite("WrModBlkBar", HostCmd::ModBlkBar, address, target, subTarget, n, data);
  // This is true even when BlockFits refused the count; it is false only for a host board without
  // the BAR.
  return true;
}

bool BarRead(uint32_t address, int subTarget, int& target, int n, std::span<int32_t> data) {
  if (!BarAllowed()) return false;
  target |= kModBlkRead;
  ModBlkRead("RdModBlkBar", HostCmd::ModBlkBar, address, target, subTarget, n, data);
  return true;
}

void Bar32Write(uint32_t address, int subTarget, uint32_t value, bool bigEndian) {
  int32_t bytes[4];
  // Example: 0x11223344 goes out as 44 33 22 11, or as 11 22 33 44 when bigEndian is set.
  for (int i = 0; i < 4; ++i) bytes[i] = int32_t(value >> (8 * (bigEndian ? 3 - i : i)) & 0xFF);
  int target = kBar32Target;
  BarWrite(address, subTarget, target, 4, bytes);
}

void Bar32Read(uint32_t address, int subTarget, int32_t& value, bool bigEndian) {
  int32_t bytes[4] = {};
  int target = kBar32Target;
  // When the board has no BAR, value keeps what the caller had.
  if (!BarRead(address, subTarget, target, 4, bytes)) return;
  uint32_t v = 0;
  // The bytes are reassembled in the same order Bar32Write uses for the same bigEndian setting.
  for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[i] & 0xFF) << (8 * (bigEndian ? 3 - i : i));
  value = int32_t(v);
}

}  // namespace

void WrModBlk(uint32_t address, int target, int n, std::span<const int32_t> data) {
  // The target goes out as the caller gives it, with sub-target 0; the T variants take byte arrays
  // instead of int arrays.
  ModBlkWrite("WrModBlk", HostCmd::ModBlk, address, target, 0, n, data);
}

void WrModBlkT(uint32_t address, int target, int n, std::span<const uint8_t> data) {
  ModBlkWrite("WrModBlkT", HostCmd::ModBlk, address, target, 0, n, data);
}

void RdModBlk(uint32_t address, int target, int n, std::span<int32_t> data) {
  ModBlkRead("RdModBlk", HostCmd::ModBlk, address, target, 0, n, data);
}

void RdModBlkT(uint32_t address, int target, int n, std::span<uint8_t> data) {
  ModBlkRead("RdModBlkT", HostCmd::ModBlk, address, target, 0, n, data);
}

void WrModBlk8(uint32_t address, int module, int n, std::span<const int32_t> data) {
  // Example: module 1 at width 2 gives target 128 + 16 + 2 = 146, and the matching read adds 0x40
  // to give 210.
  ModBlkWrite("WrModBlk8", HostCmd::ModBlk, address, ModBlkTarget(module, 0), 0, n, data);
}

void WrModBlk16(uint32_t address, int module, int n, std::span<const int32_t> data) {
  ModBlkWrite("WrModBlk16", HostCmd::ModBlk, address, ModBlkTarget(module, 1), 0, n, data);
}

void WrModBlk32(uint32_t address, int module, int n, std::span<const int32_t> data) {
  ModBlkWrite("WrModBlk32", HostCmd::ModBlk, address, ModBlkTarget(module, 2), 0, n, data);
}

void RdModBlk8(uint32_t address, int module, int n, std::span<int32_t> data) {
  ModBlkRead("RdModBlk8", HostCmd::ModBlk, address, ModBlkTarget(module, 0) | kModBlkRead, 0, n, data);
}

void RdModBlk16(uint32_t address, int module, int n, std::span<int32_t> data) {
  ModBlkRead("RdModBlk16", HostCmd::ModBlk, address, ModBlkTarget(module, 1) | kModBlkRead, 0, n, data);
}

void RdModBlk32(uint32_t address, int module, int n, std::span<int32_t> data) {
  ModBlkRead("RdModBlk32", HostCmd::ModBlk, address, ModBlkTarget(module, 2) | kModBlkRead, 0, n, data);
}

void WrModBlk2A(uint32_t address1, int& mode, int32_t value, uint32_t address2, int n,
                std::span<const int32_t> data) {
  TwoRangeWrite("WrModBlk2A", address1, mode, value, address2, n, data);
}

void RdModBlk2A(uint32_t address1, int& mode, int32_t value, uint32_t address2, int n, std::span<int32_t> data) {
  TwoRangeRead("RdModBlk2A", address1, mode, value, address2, n, data);
}

void WrModBlk2A8(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<const int32_t> data) {
  int mode = 0;
  TwoRangeWrite("WrModBlk2A8", address1, mode, value, address2, n, data);
}

void RdModBlk2A8(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<int32_t> data) {
  int mode = 0;
  TwoRangeRead("RdModBlk2A8", address1, mode, value, address2, n, data);
}

void WrModBlk2A8M1(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<const int32_t> data) {
  int mode = 0x80;
  TwoRangeWrite("WrModBlk2A8M1", address1, mode, value, address2, n, data);
}

void RdModBlk2A8M1(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<int32_t> data) {
  int mode = 0x80;
  TwoRangeRead("RdModBlk2A8M1", address1, mode, value, address2, n, data);
}

void WrModBlk2A32(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<const int32_t> data) {
  int mode = 2;
  TwoRangeWrite("WrModBlk2A32", address1, mode, value, address2, n, data);
}

void RdModBlk2A32(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<int32_t> data) {
  int mode = 2;
  TwoRangeRead("RdModBlk2A32", address1, mode, value, address2, n, data);
}

void WrModBlk2A32M1(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<const int32_t> data) {
  int mode = 0x82;
  TwoRangeWrite("WrModBlk2A32M1", address1, mode, value, address2, n, data);
}

void RdModBlk2A32M1(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<int32_t> data) {
  int mode = 0x82;
  TwoRangeRead("RdModBlk2A32M1", address1, mode, value, address2, n, data);
}

void WrModBlkBar(uint32_t address, int subTarget, int& target, int n, std::span<const int32_t> data) {
  BarWrite(address, subTarget, target, n, data);
}

void RdModBlkBar(uint32_t address, int subTarget, int& target, int n, std::span<int32_t> data) {
  BarRead(address, subTarget, target, n, data);
}

void WrModBar32(uint32_t address, int subTarget, int32_t value) {
  Bar32Write(address, subTarget, uint32_t(value), false);
}

void WrModBar32B(uint32_t address, int subTarget, int32_t value) {
  Bar32Write(address, subTarget, uint32_t(value), true);
}

void RdModBar32(uint32_t address, int subTarget, int32_t& value) { Bar32Read(address, subTarget, value, false); }

void RdModBar32B(uint32_t address, int subTarget, int32_t& value) { Bar32Read(address, subTarget, value, true); }
