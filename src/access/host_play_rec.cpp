/*
 * Fills the host mailbox for the codec play and record starts and for the transfer table, then
 * hands each to the host processor. Each start writes a shared head (PlayHead or RecHead, with a
 * form number 0, 1 or 2 at byte 3 that picks the layout), then its own fields after it, and ends
 * in Start. SetCodDir writes its entries first, then the dimensions and the command by hand. Mode
 * bytes read the settings at call time, so they follow the current gSlowDecMode and gNmmFwOpMode.
 */
#include "access/host_play_rec.h"

#include <string>

#include "access/channel_cmds.h"
#include "access/genlock_waits.h"
#include "access/host_buffer.h"
#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "console/msgline.h"

namespace {

constexpr int kStartCount = 10;  // genlock count after which a waiting start is rung
// The table's first entry starts at mailbox byte 4, after the column and row counts at bytes 2 and
// 3.
constexpr uint32_t kDirTable = 4;
constexpr int kDirEntryBytes = 5;
// Row and column counts go out in one byte each, so 255 is the largest either may be.
constexpr int kDirMaxDim = 255;

// Operating-mode flag of the mode byte; an operating mode without one is shown and
// taken as 0.
int OpModeFlag(const char* routine) {
  switch (G.gNmmFwOpMode) {
    case 1:
    case 3: return 1;
    case 0:
    case 4:
    case 8: return 0;
    default: {
      plat::KeyCode key;
      MsgLineWait(24, 12, 15, std::string(routine) + " - Unknown gNmmFwOpMode", key, 0);
      return 0;
    }
  }
}

int ModeByte(const char* routine, int loopMode) {
  // Example: gSlowDecMode 1, operating mode 3 and loopMode 0x45 give 0x80 | 0x40 | 0x05 = 0xC5;
  // loop mode bits above bit 5 are dropped.
  return (G.gSlowDecMode & 1) << 7 | OpModeFlag(routine) << 6 | (loopMode & 0x3F);
}

// Only the low bit of the field counts, inverted: field 0 gives 0x81, field 1 gives 0x80, and
// field 2 gives 0x81 again.
int SyncByte(int syncField) { return syncField >= 0 ? 0x80 | (~syncField & 1) : 0; }

// Code and pending mark, the genlock wait when asked for, then the doorbell.
void Start(uint8_t code, int waitField) {
  DprIssue(code);
  if (waitField >= 0) Glk_WaitVcntFld(waitField, kStartCount);
  WaitDprAck(kDprBudgetMs, 1);
}

// Bytes 2 to 7 of the play forms: source, form, module, byte 5, field count.
void PlayHead(int source, int form, int module, int byte5, int fieldCount) {
  DprWr8(2, source);
  DprWr8(3, form);
  DprWr8(4, module);
  DprWr8(5, byte5);
  // The field count goes as two little-endian bytes, so a count of 70000 arrives as 4464 (70000 -
  // 65536).
  DprWrLe(6, uint32_t(fieldCount), 2);
}

// Bytes 2 to 5 of the record forms: channel or module, form, field count.
void RecHead(int channel, int form, int fieldCount) {
  DprWr8(2, channel);
  DprWr8(3, form);
  DprWrLe(4, uint32_t(fieldCount), 2);
}

}  // namespace

void CodPlay(int source, int module, int fieldCount, uint32_t startAddress, int waitField, int loopMode) {
  PlayHead(source, 0, module, 0, fieldCount);
  DprWrLe(8, startAddress, 4);
  DprWr8(12, ModeByte("CodPlay", loopMode));
  Start(HostCmd::CodPlay, waitField);
}

void CodPlayEx(int source, int module, int fieldCount, uint32_t startAddress, int waitField, int loopMode,
               int playCount, int byte15, int byte16, int syncField) {
  PlayHead(source, 1, module, 0, fieldCount);
  DprWrLe(8, startAddress, 4);
  DprWr8(12, ModeByte("CodPlayEx", loopMode));
  DprWrLe(13, uint32_t(playCount), 2);
  DprWr8(15, byte15);
  DprWr8(16, byte16);
  DprWr8(17, SyncByte(syncField));
  Start(HostCmd::CodPlay, waitField);
}

