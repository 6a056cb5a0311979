// What the boards' PICs share on their serial lines: the escape byte that starts a
// bootloader or debug command, and how long a command or frame may stand unfinished
// before the receiver drops it and starts over.
#pragma once
#include <cstdint>

#include "sim/unit.h"

namespace sim {

inline constexpr uint8_t kEsc = 0x1B;
inline constexpr int64_t kPicStallNs = 100 * kMs;

}  // namespace sim
