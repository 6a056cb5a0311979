// The unit reset as the reset menu and its tests drive it: the reset byte that holds
// every board, the power-off of the codec modules' microcontrollers before a reset, and
// the bounded wait for a board to show its ID again afterwards.
#pragma once
#include <string>

inline constexpr int kUnitResetOn = 0xFF, kUnitResetOff = 0;
// The genlock board's ID port, and the boot reads: 5 ms apart, 201 for the genlock board
// (about a second) and 101 for the boards that come up after it.
inline constexpr int kGlkIdPort = 0x303;
inline constexpr int kBootReadGapMs = 5;
inline constexpr int kGlkBootReads = 201, kExtraBootReads = 101;

// 0xFF holds every board in reset, 0 releases them.
void SetUnitReset(int value);
// Forgets the codec-board mailbox's cached page and board selection.
void ClearNmmCaches();
// With generation-4 codec boards, the power-off command (run mode 0 with the programming
// flag, 0x21 three times) to the microcontrollers of module slots 0 to 3 through the
// common codec port.
void PowerOffModulePics();
// The genlock board's ID, also kept in gRevG.
int ReadGlkId();
// Reads an ID until it is not 0xFF, at most maxReads reads with a pause after each
// unsuccessful one; gives the last ID read and the whole milliseconds spent.
int WaitBootId(int (*read)(), int maxReads, int& ms);
// The line of one measured wait: label + " Boot (ID=" + two hex digits + "): " + the
// milliseconds in 4 places + " mS".
std::string BootTimeLine(const std::string& label, int id, int ms);
