// "Audio Menu" (Tq27n_AudioMenu, tq27n_menus.h): the audio embedder and disembedder
// registers of the codec modules, the record delay and phase of the base boards, the
// audio PLL phase and the monitor-output menu.
#pragma once
#include <span>

#include "console/menu_kit.h"

// What one stay keeps: the module selected at entry, the record delay, the phase-in flag
// and whether the delay goes out before the next draw.
struct AudioMenuState;
std::span<const MenuKey<AudioMenuState>> AudioMenuKeys();
