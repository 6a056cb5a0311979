// The picture dump file's block layout and kind byte, shared by its writer and readers.
#pragma once
#include <array>
#include <cstdint>

struct F3mLayout {
  bool dual = false;    // dual-channel layout (G.gQ3mTDCh)
  bool slow = false;    // slow decode (G.gSlowDecMode)
  bool linked = false;  // linked operating mode (old layout)
  int blocks = 1;
  std::array<int, 4> slots{};  // slot of each block
};

// The layout of the running settings. The writer takes modes 0, 2, 4, 5, 8 (dual) or 0,
// 1 (linked), 4 (old); the readers 0, 2, 4, 5, 7, 8 (dual) or 0, 1 and 3 (linked), 4, 8
// (old). Another mode shows "<routine> - Unknown gNmmFwOpMode" and awaits a key; the
// layout is then the unlinked one.
F3mLayout F3mWriterLayout();
F3mLayout F3mReaderLayout();

// Kind byte tests.
inline bool F3mKindKnown(int kind) {
  return kind == 0 || (kind >= 0x5A && kind <= 0x5D) || (kind >= 0x6A && kind <= 0x6D);
}
inline bool F3mKindExtended(int kind) { return (kind & 0xF0) == 0x60; }
inline bool F3mKindLinked(int kind) { return (kind & 0x0E) == 0x0C; }
inline bool F3mKindEarlier(int kind) { return kind == 0; }

// Records of a field of LC8 length units.
inline int64_t F3mRecords(int64_t lc8) { return lc8 > 0 ? (lc8 + 255) / 256 : 0; }
