// The two transmit PLLs of an FPGA module's transceivers (reconfiguration channels 0x41
// and 0x42) and the lane rate settings. Speed 0 takes the first setting of each pair,
// any other speed the second.
#pragma once
#include <string>

// Reference clock of PLL A in MHz.
inline constexpr double kGxPllRefMhz = 161.1328125;

// PLL A: M, N and the three output dividers, then its calibration.
void TQ27m_SetPllCfg(int Sx, int speed);
// PLL B: words 0x102 and 0x109, then its calibration.
void TQ27m_SetPll2(int Sx, int speed);
// PLL A's settings and clocks: "M=.. N=.. C0=.. C1=.. C2=.. Clk1=... Clk2=... Clk3=..."
// with F = M × 161.1328125 / N and Clkn = F / Cn-1 in MHz (3 integer, 4 fraction digits).
void TQ27m_PllStr(int Sx, std::string& text);
// PLL B: "M=" and the low byte of word 0x109.
void TQ27m_Pll2Str(int Sx, std::string& text);

// The receive-side rate words of the lane, then a calibration of both sides.
void TQ27m_SetLaneRate(int Sx, int lane, int speed);
// A calibration of both sides of the lane.
void TQ27m_RecalLane(int Sx, int lane);
