// The PIC menus and voltage monitors of the FPGA modules on the host board (TQ27Q, UART
// base 32 of the host board's register port) and on the storage board (TQ27L, base 40).
// They work on one PIC, read the firmware from its fixed source folder and leave the
// restart into the bootloader ("R") and back ("G") to the operator.
//
// The host board's menu and monitor set their UART up on entry (9600 baud); the storage
// board's rely on the set-up the storage board's status query made at detection (the
// monitor only clears the UART's error flags).
#pragma once
#include <span>

#include "console/menu_kit.h"

// The menus until "Q" or Esc.
void TQ27q_PicMenu();
void TQ27l_PicMenu();

// The voltage monitors until "Q" or Esc; the power-command base is the caller's, so a
// change with "E" stays.
void TQ27q_VoltMonitor(int& powerBase);
void TQ27l_VoltMonitor(int& powerBase);

// The key tables of the menu and the monitor (both boards'), for their tests.
struct HostPicMenuState;
std::span<const MenuKey<HostPicMenuState>> HostPicMenuKeys();
std::span<const MenuKey<HostPicMenuState>> HostPicMonitorKeys();
