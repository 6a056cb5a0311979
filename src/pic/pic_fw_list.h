// The firmware builds of the SDI I/O board PICs: HEX files in the "PIC" sub-folder of
// the program folder, each named after the BoardKey a board running that build reports
// (key + ".hex"), and the list file G.gPicListFin there, which names every known build.
//
// List file, one row a line: leading blanks removed; an empty line, or one that then
// begins with "'", is a comment. A first character other than "T" is the row's flag
// (">" marks the default build of its board configuration) and is removed with the
// blanks behind it; a row that begins with "T" has the flag " ". The next 17 characters
// are the key; the rest, without its blanks at both ends and without a "//" comment and
// the blanks before it, is the row's GP text. Characters 1 to 12 of a key name the board
// configuration, its last four the firmware version in hexadecimal.
//
// The rows live in G.gPicFwList (1, i) flag, (2, i) key, (3, i) GP, for i = 1 to
// G.gPicFwCount (at most 200).
#pragma once
#include <string>

inline constexpr int kPicFwRows = 200;

// Makes the program folder's "PIC" sub-folder current (found whatever the case of its
// name); it stays so. False, with the current folder unchanged, when there is none.
bool ChDirPicFolder();

// Makes the PIC folder current and loads the list. A missing list shows
// "Tulp_PIC_Version: \PIC\" + file + " File not found!" and leaves the list empty; a
// 201st row shows "Tulp_PIC_Version: too much line in " + file + " file!" and ends the
// reading.
void Tulp_PIC_Version();

// Screen "Check PIC Firmware code": every loaded row whose file is missing (" " + key +
// ".hex -> File not found!") and every HEX file of the PIC folder that no row names
// exactly, letter case counting (" " + name + ".hex -> File not used!"), in colour 14;
// with any such line it waits for a key.
void ChkPicFwFiles();

// The update decision for the board with key CurFin, from the loaded list (keys compare
// without regard to case, the flag must be ">" exactly):
//   Sta 0 no row of its configuration, 1 rows of it but not its key, 2 its key is listed
//   GP the GP of its row (Sta 2), else ""
//   NewFin the key of the chosen build of its configuration, "" when Sta is 0: UpdMode 1
//          the first ">" row, else (and without one) the highest version, the first
//          row of equal ones
//   Upd 1 flash it with NewFin, 0 not, -1 in UpdMode 0 when its own version is above
//       every listed one of its configuration (or none is listed)
void PicUpdDecide(int UpdMode, const std::string& CurFin, int& Sta, std::string& GP, int& Upd, std::string& NewFin);

// "Default        " (1), "Latest Released" (2), "Latest         " (any other).
std::string UpdModeName(int UpdMode);

// The firmware version of a key: its last four characters read as hexadecimal up to the
// first other character ("****" reads 0).
int FwVersionOf(const std::string& key);
