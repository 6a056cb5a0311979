/*
 * Builds the multicast hash filter of a stream core and loads it into the hardware.
 * McastCrcRegister runs the CRC-32 over a group's MAC address, and McastCrcByte takes one
 * complemented byte of the result. McastHash and Xcvr_McastHashCrc both turn checksum byte m into
 * word 8m + byte / 32 and bit byte AND 31. The first sets that bit in the caller's table; the
 * second returns the places and prints them. McastHashSave writes the table to a file and
 * TQ27m_WrHashTab loads it into the core word by word.
 */
#include "ip/mcast_hash.h"

#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int32_t kMcastIndexReg = 0x24, kMcastDataReg = 0x30;
constexpr int kMcastIndex0 = 128;
constexpr const char* kMcastHashFile = "hash.txt";

// The checksum register of a group's MAC address, before its complement: the reflected
// CRC-32 of IEEE 802.3 shifted in bit by bit, bit 0 of each byte first.
uint32_t McastCrcRegister(uint32_t group) {
  const uint8_t mac[6] = {0x01, 0x00, 0x5E, uint8_t(group >> 16 & 0x7F), uint8_t(group >> 8 & 0xFF),
                          uint8_t(group & 0xFF)};
  uint32_t reg = 0xFFFFFFFFu;
  for (uint8_t byte : mac)
    for (int bit = 0; bit < 8; ++bit) {
      // Bit 0 of the register is compared with the next input bit before the shift, and a
      // difference feeds the reflected polynomial back in.
      const uint32_t feedback = ((byte >> bit) ^ reg) & 1;
      reg >>= 1;
      if (feedback) reg ^= 0xEDB88320u;
    }
  return reg;
}

// Checksum byte m of a group: byte 0 the checksum's bits 31-24.
uint8_t McastCrcByte(uint32_t reg, int m) { return uint8_t(~reg >> (24 - 8 * m)); }

}  // namespace

void McastHash(std::string_view group, McastTable& table, int clear) {
  int32_t address = 0;
  IPdat_to_32(group, address, 0);
  if (clear == 1) table.fill(0);
  const uint32_t reg = McastCrcRegister(uint32_t(address));
  for (int m = 0; m < 4; ++m) {
    const uint8_t b = McastCrcByte(reg, m);
    // Example: checksum byte 0xA7 in sub-table m = 1 sets word 8 + 5 = 13, bit 7.
    table[size_t(8 * m + (b >> 5))] |= 1u << (b & 31);
  }
}

void Xcvr_McastHashCrc(const std::array<uint8_t, 4>& address, std::array<uint8_t, 4>& indexes,
                       std::array<uint32_t, 4>& masks) {
  const uint32_t group = uint32_t(address[0]) << 24 | uint32_t(address[1]) << 16 | uint32_t(address[2]) << 8 |
                         uint32_t(address[3]);
  const uint32_t reg = McastCrcRegister(group);
  std::string fcs;
  for (int m = 3; m >= 0; --m) fcs += HexByte(McastCrcByte(reg, m));
  plat::Screen& s = plat::Scr();
  s.PrintLine("CRC = " + Hex(reg, 8));
  s.PrintLine("FCS = " + fcs);
  for (int m = 0; m < 4; ++m) {
    const uint8_t b = McastCrcByte(reg, m);
    indexes[size_t(m)] = uint8_t(8 * m + (b >> 5));
    masks[size_t(m)] = 1u << (b & 31);
  }
}

void McastHashSave(const McastTable& table) {
  plat::ChDir(plat::ExePath());
  std::vector<std::string> lines;
  for (size_t i = 0; i < table.size(); ++i) {
    std::string line = StrZ(int32_t(i), 2);
    // Padding the two-digit index with blanks to 14 characters puts the hexadecimal word at column
    // 15.
    line.resize(14, ' ');
    lines.push_back(line + Hex(table[i], 8));
  }
  if (!plat::WriteLines(kMcastHashFile, lines)) ErrMsg(std::string("McastHashSave - Cannot write file: ") + kMcastHashFile);
}

void TQ27m_WrHashTab(int Sx, int base, int shift, const McastTable& table) {
  for (int i = 0; i < int(table.size()); ++i) {
    // Word 0 goes to index 128, or 0x8000 when shifted, and word 31 goes to index 159.
    const int32_t index = shift == 1 ? (kMcastIndex0 + i) << 8 : kMcastIndex0 + i;
    Tq27m_Wr32(Sx, base + kMcastIndexReg, index);
    Tq27m_Wr32(Sx, base + kMcastDataReg, int32_t(table[size_t(i)]));
  }
}
