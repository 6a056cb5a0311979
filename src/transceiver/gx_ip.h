// The transceiver IP cores of the codec modules.
#pragma once

// Full initialisation of the IP cores of the codec modules in the masks for the SDI
// speed 5 or 7 (any other speed is reported and nothing is done).
void N4m1719_GxIP_FullIni(int base, int mask, int mask2, int speed, int flag, int option);
