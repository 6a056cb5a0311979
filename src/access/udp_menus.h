// The interactive tools on the UDP command layer, for the processor system of an FPGA
// module reached through the host board (the peer gUdp_TargetIp names): single reads and
// writes at an offset of its address space with loops and a register dump, the check of
// non-aligned accesses, and the update menu.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"

// "Basic Accesses Menu": the accessed address is the offset (0xFF200000 when the menu
// opens; presets 0 to 7, "+"/"-" by 0x100) plus the typed address, which the menu keeps.
// An empty address or data entry cancels the operation; with the loop flag an access
// repeats until a key is pressed. Returns on Q or Esc.
void UBasicAccessMenu();

// Writes 32 random bytes from address, then patterns of 8 bytes at offsets 8 to 16 with
// 8-, 16- and 32-bit writes and at 8 and 12 with 64-bit writes, checking the area after
// each; ends with "All access Ok" or "Access Failed".
void UChkNonAligned(uint32_t address);

// Reads the 32-byte area in ten ways (64-bit at offsets 0 and 4, 32-bit at 0 to 3, 16-bit
// at 0 and 1, 8-bit at 0) and adds one error for each that differs from the reference
// (64 hexadecimal digits, the byte at offset 31 first). show = 1 also draws the
// reference and every read under it, then waits for a key.
void UChkNonAlignedShow(uint32_t address, const std::string& reference, int& errors, int show);

// The hexadecimal digits of count elements of width 8, 16, 32 or 64 bits (code 0 to 3)
// from address on, the element at the highest address first.
void URdWidthLine(uint32_t address, int width, int count, std::string& text);

// "Update Utils Menu": update packages with or without reboot, a single file to
// "data/app/qol/", reboot, version and the version wait. Returns on Q or Esc.
void UUpdateUtilsMenu();

// The key tables of both menus, for their tests.
struct UdpAccessState;
std::span<const MenuKey<UdpAccessState>> UBasicAccessMenuKeys();
std::span<const MenuKey<>> UUpdateUtilsMenuKeys();
