// The codec buffer menu of the codec modules ("Test Menu CodBuf", key "C" of the codec
// base board menu): module registers, the codec buffer viewer, the host transfer lists
// for record and play, and the address generator. It works on the module VSelMod
// selected last. (Tq27n_CodBufMenu itself is declared with the other module menus in
// tq27n_menus.h.)
#pragma once
#include <span>

#include "console/menu_kit.h"

// What a stay in the menu keeps between keys: the text of the last register read.
struct CodBufMenuState;
std::span<const MenuKey<CodBufMenuState>> CodBufMenuKeys();
