/*
 * Each key asks for a hexadecimal address, adds the menu's offset to it and makes one UDP access
 * there. Reads report through the caller's message string, while writes and the dump act directly.
 * Every function takes the offset by value except L4mRegOffset, which replaces the caller's copy.
 */
#include "host_storage/l4m_reg_keys.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "access/udp_access.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Upper bound on the registers L4mRegDump lists; a larger typed count is cut to this.
constexpr int kRegDumpMost = 16;

// The typed address is relative to the offset: offset 0x1000 plus typed 0x18 gives 0x1018, and the
// unsigned sum wraps modulo 2^32.
uint32_t RegAddress(uint32_t offset) { return offset + uint32_t(InputHexV("Address : ")); }

}  // namespace

void L4mRegWr8(uint32_t offset) {
  const uint32_t address = RegAddress(offset);
  // Only the low byte of the typed value goes out: typed 0x1234 writes 0x34.
  UWr8(address, InputHexV("Data    : ") & 0xFF);
}

void L4mRegWr32(uint32_t offset) {
  const uint32_t address = RegAddress(offset);
  UWr32(address, InputHexV("Data    : "));
}

void L4mRegWr64(uint32_t offset) {
  const uint32_t address = RegAddress(offset);
  UWr64(address, InputHex64V("Data    : "));
}

void L4mRegRd32(uint32_t offset, std::string& message) {
  const uint32_t address = RegAddress(offset);
  message = "Rd32 @ 0x" + Hex(address, 8) + "  0x" + Hex(uint32_t(URd32(address)), 8);
}

void L4mRegRd64(uint32_t offset, std::string& message) {
  const uint32_t address = RegAddress(offset);
  const uint64_t v = uint64_t(URd64(address));
  // The value is printed as two 8-digit halves, high half first, so it always shows as 16 hex
  // digits.
  message = "Rd64 @ 0x" + Hex(address, 8) + "  0x" + Hex(uint32_t(v >> 32), 8) + Hex(uint32_t(v), 8);
}

void L4mRegDump(uint32_t offset) {
  const uint32_t address = RegAddress(offset);
  // The count is typed in hex, so typed 0x20 is cut to 16. A zero or negative count lists nothing
  // but still waits for a key.
  const int count = std::min(InputHexV("Nb Registers to dump : "), int32_t(kRegDumpMost));
  ClrScr();
  for (int i = 0; i < count; ++i) {
    // Registers are 32-bit, so each entry steps 4 bytes: the third one listed is at address + 8.
    const uint32_t at = address + 4 * uint32_t(i);
    plat::Scr().PrintLine("Reg @" + Hex(at, 8) + " : " + Hex(uint32_t(URd32(at)), 8));
  }
  PressAnyKey();
}

void L4mRegOffset(uint32_t& offset) { offset = uint32_t(InputHexV("New Offset : ")); }
