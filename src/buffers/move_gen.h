// The host board's move generator, which copies blocks of picture memory once per video
// field, and its pattern generator: their registers, the two test menus (TestMoveBlock
// and TestPatGen, declared with the other tests of the main menu in
// buffers/buffer_tests.h) and three helpers of the same group that no menu reaches.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"

// The register base of both generators in the host processor's space.
inline constexpr uint32_t kGenRegBase = 0;
// Move generator: source and destination (32 bits; bit 30 of a source flags the move),
// the count of a move (16 bits, written last) and the control / status word (16 bits).
inline constexpr uint32_t kMovSource = kGenRegBase + 0xC0;
inline constexpr uint32_t kMovDest = kGenRegBase + 0xC4;
inline constexpr uint32_t kMovCount = kGenRegBase + 0xC8;
inline constexpr uint32_t kMovControl = kGenRegBase + 0xCA;
inline constexpr uint32_t kMovFlag = 0x40000000;
// Pattern generator: standard and pattern selection, and the error status (bit 7 pvid,
// bit 6 vlock, bit 5 erpvid, bits 4-0 CRC errors).
inline constexpr uint32_t kPatSelect = kGenRegBase + 0x104;
inline constexpr uint32_t kPatStatus = kGenRegBase + 0x105;

// The key tables of the two menus.
std::span<const MenuKey<>> MoveBlockKeys();
std::span<const MenuKey<>> PatGenKeys();

// The acquisition dump: asks for the block number, starts the acquisition (host
// registers 0xFA, 0xFC), waits for a key, then reads 18 bytes of each of entries
// indexes (0xFE, 0xFC) into "Anac.tbl" in the current folder, one line of 2-digit
// hexadecimal bytes each.
inline constexpr int kAcqEntries = 4096;
void AcqDumpToFile(int entries = kAcqEntries);
// The label of a link rate code 0 to 4 (" 270" to "2970", "????" for others) with the
// input range: "/IN270-540" for input 0, "/IN270-1485" otherwise.
std::string RateLabel(int rate, int input);
// Reverses the order of the four longs in each group of four from index 0 on. The count
// is limited to the array's last index and rounded down to the last index of a whole
// group (4k + 3): groups up to that index are swapped (count 7 or 8 swaps two groups,
// count 3 to 6 one, below 3 none).
void SwapLongOrder(std::span<int32_t> longs, int count);
