// The test menu of the codec modules' PICs (TQ27N) and the send-to-all that the codec
// run-mode control uses.
#pragma once
#include <span>

#include "console/menu_kit.h"
#include <string>

// The menu until "Q" or Esc: power steps, FPGA run and reset, core voltage, restart into
// the bootloader and back, flashing, verifying and reading the firmware from a HEX file,
// versions and the voltage monitor, on the selected module or (after F9) on every
// present module. It starts in the firmware's source folder "M:\FOLBERN OWB UC\TQ27N\PIC
// \TQ27N.X\dist\default\production" (the program's folder when that is not there) with
// "TQ27N.X.production.hex"; the current folder stays where the menu leaves it.
void TQ27n_PicMenu();

// Sends the text to the PIC of every present module; the last module stays selected.
void TQ27n_PicSendAll(const std::string& text);

// The menu's key table, for its tests.
struct ModPicMenuState;
std::span<const MenuKey<ModPicMenuState>> ModPicMenuKeys();
