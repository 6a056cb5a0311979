// The full set-up of the codec modules' link lanes 17 and 19 and of the SDI I/O board
// channels that face them, and the older one-call set-up.
#pragma once
#include <string>

// Of the modules of the two lane masks (present ones only): the SFP pass-through off;
// at 12.5G (speed 7) the preset read from their ID EEPROMs into the set-up's own data
// base; the PLLs and lane rates, the PMA settings, the SDI I/O board channels with the
// link configuration byte (0x50 at 10G, 0x70 + preset at 12.5G), the DFE, and at 12.5G a
// calibration of the lanes. Any other speed: "N4m1719_GxIP_FullIni - Bad Speed_Tulp:
// <speed>" and nothing is written. Verbose goes to the PLL, DFE and calibration steps.
void N4m1719_GxIP_FullIni(int Sx, int mask17, int mask19, int speed, int preset, int verbose);

// The older set-up of the modules of the mask (0: the selector's own module) that have
// an SDI I/O board: PLLs and lane rates of rate set 0 or 1, channels 2 and 3 to the
// channel rate and 0 and 1 to rate 0, the uncompressed 10G loop streams with nocomp 1,
// and the DFE adapted with the tap count. Verbose clears the screen and shows the title,
// the PLLs and the taps, and waits for a key at the end.
void TQ27m_N4m1719_LinkIni(int Sx, int moduleMask, const std::string& title, int rateSet, int channelRate, int taps,
                           int nocomp, int verbose);
