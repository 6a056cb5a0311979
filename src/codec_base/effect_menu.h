// "Effect" (Tq27n_EffectMenu, tq27n_menus.h): the mix and wipe stage of the codec
// modules' input channels. Every key sets up the shown channel of the selected module
// (and, for the keys of every channel, all channels of all present modules) at the start
// of the next field.
#pragma once
#include <span>

#include "console/menu_kit.h"

// What one stay keeps: mix level, wipe position, effect flags, colour reference, the
// shown channel and the apply-to-all request.
struct EffectMenuState;
std::span<const MenuKey<EffectMenuState>> EffectMenuKeys();
