// Bringing the codec modules into a video standard: the transceiver and video generator
// set-up of every present module.
#pragma once

// Transceiver set-up of all present modules for the standard word, then the video
// generator of each (direction, extra value, lines and pixels as the generator takes
// them); the module selection is restored at the end.
void IniG_All(int direction, int standardWord, int extra, int lines, int pixels);
