// Reading picture dump files: into picture memory and field-table entries, or one field
// into a byte array. A file is checked whole before anything is written from it.
#include <string>
#include <vector>

#include "access/host_buffer.h"
#include "buffers/settings.h"
#include "base/numtext.h"
#include "buffers/f3m_file.h"
#include "buffers/f3m_layout.h"
#include "console/msgline.h"
#include "platform/paths.h"

namespace {

// The only kinds GetF3m_Array accepts: one-field files in 8-byte or 64-byte units.
constexpr int kKind8 = 0x5A, kKind64 = 0x6A;

// One field block of a file as the reader will place it.
struct F3mBlock {
  size_t at;          // file offset of the entry
  // The element of the entries array that receives the block's 8 entry bytes.
  int e;              // entry element
  int64_t lc8;
  int64_t records;
  uint64_t address;   // burst address of record 0
};

// The file whole; false (and the report) when it is not there.
bool ReadFile(const char* routine, const std::string& name, std::vector<uint8_t>& file) {
  // A file that is missing or cannot be read is reported the same way.
  if (plat::FileExists(name) && plat::ReadBytes(name, file)) return true;
  ErrMsg(std::string(routine) + " - File not found " + name);
  return false;
}

// Offset just past a block. For example, a block at 0 with 2 records ends at 8 + 4096 = 4104.
uint64_t EndOfRecords(size_t at, int64_t records) { return at + kF3mEntryBytes + uint64_t(records) * kF3mRecordBytes; }

// The blocks of the file in the reading order, or the refusal's text.
std::string Plan(const std::vector<uint8_t>& file, const F3mLayout& layout, uint32_t base, int entryIndex,
                 size_t entryCount, std::vector<F3mBlock>& blocks) {
  // In the old linked layout, after block blocks / 2 - 1 (block 0 of 2, block 1 of 4), an unlinked
  // file is read again from offset 0. For 4 blocks, its two fields fill slots 0 and 2, then again
  // slots 1 and 3.
  const int rewindAt = !layout.dual && layout.linked ? layout.blocks / 2 - 1 : -1;
  size_t at = 0;
  uint64_t dualBase = base;
  int dualIndex = entryIndex;
  for (int m = 0; m < layout.blocks; ++m) {
    F3mBlock b{};
    b.at = at;
    // In dual channel, entries advance by 8 per block. Otherwise odd blocks take entryIndex + 8
    // with slow decode, and every block takes entryIndex without it.
    b.e = layout.dual ? dualIndex : entryIndex + (layout.slow ? 8 * (m & 1) : 0);
    if (b.e < 0 || size_t(b.e) + kF3mEntryBytes > entryCount)
      return "Entry index out of range: " + std::to_string(b.e) + " ";
    if (at + kF3mEntryBytes > file.size()) return "File too short ";
    const int kind = file[at];
    if (!F3mKindKnown(kind)) return "Bad file format ";
    // LC is high byte first. Bytes 0x01 0x20 give 288; with kind 0x6A that is 2304 8-byte units,
    // and (2304 + 255) / 256 gives 9 records.
    b.lc8 = (file[at + 4] * 256 + file[at + 5]) * (F3mKindExtended(kind) ? 8 : 1);
    b.records = F3mRecords(b.lc8);
    if (EndOfRecords(at, b.records) > file.size()) return "File too short ";
    b.address = layout.dual ? dualBase : base + uint64_t(layout.slots[size_t(m)]) * uint64_t(G.gCodAddInc);
    // Each record covers 16 bursts, so the last burst must stay within kHbufBursts.
    if (b.records > 0 && b.address + uint64_t(b.records) * kF3mRecordBursts > kHbufBursts)
      return "File larger than picture memory ";
    blocks.push_back(b);
    at = EndOfRecords(at, b.records);
    if (layout.dual) {
      dualBase += uint64_t(G.gCodAddInc);
      dualIndex += kF3mEntryBytes;
    }
    if (!layout.dual && !F3mKindLinked(kind) && m == rewindAt) at = 0;
  }
  return "";
}

// The records of a block to picture memory, 16 bursts each.
void WriteRecords(const std::vector<uint8_t>& file, const F3mBlock& b, bool lowFirst) {
  std::span<int32_t> words(G.gHbufWrBuf.Data(), G.gHbufWrBuf.Size());
  size_t at = b.at + kF3mEntryBytes;
  for (int64_t k = 0; k < b.records; ++k) {
    for (int w = 0; w < kF3mWordsPerRecord; ++w, at += 4) {
      uint32_t v = 0;
      // Earlier-format files have the least significant byte first in each 4-byte group. Other
      // files have it last: bytes 12 34 56 78 give 0x78563412 or 0x12345678 respectively.
      for (int i = 0; i < 4; ++i) v = v << 8 | file[at + size_t(lowFirst ? 3 - i : i)];
      words[size_t(w)] = int32_t(v);
    }
    WrHbuf(uint32_t(b.address + uint64_t(k) * kF3mRecordBursts), kF3mRecordBursts, words);
  }
}

}  // namespace

