// The main menu's loop tests of the host board window and its boot loop. Each runs until
// a key is pressed (the key is consumed), so that none can hang on absent hardware.
#pragma once

// Writes 0x55 and 0xAA to window bytes 0x10 and 0x11 over and over.
void DprWriteLoop();
// Writes the two bytes once, then reads them back over and over.
void DprReadLoop();
// After a confirmation, pulses the host processor's reset over and over with a pause of
// 25001 window reads; afterwards clears window byte 0 through the mailbox and checks the
// genlock and the hardware again (no boot).
void HostResetLoop();
// Boots the unit with the host boot tool over and over, showing the iteration; a key
// pressed at any time during a pass ends it after that pass, also one the boot took.
void BootLoop();
