// The soak tests of the reset menu: each powers, resets and re-detects the boards pass
// after pass and stops where a board did not come back as before.
#pragma once

void LoopPowerBoot();
void LoopPowerBootDwl();
// stopMode 1 to 3 goes to the video status monitor.
void LoopN4mBootStat(int stopMode);
void LoopSwPll(int stopMode);
void LoopN4mPicPower();
void LoopN4mBoot();
void LoopBootJ3m();
void LoopPowerGetConf();
