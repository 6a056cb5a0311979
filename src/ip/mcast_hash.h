// The multicast hash filter of a UDP/IP stream core: a table of 1024 bits, 32 words,
// through which received multicast frames pass. It is four sub-tables of 256 bits (sub-
// table m is words 8m to 8m + 7; its bit b is bit b AND 31 of word 8m + b / 32); a group
// passes when the four bits of its checksum bytes are set. The checksum is the IEEE 802.3
// CRC-32 of the group's MAC address (01:00:5E and the low 23 bits of the group), its
// byte m (byte 0 the most significant) choosing the bit of sub-table m. A table of all
// ones lets every group through, all zeros none.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// The table, word i at index i; the caller holds it.
using McastTable = std::array<uint32_t, 32>;

// Adds a dotted group to the table (clear 1: every word cleared first); other bits stay,
// so calls with clear 0 add further groups. A text IPdat_to_32 refuses shows its message
// and counts as 0.0.0.0, whose bits are set all the same.
void McastHash(std::string_view group, McastTable& table, int clear);

// The four table places of a group given as bytes, first octet first: word index 8m +
// (checksum byte m >> 5) in indexes[m] and the mask 1 << (checksum byte m AND 31) in
// masks[m]. Prints at the cursor "CRC = " and the checksum register before its
// complement, and "FCS = " and the checksum bytes in the order they are sent (3, 2, 1,
// 0), each as upper-case hexadecimal on a line of its own.
void Xcvr_McastHashCrc(const std::array<uint8_t, 4>& address, std::array<uint8_t, 4>& indexes,
                       std::array<uint32_t, 4>& masks);

// Writes the table as "hash.txt" in the program folder (made anew, one CR LF line a
// word: the index as two digits, blanks to column 15, the word as eight upper-case
// hexadecimal digits); the program folder stays the current folder. A file that cannot
// be written says so on the error line.
void McastHashSave(const McastTable& table);

// Loads the table into the core at base through the selector's road: for each word i
// the index 128 + i to + 0x24 (shift 1: shifted left by 8), then the word to + 0x30.
void TQ27m_WrHashTab(int Sx, int base, int shift, const McastTable& table);
