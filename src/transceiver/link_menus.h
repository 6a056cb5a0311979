// The transceiver menus opened from the main menu. Each returns when the operator leaves it.
#pragma once

// The PMA adjust menu. Sx, preset and lane -1 keep the menu's current choice (a value
// used is set back to -1); releaseCodec 1 releases the codec boards on leaving when the
// selector's path is the PC's.
void TQ27m_PmaAdjMenu(int& Sx, int& preset, int& lane, int& releaseCodec);
// The host-to-codec link check screen.
void TQ27m_Chk_Q4mN4m_Lnk(int& mode);
