// Programming the codec board's genlock block for an output standard: its phase and
// phase generator, the genlock mode, the copy of the output standard into the shared
// video settings, and the reference the block detects at its input.
#pragma once
#include <string>

// Ticks of 135 MHz.
inline constexpr int kGlkFrame50 = 2700000;     // a field or progressive frame at 50 Hz
inline constexpr int kGlkFrame5994 = 2252250;   // the same at 59.94 Hz
// The line period of a standard code 0 to 7; 0 for any other code.
int GlkLinePeriod(int code);

// With enable 1 the phase of a one-line delay: the line period of standard 0 to 7; for
// any other standard the warning "N4m_GenGlkPh_Minus1L Warning: OutStd = 0x...." on the
// error line, and phase keeps the caller's value. With enable 0 the phase is 0.
void N4m_GenGlkPh_Minus1L(int enable, int standard, int& phase);
// The phase generator for a line and an offset: frame = 2,700,000 ticks when flags bit 0
// is set, else 2,252,250, doubled when flags bit 2 is clear (callers pass the standard
// code as flags); value = line period × line + offset brought into 0 to frame - 1;
// written with the period (Glk_WrPhGen), which is returned.
void Glk_CalcPhase(int flags, int standard, int offset, int line, int& period);
// Writes row `mode` (0 to 11) of the genlock mode table to registers 3 and 0x12; any
// other mode shows "N4mGlk_GlkMode not valid " and the mode on row 24 until a key, and
// writes 0 to both.
void N4mGlk_GlkMode(int mode);
// Programs the block for an output standard: phase (one line with the delay), line
// interrupt 511, standard register 0x40, the output-standard word, the current DAC
// written back when the PLL holds H and V lock with a DAC inside 1001 to 2999, mode
// 0x33 (50 Hz) or 0x32, register 0x13 = 0, every interrupt flag reset.
void Glk_SetOutStd(int valid, int delay, int sfp, int word);
// The output standard read back into g50Hz, gn1125, gHdGl, gHdMd, gStd, gStdExt,
// gOutNewStd and bit 7 of gN4mStartFeat (the SFP speed).
void Glk_OutStdToGlobals();
// The detected reference as texts: its name ("No Signal  " without one), the H and V
// lock as two binary digits ("11" locked), the output lock as one, the interrupt flags
// as eight.
void Glk_RdInStd(std::string& name, std::string& pllLock, std::string& outLock, std::string& intFlags);
