// The audio board's test menu. Mode 0 is the interactive menu; mode 1 the auto test, which
// returns when the peaks pass and otherwise sets mode to 0 and goes on as the menu.
#pragma once

void ShowAudioTestMenu(int& mode);
