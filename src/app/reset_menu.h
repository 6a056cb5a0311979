// The reset menu, the unit reset with module power-down and boot-time measurement, and the
// module power switch.
#pragma once

void ResetMenu();
// detectN4m goes to the detection; endAfterReset 1 ends the program with every board held
// in reset.
void IsaResetWaitBoot(int detectN4m, int endAfterReset);
void SetModulePower(int on);
