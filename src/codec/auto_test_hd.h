// The HD auto test of the codec modules in pairs: a source module plays a test picture,
// its partner records it, and the recording is compared with a reference picture in
// picture memory, pass after pass.
#pragma once
#include <string>

// ask 1 offers the picture (MIX or PATHO), else PATHO; autoAll 1 starts the automatic
// test of all modules at once (key A), else the pair of the last module digit of
// G.gRecc. quit = 1 when left with Q, 0 when an automatic test ended by itself.
void AutoTestHd(int ask, int autoAll, const std::string& title, int& quit);
// The 8-bit variant with the plain record and play commands (no caller).
void AutoTestHd8(int ask, int autoAll, const std::string& title, int& quit);
