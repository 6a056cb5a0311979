// The active range of codec modules and channels that the codec menus work on.
#pragma once

// Mode 0 keeps the range detection found (gMod0 to gMod1) and derives the channel
// digits gRecc from the module count gNCodV; modes 1 to 3 set a fixed pair or group.
// Both follow the host board's channel order gQyMd (1: descending digits). Any other
// mode shows "SelModuleConf: Bad mode <mode>" (F9 or Ctrl-R goes on, F10 or F11 ends
// the program) and changes nothing. Without modules the channel digits are empty;
// gNCodVa is their count.
void SelModuleConf(int& mode);
