// Whole pictures between picture dump files, the host board's picture memory and the
// codec channels: restore (file -> picture memory -> field table -> playback), a played
// sequence of pictures, the grab of one recorded picture, and the D8-MIX input check.
//
// Two layouts, chosen by G.gQ3mTDCh: dual channel (not 0) with the extended record and
// play commands, or the old one with CodRec and CodPlay. A picture has two fields with
// slow decode (G.gSlowDecMode bit 0), else one.
#pragma once
#include <cstdint>
#include <string>

#include "platform/keys.h"

// Module number of RestorePicTbl that stands for every module of G.gMod0 to G.gMod1.
inline constexpr int kRestoreAllModules = 6;

// Reads the file into picture memory from base (not advanced) and its entries into
// G.gFldTbl2 from element 0 with the parity; lc gets its length (dual channel). Then
// writes the entries into the field table of the channel of the module, or of every
// module of the active range for module kRestoreAllModules.
void RestorePicTbl(const std::string& file, uint32_t base, int module, int channel, int& lc, int firstEntry,
                   int parity);
// Restores the file into every channel of the channel range (clipped to the module's
// channels) on one module or the modules of the range, and starts playback. Freeze mode
// 0 plays one freeze field, 1 and 2 two; 2 also sets the operating word's freeze flag.
void RestorePic(const std::string& file, int freeze, int parity, int firstModule, int lastModule, int firstChannel,
                int lastChannel);
// The effect menu's restore (dual channel only): the file on channel of module first AND
// 1, played on the first module and every second module after it up to the last.
void RestorePic2(const std::string& file, int freeze, int parity, int firstModule, int lastModule, int channel);
// Adds the file to the sequence played on one module (first = last; a range is refused
// and first is set to last). newSeq 1 starts a new sequence and is cleared; total gets
// the sequence's fields. A picture whose entries no longer fit the sequence table (64
// entries) is refused and the sequence plays on as it was.
void RestorePic_Seq(const std::string& file, int unused1, int unused2, int& firstModule, int lastModule, int channel,
                    int& newSeq, int& total);
// Records one picture at base on the first module of G.gRecc (played on the others);
// module and lc get that module and the length of the channel's first entry.
void GrabFrameRec1(uint32_t base, int channel, int& lc, int& module);
// Records the test picture from the input the key names ("L" A', "B" B, else A) on each
// module of the range and compares it with "D8-mix.f3m"; errors gets the failing
// modules. A lower-case key waits for a key at the end after a fault.
void ChkD8Mix(const plat::KeyCode& inputKey, int firstModule, int lastModule, int& errors);
