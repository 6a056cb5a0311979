// The PLL adjust and video bus test menus of the generation-3 codec module, whose three
// FPGAs (G, M, E) pass video to each other over a fast bus: each has PLLs whose output
// phases can be stepped and a counter of bus errors, read back from its control register.
#pragma once
#include <string>

// The control registers of the three FPGAs, their error counter reset bits and the PLL
// step and extended standard registers.
inline constexpr int kN3mCtlG = 0x11C0, kN3mCtlM = 0x17C0, kN3mCtlE = 0x15C0;
inline constexpr int kN3mResetG = 0x08, kN3mResetM = 0x80, kN3mResetE = 0x80;
inline constexpr int kN3mPllG = 0x1013, kN3mPllM = 0x167C, kN3mPllE = 0x147C;
inline constexpr int kN3mStdExt = 0x1407;

// Writes the control values to modules first to last, once with the reset bits set and
// once with them clear, which clears the error counters.
void N3m_PllCtlSet(int first, int last, int ctlG, int ctlM, int ctlE);
// "Error G-M-E:" and, per module, " m:GG-MM-EE" (the three control registers as read).
void N3m_PllErrStat(int first, int last, std::string& text);
// The PLL phase stepping menu and the video bus test.
void N3m_PllAdjMenu();
void N3m_VbusTestMenu();