void GetF3m_Sub(const std::string& name, uint32_t& base, int& lc, int& entryIndex, int parity,
                std::span<int32_t> entries) {
  std::vector<uint8_t> file;
  if (!ReadFile("GetF3m_Sub", name, file)) return;
  const F3mLayout layout = F3mReaderLayout();
  std::vector<F3mBlock> blocks;
  // All blocks are checked before any write, so a refused file leaves picture memory and the
  // entries unchanged.
  if (const std::string refusal = Plan(file, layout, base, entryIndex, entries.size(), blocks); !refusal.empty()) {
    ErrMsg("GetF3m_Sub - " + refusal + name);
    return;
  }
  for (const F3mBlock& b : blocks) {
    const int kind = file[b.at];
    for (int k = 0; k < kF3mEntryBytes; ++k) entries[size_t(b.e + k)] = file[b.at + size_t(k)];
    // The LC is stored in the running units. With G.gCodExtLC at 1, an LC8 of 2304 becomes 288
    // 64-byte units.
    const int64_t units = G.gCodExtLC == 1 ? b.lc8 >> 3 : b.lc8;
    entries[size_t(b.e + 4)] = int32_t(units / 256);
    entries[size_t(b.e + 5)] = int32_t(units % 256);
    entries[size_t(b.e)] = 0;
    WriteRecords(file, b, F3mKindEarlier(kind));
    // Only dual channel reports lc, and the last block's value is the one kept.
    if (layout.dual) lc = int(b.lc8);
  }
  // A parity of -1 leaves byte 3 as read. There is always at least one block here.
  if (!layout.slow && parity != -1) entries[size_t(blocks.back().e + 3)] = parity;
  base += uint32_t(layout.blocks * G.gCodAddInc);
  // entryIndex moves 8 per block in dual channel, 16 with slow decode, and 8 otherwise.
  entryIndex += layout.dual ? layout.blocks * kF3mEntryBytes : layout.slow ? 16 : 8;
}

void GetF3m_Array(const std::string& name, std::span<int32_t> bytes, int& lc, int& records, int& count) {
  std::vector<uint8_t> file;
  if (!ReadFile("GetF3m_Array", name, file)) return;
  auto refuse = [&](const char* why) {
    ErrMsg(std::string("GetF3m_Array - ") + why + name);
    lc = 0;
  };
  if (file.size() < size_t(kF3mEntryBytes)) return refuse("File too short ");
  // The entry goes into G.gFldTbl2 before the kind check, so even a refused file of 8 bytes or
  // more leaves its first 8 bytes there.
  for (int k = 0; k < kF3mEntryBytes; ++k) G.gFldTbl2(k) = file[size_t(k)];
  const int kind = file[0];
  if (kind != kKind8 && kind != kKind64) return refuse("Bad file format ");
  const int64_t lc8 = (file[4] * 256 + file[5]) * (kind == kKind64 ? 8 : 1);
  const int64_t r = F3mRecords(lc8);
  const uint64_t expected = EndOfRecords(0, r);
  if (file.size() < expected) return refuse("File too short ");
  if (uint64_t(r) * kF3mRecordBytes > bytes.size()) return refuse("File larger than the array ");
  // Extra bytes past the expected length are only shown, for up to 2000, and the read goes on.
  if (file.size() != expected) {
    plat::KeyCode key;
    MsgLineWait(24, 12, 15,
                "GetF3m_Array ErSize " + std::to_string(file.size()) + "  (Exp:" + StrS(int32_t(expected)) + ")",
                key, 2000);
  }
  // Whole records are copied, which can be more than count bytes.
  for (uint64_t i = 0; i < uint64_t(r) * kF3mRecordBytes; ++i) bytes[i] = file[kF3mEntryBytes + i];
  lc = int(lc8);
  records = int(r);
  // count is the field length in bytes. An LC8 of 2304 gives 18432.
  count = int(lc8 * 8);
}
