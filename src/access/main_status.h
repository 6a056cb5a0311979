// The status block at the top of the main menu and the name the host board publishes at
// the top of its DPRAM.
#pragma once
#include <string>

// Rows 1 to 13 of a screen the caller has just cleared: video standard and genlock,
// codec modules, revisions, storage board, beep state, the firmware and configuration
// names, and eight DPRAM dump lines from dumpOffset, framed by two stacked boxes.
void DisMainStatus(int dumpOffset);

// The 19 name bytes at DPRAM 0x7F04 when the marker 0x12345678 stands at 0x7F00 (low
// byte first), else 18 blanks.
void RdQmmCurName(std::string& name);
