// The memory of an FPGA module (TQ27m_RdDDR / TQ27m_WrDDR by selector), in 32-bit words:
// the 1 KB pattern fill and check of the transfer and disk tests, and the screens that
// show memory (and a word array of the program).
//
// A block is 1 KB, 256 words: block b is the words b x 256 to b x 256 + 255. The random
// patterns come from MT19937 seeded with a 32-bit seed: a word is four draws, each the
// output's top byte, the first in bits 31-24.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/keys.h"

inline constexpr int kModBlockWords = 256;

// One block of the pattern, the words as TQ27m_FillDDR_1KB writes them (the one
// builder of every 1 KB fill and check of the program, whatever memory it goes to).
void Pattern1KB(int mode, int32_t value, int32_t second, std::span<int32_t, kModBlockWords> block);
// Writes one block: mode 0 every word the value, 1 value + i, 2 random words seeded with
// the value, 3 random words seeded with value + second and then word 2 = second, word 3
// = value; any other mode zeros.
void TQ27m_FillDDR_1KB(int Sx, int block, int mode, int32_t value, int32_t second);
// Reads one block and, in mode 3 (the only one checked; any other mode shows
// "TQ27m_ChkDDR_1KB mode not managed <mode>" and leaves report and count), compares it
// with the XOR of what mode 3 of the fill writes with the second values second, second +
// 1, ..., second + passes - 1 (one pass for passes 0 or 1). count = the words that
// differ; report = words 0, 1, 2, 3, 254 and 255 read (8 hexadecimal digits and a blank
// each), then "OK", or "Ner=" + count in hexadecimal + "  Exp: " + the same six words
// expected.
void TQ27m_ChkDDR_1KB(int Sx, int block, int mode, int32_t value, int32_t second, int passes, std::string& report,
                      int& count);

// The 512-byte page viewer and editor: position in 128-byte units (left where the
// operator left it); the key that ended the screen (any key the screen does not use)
// comes back.
void TQ27m_DdrView(int Sx, const std::string& title, int& position, plat::KeyCode& key);
// The module memory viewer in 256-byte units, with fills and a save of kilobytes to a
// binary file (words low byte first); position below 0x4000000 - 1.
void TQ27m_DdrView2(int Sx, const std::string& title, int& position, plat::KeyCode& key);
// A viewer of a word array of the program, 128 entries a screen; entries past its end
// show as "........".
void TQ27m_ArrayView32(const std::string& title, std::span<const int32_t> array, plat::KeyCode& key);
