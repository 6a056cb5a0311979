// The timing check of the codec modules' audio units (embedder and de-embedder, "ZOVE").
#pragma once

// "Check ZOVE emb/des signal timing:": on every module of gMod0 to gMod1 (PLL reset at
// entry), each pass scans the sixteen data phase settings (register 0x1466 = setting + 16,
// + 32 in the 32-channel mode), shows which give good data, the good window and its
// centre, and follows the audio-input phase detector with its range since the last reset
// of the range. Left and Right step the audio PLL of every module (register 0x1463 = 4,
// 0), blank resets it, R resets the detector range, 1 toggles the 32-channel mode (on at
// entry when gZove_lnk_Mode is above 1), * writes a typed test value to 0x1464. Leaving:
// A writes each module's centre to 0x1465 and 0x1466; P writes the default phase 4; Q and
// Esc write 4 and then reset the PLL. Modules 0 to 7 each have a row (6 to 13).
void ChkZoveEmbDesTiming();
inline constexpr int kZovePassMs = 20;
