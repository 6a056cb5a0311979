// Routines of the audio board tests that other parts of the program already call; each
// says so on the error line and returns as when the user leaves at once.
#include "audio/audio_test_menu.h"
#include "console/not_built_line.h"

void ShowAudioTestMenu(int&) { NotBuilt("ShowAudioTestMenu"); }
