// "Menu Config N4mBase S3 GPO": the monitor-output selection word of the codec base
// boards' general-purpose outputs, built from a signal type, a direction, a module, a bit
// and a channel, and written to the common codec port after every key. The audio menu
// ("M") and the generation-3 codec debug menu open it.
#pragma once
#include <span>

#include "console/menu_kit.h"

// Returns on "Q" or Esc; the base boards keep the last word written.
void N4mBase_CfgGpoMenu();

// What one stay keeps: type, direction, module, bit, channel and the last word's text.
struct GpoMenuState;
std::span<const MenuKey<GpoMenuState>> GpoMenuKeys();
