// One step of key-driven editing of an integer, for the audio screens that change a value
// while they keep refreshing.
#pragma once
#include <cstdint>

#include "platform/keys.h"

// Reads one key without waiting into key, upper-cased ("" and the value unchanged when
// none waits). Home: minimum; End: maximum; "I": asks " New value:" at column 1 of the
// prompt row, then blanks the prompt; PgUp + 10, "+" or "=" + 1, PgDn - 10, "-" - 1.
// Other keys leave the value for the caller to act on the key. The value is then held
// within minimum and maximum.
void EditValKeys(int32_t& value, int32_t minimum, int32_t maximum, int32_t promptRow, plat::KeyCode& key);
