// Bringing the codec modules into a video standard: the transceiver set-up of every
// module of a mask and the video generator of the selected module, for a standard word
// (its low nibble the output standard code, video_std.h).
#pragma once

// Transceiver set-up of every present module of the mask (bit m = module m) for the
// standard: rate class, receive rate and bandwidth, calibration codes and the transmit
// and receive presets per lane position and SDI I/O board type, then the PMA presets of
// the module's own links; lanes that the module's transceiver type leaves to its IP
// cores are set up through them. Modules are skipped with a short notice while
// gEnGxRcfg is 0 or while their SFP test loop runs; an SDI I/O board type outside the
// preset table is reported and its module skipped. The module selection is restored.
void IniGx(int standardWord, int moduleMask);
// Video generator set-up of the module selected with VSelMod (module names its SDI I/O
// board link only): direction 0 towards the encoder, 1 from the decoder; extra negative
// for none, else the reference value; lines and pixels shift the frame start. A
// standard the generator has no timing for (codes other than 2 to 7) is reported on the
// error line twice (once per timing value) and the generator is set up with zero
// timing all the same.
void IniG(int module, int direction, int standardWord, int extra, int lines, int pixels);
// The module clock registers, IniGx on every module, then IniG on every present module;
// the module selection is restored at the end.
void IniG_All(int direction, int standardWord, int extra, int lines, int pixels);
