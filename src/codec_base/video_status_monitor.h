// The live video status monitor of the codec modules: the four input channels of every
// present module (video present, accumulated video and CRC errors, group and input
// delay; in the wide mode also overflows, byte count, buffer, features and time code),
// read again every 50 ms until a key ends it or an automatic mode decides.
#pragma once

#include <string>

#include "platform/keys.h"

// Modes of the monitor: all modules in two halves; four modules with the extra columns
// (ends by itself once 60 passes found every channel clean); automatic: ends once clean,
// else re-initialises the transceivers and starts the check again; automatic: ends once
// clean or at the first pass 60 that saw a channel without clean video.
inline constexpr int kVidMonCompact = 0, kVidMonWide = 1, kVidMonReinit = 2, kVidMonStopOnVideo = 3;

// Runs the monitor with the title on the first row (black on white). firstModule is the
// lowest module shown (0 to 4: Up and Down move it outside the compact mode); mode is one
// of the above, "M" switching between 0 and 1 (2 and 3); both are given back as the
// operator left them. retries counts the automatic modes' re-initialisations (or the
// failed check of mode 3) since the screen was last drawn. key is the upper-cased key
// that ended the monitor, empty when a mode ended it. The cursor is hidden while it runs.
void Tq27n_VidStatMon(const std::string& title, int& firstModule, int& mode, int& retries, plat::KeyCode& key);
