// The main menu's screen.
#pragma once

// Clears the screen, re-reads the code sub-folder file, then draws the status block with
// its DPRAM dump from dumpOffset, the key labels, the frame and the module range; the
// cursor is left at row 24, column 1 in colour 7.
void ShowMainMenu(int dumpOffset);
