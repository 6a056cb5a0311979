// The storage test menu ("L4M Test Menu") and the storage board register menu ("L4M Menu
// ZLP"): the storage board's FPGA module alone over UDP (selector 3), with the storage
// side's start of the transfer engine and its 1 KB pattern fill and check of module
// memory (block b at 32-bit word address b x 256).
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"

// Retimers and disk support (IniVE410), the stream core 0x1300 as node 2 streaming to
// node 1, register 0x2000 set to 0 then 7, and the descriptors of transfer IDs 0 to 7
// (n1KB, n 4, N+ 1, buffers at ID x 0x10000 step 0x1000); verbose 1 prints what it does.
void L4m_IniUdpRcv(int Sx, int n1KB, int verbose);
// One block of the 1 KB pattern (mode, parameter, block index) written with UWrDDR at word
// address block1KB x 256; mode 2 is seeded with the parameter alone.
void L4m_FillDDR_1KB(int block1KB, int mode, int32_t parameter, int32_t index);
// The block read with URdDDR (swap 1: every word byte-reversed) and, in mode 3, compared
// with the pattern, or with the exclusive or of xorCount patterns of consecutive block
// indexes: errors = the words that differ; text = words 0, 1, 2, 3, 254, 255 read (8
// digits and a blank each), then "OK" or "Ner=" + errors in hexadecimal + "  Exp: " + the
// same words expected. Another mode: "ChkDDR_1KB mode not managed " + the mode, text and
// errors left as they are.
void L4m_ChkDDR_1KB(int block1KB, int mode, int32_t parameter, int32_t index, int xorCount, std::string& text,
                    int& errors, int swap);

// The menus' states and key tables, for their tests.
struct L4mTestMenuState;
std::span<const MenuKey<L4mTestMenuState>> L4mTestMenuKeys();
struct L4mZlpMenuState;
std::span<const MenuKey<L4mZlpMenuState>> L4mZlpMenuKeys();
