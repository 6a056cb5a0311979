// The storage board's main test menu (L4m_MainTestMenu, host_storage_menus.h): its set-up
// of both modules' stream cores, the SAS link-rate texts it shows, and its key table.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// "Disable Q4M Irq, Init PMA & UDP stack...": the storage retimers (diskCode from
// IniVE410), both modules' interrupt masks, the stream core 0x1300 of the host module as
// station 1 towards 2 and of the storage module as station 2 towards 1 (stream 0), then
// the storage board's version.
void L4m_IniUdpPma(int hostSx, int storageSx, int& diskCode);
// "1.5 Gbps", "3.0 Gbps", "6.0 Gbps", " 12 Gbps" for SAS rate codes 8 to 11, "??? Gbps"
// for any other.
std::string L4mLinkRateText(int code);

// What one visit of the menu keeps, and its keys, for its tests.
struct L4mMainState;
std::span<const MenuKey<L4mMainState>> L4mMainMenuKeys();
