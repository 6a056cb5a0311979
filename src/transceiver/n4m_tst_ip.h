// "ZULP N4M Test IP": the engineering menu of the codec modules' link lanes 17 and 19
// towards the SDI I/O boards: bring-ups at 10G or 12.5G from a stored preset or a ".gxc"
// file, calibrating and saving presets, logs and the data base, test streams, and the
// SFP status screen.
#pragma once
#include <span>

#include "console/menu_kit.h"

// Bring-up modes (IniMode): the menu, 10G, 12.5G from preset 1, 12.5G from preset 2.
inline constexpr int kTstIpMenu = -1, kTstIp10G = 1, kTstIp12G5Pr1 = 2, kTstIp12G5Pr2 = 3;

// The menu's lane masks become moduleMask for both lanes; moduleMask is given back as
// their union. With IniMode 1 to 3 the bring-up runs and the routine returns without
// drawing (modes 2 and 3 select the preset first); with -1 the menu runs until Q or Esc;
// any other mode is reported and opens the menu. IniMode is -1 afterwards. The working
// and swap data bases, the lane masks and the selected preset are kept for the whole run.
void Zulp_N4m_TstIP(int Sx, int& moduleMask, int& IniMode);

// The menu's state while it runs, and its key table.
struct TstIpState;
std::span<const MenuKey<TstIpState>> TstIpMenuKeys();
