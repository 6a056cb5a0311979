// The audio level meters: the 536 peaks of the host board's audio status (command
// 0x9A) on the 800 x 600 graphics screen (100 x 37 text), grouped as the sources are
// numbered: de-embedded inputs, host transfer channels, analogue and AES inputs, and the
// two MADI links; optionally each compared with the peak the test pattern of fill
// choice "6" gives.
#pragma once

// Check modes: nothing compared, the plain pattern, the pattern repeated (host channels
// 0 to 95 twice, as switch set-up "5" sends them).
inline constexpr int kMeterCheckNone = 0, kMeterCheckPlain = 1, kMeterCheckTwice = 2;

// The peak the pattern gives channel index u of its block, by check mode and block.
enum class MeterBlock { kDes, kHost, kAna, kAes, kMadi };
int ExpectedAudPeak(MeterBlock block, int u, int checkMode);

// open = 1 opens the screen and draws its frame first. Every call asks for the peaks and
// shows them in hexadecimal: in colour 14, or, with a check mode, 14 when a peak is the
// expected one and 12 when not; host channels from 4 x playGroups on (recorded, not
// played) in colour 6 and not compared. result = 1, or 0 when a compared host channel
// differs; no other block affects it.
void ShowAudLevelMeters(int open, int checkMode, int playGroups, int& result);
