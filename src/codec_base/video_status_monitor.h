// The per-module video status monitor of the codec modules: shows the caller's status line
// on the bottom row and runs until a key or, by the stop mode, an error ends it. It gives
// back the number of transceiver re-initialisations it counted and the key that ended it.
#pragma once

#include <string>

#include "platform/keys.h"

void Tq27n_VidStatMon(const std::string& status, int& page, int stopMode, int& reinitCount,
                      plat::KeyCode& key);
