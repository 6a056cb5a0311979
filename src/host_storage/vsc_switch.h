// The VSC7420 Ethernet switches of the host board and the codec base boards: their
// reset lines.
#pragma once

// Pulses the reset line of a switch: target 1 the host board's, 2 and 3 the switch of
// codec base board 1 or 2; any other target shows "Invalid VSC Target supplied".
void ResetVsc7420(int target);
