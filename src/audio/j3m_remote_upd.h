// The audio board's remote update menu and the screens behind it: the version manager,
// the flash viewer and editor, the whole-flash operations and the PLL phase screen.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"

// The folder the menu works in: the image files of the board.
inline constexpr const char* kJ3mImageFolder = "M:\\FOLBERN OWB\\J3M\\JTAG_Programmer\\epcs_files";

// " Remote Update ": letters as typed. The image folder is made current at entry and
// before each download or verify; the folder current before is restored on Q, which
// also puts the board back into run mode 1. reload is set to 1 by the version manager
// after it loaded an FPGA image.
void ShowJ3mRemoteUpdMenu(int& reload);
struct J3mRemoteUpdState;
std::span<const MenuKey<J3mRemoteUpdState>> ShowJ3mRemoteUpdMenuKeys();

// "Adjust PLL Phase": C steps the channel (0 to 15), + and - step the phase of the
// channel's PLL (audio register 0x2A = channel + 8, bit 5 a step, bit 4 up); Q or Esc
// leaves.
void AdjJ3mPllPhase();

// What the board runs, the flash IDs, its six slots and its remote-update state, read
// afresh at every redraw. L chooses one of the four FPGA slots and loads it (through the
// bootloader when an application runs), pulses the board's reset and sets reload to 1;
// Q leaves; other keys redraw.
void ShowJ3mVersionMgr(int& reload);
struct J3mVersionMgrState;
std::span<const MenuKey<J3mVersionMgrState>> ShowJ3mVersionMgrKeys();
// The screen of a version block (cells 0 to 252, one byte each in the low byte).
void DrawJ3mVersionScreen(std::span<const int32_t> block);
inline constexpr int kJ3mRebootMs = 4000;
inline constexpr int kJ3mResetPulseMs = 50;
// The load address of FPGA slot P0 to P3.
inline constexpr int32_t kJ3mLoadAt[4] = {0x000000, 0x180020, 0x380020, 0x580020};

// " Dump EPCS Memory": 256 bytes of the flash from the address, as stored; moves of 16
// bytes to 64 KB, F1 to F6 the same offset in another slot, Home the slot's start, End
// the last rows, I a typed address, W one byte written (without an erase), E the 64 KB
// sector erased after "Y"; Q leaves. The address stays within 0 to 0x7FF000 at each
// redraw and keeps its last value.
void ShowEpcsDump(int& address);
struct EpcsDumpState;
std::span<const MenuKey<EpcsDumpState>> ShowEpcsDumpKeys();
