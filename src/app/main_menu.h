// The main menu: the program's home screen and dispatcher. Entered once after start-up
// with the key typed during the start-up hint; the program ends through its quit key.
#pragma once

#include "platform/keys.h"

void MainMenu(const plat::KeyCode& pending);
