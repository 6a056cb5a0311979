// The two engineering screens of a link path through a DS125VE410 four-channel retimer:
// the retimer status and eye screen of the host-to-storage link, whose retimer sits on
// an I2C bus of the FPGA module the selector names, and the SFP eye and PMA edit menu of
// an SDI I/O board's SFP path, whose retimer sits behind the board's PIC. Both show the
// retimer channels' status and the PMA values of two FPGA lanes in the graphics console,
// draw the retimer's eye-opening maps and the lanes' eyes, and edit retimer and lanes.
//
// Retimer registers: 0xFF selects a channel's set (channel + 4); every write to a
// channel selects it first. Writes are masked: (register, mask, value).
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"
#include "pic/eom_map.h"

// ---- The retimer eye over the module I2C ----

// The eye-opening map of retimer channel 0 to 3 read over the module's I2C (masked
// writes with TQ27m_I2cRmw, the reads of register 0x25 with TQ27m_I2cWrRd); range 0 to
// 3, 4 automatic; n counts per read.
void VE410_RdEom(int Sx, int bus, int address, int channel, int range, int value2A, int n, EomMap& map);
// The map's plot as DrawEomMap draws it without kept classes, in four classes: black for
// no count, yellow below 8, light red below 64, grey from 64 on.
void VE410_DrawEye(int p, int shift, const EomMap& map);
int Ve410EyeClass(int count);
// The map as "EOM.txt" holds one, in "EOM410.txt" of the current folder.
void VE410_SaveEom(const EomMap& map);

// ---- The retimer status and eye screen ----

// Runs until Q or Esc, then the text console again. Sx's low two bits choose the title
// (1 the host board's retimer, 3 the storage board's; another value is reported and the
// screen opens untitled). lane A and lane B: the module's transceiver lanes facing it.
void VE410_DisStatus(int Sx, int bus, int address, int laneA, int laneB);
struct Ve410Screen;
std::span<const MenuKey<Ve410Screen>> Ve410StatusKeys();

// ---- The SFP and retimer eye and PMA edit menu ----

// Runs until Tab (ret 1, the graphics screen stays), F1 to F8 (ret -1 to -8) or Q and
// Esc (ret 0, the text console again); ret 0 on entry opens the graphics screen, so a
// caller that walks boards and modules by the return code opens it once a series. The
// board's PIC stays in its debug mode while the menu runs and leaves it on every return.
// infoSel: the LinkErrKind of the link counters and of the DFE line.
void Zulp_SfpEyeMenu(int& Sx, int& bus, int& address, int& Lch0, int& Lch1, std::string& boardText, int& infoSel,
                     int& ret);
struct SfpEyeState;
std::span<const MenuKey<SfpEyeState>> SfpEyeMenuKeys();
