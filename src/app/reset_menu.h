// The reset menu, the unit reset with module power-down and boot-time measurement, and the
// module power switch.
#pragma once
#include <span>

#include "console/menu_kit.h"

void ResetMenu();
// detectN4m goes to the detection; endAfterReset 1 ends the program with every board held
// in reset.
void IsaResetWaitBoot(int detectN4m, int endAfterReset);
void SetModulePower(int on);

// Engineering tools that no menu offers.
// Module power, detection, module UART and transceiver resets, and reads and writes of a
// legacy port typed in hexadecimal; until "Q".
void DebugMenu();
// Detection with the modules booted and their transceivers set up, then the codec base
// board menu.
void N4mDirectMenu();
// Holds and releases the module controllers of the selected base board (gSelModPort) in
// turn, with their versions and the control register; "1" to "4" restart a module UART's
// transmitter; "Q" ends with the controllers running.
void N4mModResetTest();

// The key tables of the reset and debug menus, for their tests.
std::span<const MenuKey<>> ResetMenuKeys();
std::span<const MenuKey<>> DebugMenuKeys();
