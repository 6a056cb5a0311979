// The memory page viewer: a 256-byte page in hexadecimal and as characters, walked page
// by page through a 64-bit address range with a cursor on a value of 1, 2, 4 or 8 bytes.
// The caller reads the page at the page address and calls MemPageView again after every
// key it used, so the display follows the memory live.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

constexpr int kMemPageBytes = 256;

// Owned by the caller and passed on every call, so a viewer can be left and resumed at
// the same page and cursor.
struct MemPageState {
  uint64_t pageAddr = 0;   // address of the first byte shown
  uint64_t cursor = 0;     // offset of the value within the page, 0 to 256 - width
  uint64_t endAddr = 0;    // the last page shown starts at endAddr - 256
  uint64_t startAddr = 0;  // the first page shown starts here
  uint32_t width = 1;      // value width in bytes: 1, 2, 4 or 8 (0 is taken as 1)
};

using MemPage = std::span<const uint8_t, kMemPageBytes>;

// Draws the page at the row, handles one key without waiting and shows the address and
// the value under the cursor on rows 24 and 25. Returns 0 when the key was used, else
// its numeric code (-1 when no key waited).
int MemPageView(int row, MemPage page, MemPageState& st, std::string_view hint);
// Draws the page without cursor and status lines, then waits for a key and returns it.
int MemPageShow(MemPage page, int row);

// 1 for a byte that shows as itself in the character column (above the blank), else 0.
int IsVisibleChar(int byte);
// Prints the text at (row, col) in the foreground colour, the background and the cursor
// left as they were; the foreground is 7 afterwards.
void PrintColorAt(int row, int col, int colour, std::string_view text);
