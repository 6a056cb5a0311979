// The host board as the detection and the boot name it.
#pragma once

// gEnQ3M of a Q4M host board.
inline constexpr int kQ4mType = 3;
// The selector of the host board's FPGA module, through the host mailbox.
inline constexpr int kHostSx = 1;
