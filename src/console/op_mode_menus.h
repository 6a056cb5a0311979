// The menus in which the operator picks the codec firmware operating mode. They change
// only G.gNmmFwOpMode (and G.gQ3mTDCh for generation 4); the caller then runs
// SetVar_NmmFwOpMode so that the derived variables follow.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The menu of the fitted codec generation (G.gEnN4M).
void SelFwOpModeMenu();
// Generation 4: modes 0, 2, 7; another key beeps and shows the menu again; Q or Esc
// leaves without change.
void N4m_SelFwOpModeMenu();
// Generation 3: one key; modes 0, 1, 2, 4, 5, 8 (and 3 in true dual channel); any
// other key leaves without change, with a beep unless it is Q or Esc.
void N3m_SelFwOpModeMenu();

// The key tables of both menus, for their tests.
std::span<const MenuKey<>> N4mOpModeMenuKeys();
std::span<const MenuKey<>> N3mOpModeMenuKeys();
