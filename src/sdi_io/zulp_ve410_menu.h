// The DS125VE410 retimers behind an SDI I/O board's PIC (a codec module's board, the
// host board's four-SFP port board, the WOV SFP interface board), reached over I2C
// through the PIC's debug bridge by selector, bus and address: the choice of one retimer
// (a VE410 unit), the channel set-up, and the debug log of its four channels. The menu
// itself, "ZULP VE410 Menu", is Zulp_VE410_Menu (zulp_menus.h).
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// The board types (BrdType) that carry VE410 retimers: "2S", "2U2S", "WOV", "Q4m4S".
inline constexpr int kBrdType2S = 0x04, kBrdType2U2S = 0x05, kBrdTypeWov = 0x40, kBrdTypeQ4m4S = 0x80;
bool CarriesVe410(int type);
// The selector of the WOV board.
inline constexpr int kSxWov = 0x14;

// Unit n of the board that the selector's path names, as the eye menu is handed it:
//   path 1 (host board): unit n AND 1; Sx = Sx AND 0xF0 OR 0x1001, bus 0, address 0x30
//     or 0x32, lanes 16 and 17 or 18 and 19, " DF Q4M_4S" and the port labels; ok 1
//   exactly 0x14 (WOV board): unit n AND 3; Sx kept, bus 2, address 0x30 + 2n, lanes
//     2n + 1 and 2n + 2, " DF WOV  " and the labels of port pair n; Info's bits 15-8
//     become the pair n + 1; ok 1
//   path 0 or 2 (codec module): module n AND 7; Sx = Sx AND 0xF2 OR n << 8, then
//     TQ27m_ChkSelx, whose ok is the answer; only with ok 1 bus 0, address 0x30, lanes
//     17 and 19, " DF N4M-" and the module's letter and port labels
//   any other selector: nothing changes, ok included.
void Zulp_VE410_SelUnit(int& Sx, int& n, int& bus, int& address, int& Lch0, int& Lch1, std::string& title, int& Info,
                        int& ok);

// Sets up one retimer channel (its register set selected first, 0xFF = 4 + channel):
// masked writes of the retiming mode (mode0 into register 0x08) and the output mode
// (mode1 into 0x1F) with the overrides that make them stick. The PIC must be in its
// debug mode.
void Zulp_VE410_IniCh(int Sx, int bus, int address, int channel, int mode0, int mode1);

// The debug log: the board information read, the debug mode entered, "Ve410_log.txt" in
// the program folder written anew, one line per poll of the four channels (registers
// 0x27, 0x28, 0x02, 0x03 with the elapsed milliseconds), the channels reset by the keys
// "1" to "4", "D" (channels 1 and 2) and "Z" (all), each request logged to file and
// screen first; Esc ends it, closes the file and leaves the debug mode. A log file that
// cannot be written is reported and nothing is polled.
void Zulp_VE410_Debug(int& Sx, int& bus, int& address, int& level);

// The menu's key table, for its tests.
struct Ve410MenuState;
std::span<const MenuKey<Ve410MenuState>> Ve410MenuKeys();
