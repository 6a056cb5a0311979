// The IP module menu (ShowIpModuleMenu, ip_menus.h): the IP blocks of one codec module
// (F1 to F6 pick it; module 1 at every entry): static addresses of its two stream cores,
// test streams of video, ancillary data and AES67 audio both ways, the multicast filters,
// PTP, an audio delay and a transmit time-stamp monitor, the codec IP stream commands
// (always to module 0) and the two auto tests. Registers are written through the codec
// tunnel on the selected module; the hash filter keys take the selector path 2.
#pragma once
#include <span>

#include "console/menu_kit.h"

// What one stay in the menu keeps: the module, the hash table, and the video and audio
// stream records of the IP stream commands (zero at entry), so that a stop key sends
// the last set-up with its enable byte cleared.
struct IpModuleMenuState;
std::span<const MenuKey<IpModuleMenuState>> IpModuleMenuKeys();