void CodPlayEx2(int sourceModule, int sourceChannel, int sourceChannelStep, int module, int fieldCount,
                int opMode1, int opMode2, uint32_t startAddress, uint32_t addressStep, int waitField,
                int playCount, int byte20, int byte21, int syncField) {
  // This form carries a channel index in the source byte and the source channel step in byte 5,
  // which the other play forms leave 0.
  PlayHead(ChanIndex16(sourceModule, sourceChannel), 2, module, sourceChannelStep, fieldCount);
  DprWrLe(8, startAddress, 4);
  DprWrLe(12, addressStep, 4);
  DprWr8(16, opMode1);
  DprWr8(17, opMode2);
  DprWrLe(18, uint32_t(playCount), 2);
  DprWr8(20, byte20);
  DprWr8(21, byte21);
  DprWr8(22, SyncByte(syncField));
  Start(HostCmd::CodPlay, waitField);
}

void CodRec(int channel, int fieldCount, uint32_t startAddress, int waitField, int loopMode) {
  RecHead(channel, 0, fieldCount);
  DprWrLe(8, startAddress, 4);
  DprWr8(12, ModeByte("CodRec", loopMode));
  Start(HostCmd::CodRec, waitField);
}

void CodRecEx(int channel, int fieldCount, uint32_t startAddress, int waitField, int loopMode, int byte13) {
  RecHead(channel, 1, fieldCount);
  DprWrLe(8, startAddress, 4);
  DprWr8(12, ModeByte("CodRecEx", loopMode));
  DprWr8(13, byte13);
  Start(HostCmd::CodRec, waitField);
}

void CodRecEx2(int module, int fieldCount, int opMode1, int opMode2, uint32_t startAddress, uint32_t addressStep,
               int waitField, int byte20) {
  RecHead(module, 2, fieldCount);
  // Bytes 6 and 7 follow the two-byte field count at bytes 4 and 5, so they do not overlap it.
  DprWr8(6, opMode1);
  DprWr8(7, opMode2);
  DprWrLe(8, startAddress, 4);
  DprWrLe(12, addressStep, 4);
  DprWr8(20, byte20);
  Start(HostCmd::CodRec, waitField);
}

void SetCodDir(int rows, int columns, const BArr2<int32_t>& table) {
  const bool dimsFit = rows >= 0 && rows <= kDirMaxDim && columns >= 0 && columns <= kDirMaxDim;
  // The product is formed in 64 bits; out-of-range dimensions give -1, so DprBlockFits refuses
  // them with the same message as an oversized table.
  const int64_t bytes = dimsFit ? int64_t(rows) * columns * kDirEntryBytes : -1;
  if (!DprBlockFits("SetCodDir", kDirTable, bytes, std::to_string(rows) + " x " + std::to_string(columns))) return;
  uint32_t p = kDirTable;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      // Indices outside the table's bounds, on either axis, send a zero entry instead of reading
      // the array.
      const bool have = i >= table.Lo(1) && i <= table.Hi(1) && j >= table.Lo(2) && j <= table.Hi(2);
      const uint32_t e = have ? uint32_t(table(i, j)) : 0u;
      const uint32_t b3 = e >> 24;
      DprWr8(p, int(e));
      DprWr8(p + 1, int(e >> 8));
      DprWr8(p + 2, int(e >> 16));
      // The top byte is repacked: bits 7, 1 and 0 stay, bits 6-5 move to bits 3-2, bit 4 goes
      // alone into the fifth byte, and bits 3-2 are not sent. Example: 0x12345678 gives 78 56 34,
      // then 0x02 and 0x01.
      DprWr8(p + 3, int((b3 & 0x83) | ((b3 & 0x60) >> 3)));
      DprWr8(p + 4, int((b3 >> 4) & 1));
      p += kDirEntryBytes;
    }
  }
  // The dimensions are written only after every entry: columns go to byte 2 and rows to byte 3.
  DprWr8(3, rows);
  DprWr8(2, columns);
  // The pending mark and the command are set here directly instead of through Start, so this
  // command never waits on the genlock.
  DprWr8(kDprAck, kDprPending);
  DprWr8(kDprCmd, HostCmd::SetCodDir);
  WaitDprAck(kDprBudgetMs, 1);
}
