// The main menu: the program's home screen and dispatcher. Entered once after start-up
// with the key typed during the start-up hint; the program ends through its quit key.
#pragma once
#include <span>

#include "console/menu_kit.h"
#include "platform/keys.h"

void MainMenu(const plat::KeyCode& pending);

// What the menu keeps between keys, and its key table, for its tests.
struct MainMenuState;
std::span<const MenuKey<MainMenuState>> MainMenuKeys();
