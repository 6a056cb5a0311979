// What the DIMM test screens share beyond their public routines.
#pragma once

// The tester's control byte, whose reads give the status byte.
inline constexpr int kDimmCalWaitReg = 0x1017;

// Reads the status byte up to bound + 1 times with no pause, until it reads expected:
// 1 when it did, 0 when the bound ran out.
int DimmCalWait(int expected, int bound, int Sx);
