// Record and play set-up of the codec channels: which modules record and which play
// (taken from the active module list G.gRecc by a menu key), the selection shown as
// masks, the channel op modes of the dual-channel commands and the operating-mode word
// of the extended record and play commands.
#pragma once
#include <string>

// Splits G.gRecc (S, of length L; h = L / 2 rounded to the even neighbour on a tie) by
// the key into a record and a play list of module digits:
//   "A", "P", "1": first digit / the rest;  "B": last digit / the rest;
//   "0": S / empty;  "2": S / S;
//   "3", "4": the first h digits / the digits from L down to h + 1, last digit first;
//   "5", "6": the other way round;  any other key leaves both lists as they were.
// Then the masks (bit d AND 31 for each digit d) and the modules (the first digit of
// the record list, the last of the play list; 0 for an empty list) are rebuilt.
void ParseRecPlyMods(const std::string& key, std::string& recList, std::string& plyList, int& recMod,
                     int& plyMod, int& recMask, int& plyMask);

// "R:" + the record mask and "  P:" + the play mask, 8 digits each with module 0 at the
// right; a module outside G.gMod0 to G.gMod1 shows "-".
std::string RecPlyMaskText(int recMask, int plyMask);
// Appends three blanks and RecPlyMaskText to the title (the caller keeps the longer
// text) and prints it on row 1 from the column in colour 10, padded or cut to 80 minus
// the column characters; then colour 7.
void ShowRecPlyStatus(std::string& title, int column, int recMask, int plyMask);

// With enable 1: asks for the channel op mode at the start of the row (an integer) and
// blanks the row the cursor stands on after the answer. Any other enable does nothing.
void AskChanOpMode(int row, int enable, int& mode);
// The channel op mode (-1 to 8) as a first channel and a link code, and an address
// selector (0 to 2) as start, step and limit addresses in the codec buffer. Values that
// the tables do not give keep the caller's.
void ChanOpModeParams(int selector, int mode, int& start, int& step, int& limit, int& firstCh, int& linkCode);

// The firmware sub-mode of the operating mode, and the operating-mode word: bit 0 the
// flag, bits 1-2 the value shifted left (both ORed in unmasked), bit 3 G.gCodExtLC,
// bit 5 set, bit 6 linked (mode 1 only), bit 7 G.gSlowDecMode. A mode outside 0, 1, 2,
// 4, 5, 7, 8 shows "GenN3MOpMode - Unknown N3mFwOpMode", waits for a key, and leaves
// the sub-mode alone.
void GenN3MOpMode(int fwMode, int flag, int value, int& subMode, int& word);
