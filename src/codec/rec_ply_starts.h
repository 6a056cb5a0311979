// Record and play starts on the modules of the active range (G.gMod0 to G.gMod1): the
// direction each module runs in, bringing modules into the direction a test needs, and
// starting all of them at once. Without true dual channel (G.gQ3mTDCh 0) the starts are
// CodRec and CodPlay, with it CodRecEx2 and CodPlayEx2 carrying the operating-mode word.
#pragma once
#include <array>

// Per module 0 to 7: -1 outside the active range, 0 recording, 1 playing (bit 2 of byte
// 5 of the module's channel data area).
using ModDirs = std::array<int, 8>;
void RdModDirs(ModDirs& dirs);

// Starts record (one field at 0x1FC0000, at once) on every module of the record mask
// that plays, and play on every module of the play mask that records; a module in
// neither mask, or already running as wanted, is left alone. When any was started, row
// 24 shows their count and the directions before and after for 1 s (a key ends it).
void VcodPreIni(int recMask, int plyMask);

// Play (each module its own source) or record of one field at address 0 on every module
// of the active range, each at vertical count 10 of field 0; then 500 ms (a key ends it).
void CodPlayAllMod();
void CodRecAllMod();
