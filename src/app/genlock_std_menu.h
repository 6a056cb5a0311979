// The output-standard menu of the codec board's genlock ("N4M Base Glk") and a status
// panel of the reference the genlock detects.
#pragma once

// Shows the detected reference, the DAC and the output standard live, and sets the
// output standard, its one-line delay, UltraHD mode and SFP speed from single keys. Esc
// and "Q" copy the output standard into the shared settings and leave, but only while
// the block reports a valid standard; Enter sets the standard up and leaves.
void N4mGlk_StdMenu();
// Four lines from (row, column): "Glk Input...:", "PllLockHV...:", "OutLocked...:",
// "IntFlag.....:" (drawn in colour 15 when drawLabels is 1), each followed by its text
// of Glk_RdInStd in green when good and light red when not.
void Glk_DisInStat(int row, int col, int drawLabels);
