// The production screens of the module ID EEPROMs (TQ27q_IdEeprMenu and
// TQ27n_IdEeprMenu, fpga_module_menus.h): what their keys reach, and the switch MAC
// address burn of the host board's screen.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// The MAC address of the host board's Ethernet switch of a serial number (90 to 8281):
// the prefix 02:9A:3E and the suffix 0xA0000 + serial number - 90, as six hexadecimal
// pairs joined by "-" ("02-9A-3E-0A-03-8E" for 1000).
std::string VscMacText(int serial);
// Writes that address into the switch (VSC_WrMacAdd); a serial number outside 90 to
// 8281 shows "TQ27m_BurnVscMacAdd Error - Invalid Serial Number: " and the number, and
// nothing is written.
void TQ27m_BurnVscMacAdd(int serial);

// The screens' key tables, for their tests.
struct TQ27qIdEeprState;
struct TQ27nIdEeprState;
std::span<const MenuKey<TQ27qIdEeprState>> TQ27qIdEeprMenuKeys();
std::span<const MenuKey<TQ27nIdEeprState>> TQ27nIdEeprMenuKeys();
