// Picture dump files (".f3m"): one compressed picture of a codec channel, one to four
// fields as they lie in the host board's picture memory, each preceded by its codec
// field-table entry. No header; field blocks follow one another:
//   entry   8 bytes: the kind byte, TC bytes 1-3, LC (2 bytes, high first), Fi, Sf
//   records R x 2048 bytes: the field's bursts in address order, R = (LC8 + 255) / 256
// LC8 is the length in 8-byte units: LC, or LC x 8 when the kind byte's high nibble is 6
// (64-byte units). The kind byte is 0x5A + 16 x extended + mode bits (bit 0 slow decode,
// bit 1 linked; 0x5A to 0x5D, 0x6A to 0x6D), or 0 for a file of the earlier format (8-byte
// units, every 4-byte group least significant byte first).
//
// A picture takes consecutive field slots of picture memory, slot n at burst base + n x
// G.gCodAddInc. How many blocks a picture has and which slot each fills follows the
// layout (dual channel when G.gQ3mTDCh is set, else the old one) and the operating mode:
//   dual channel: 1 block (slot 0), 2 with slow decode (slots 0, 1)
//   old:          not linked as dual; linked 2 blocks (0, 1), with slow decode 4 (0, 2, 1, 3)
// Field-table entries are kept in integer arrays of one element per byte (G.gFldTbl,
// G.gFldTbl2 or the caller's).
#pragma once
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kF3mEntryBytes = 8;
inline constexpr int kF3mRecordBytes = 2048;
inline constexpr int kF3mWordsPerRecord = kF3mRecordBytes / 4;
inline constexpr int kF3mRecordBursts = 16;

// Writes the picture at burst address base to the file (replacing it). With a module of
// 0 or more each entry comes from the codec channel's field table (channel 0 in the old
// layout), read into G.gFldTbl (the values kept beside it into G.gFldTbl2), and lc gets
// the LC of the last field; with a negative module each entry is built from lc and fi.
// The entry of a field stands at G.gFldTbl element entryIndex (dual channel; advanced by
// 8 a field) or 8 x (block AND 1) with slow decode, else 0 (old layout). Shows the
// entries and addresses, then waits for a key (old layout) and "Press any key".
void SaveF3m(const std::string& name, uint32_t base, int module, int channel, int& entryIndex, int& lc, int fi);

// Puts the file into picture memory from burst base and its entries, converted to the
// running units (byte 0 = 0, LC in G.gCodExtLC's units), into entries from entryIndex;
// base and entryIndex are advanced past the picture, so that calls place pictures one
// after another. lc (dual channel) gets the LC8 of the last field. A parity of 0 or 1
// goes into byte 3 of the last entry when slow decode is off. In the old layout a linked
// mode re-reads an unlinked file from its start to fill all the slots. A file that is
// short, holds an unknown kind byte or does not fit picture memory, or entries that do
// not fit the array, are refused with a message naming the file; nothing is written.
void GetF3m_Sub(const std::string& name, uint32_t& base, int& lc, int& entryIndex, int parity,
                std::span<int32_t> entries);

// Reads the first field of a one-field file (kind 0x5A or 0x6A) into bytes, one element
// per byte from element 0: lc = its LC8, records = R, count = LC8 x 8; the entry goes
// into G.gFldTbl2 elements 0 to 7. Another kind ("Bad file format"), a short file or one
// that does not fit the array is refused with lc = 0; a longer file is only reported.
void GetF3m_Array(const std::string& name, std::span<int32_t> bytes, int& lc, int& records, int& count);
