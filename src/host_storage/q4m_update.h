// Updates of the gen-4 host board's Linux through the host mailbox: an update package
// (".tar.gz") is stored under "/tmp/" on the host and the script it carries is run;
// single shell lines; the removal of the application's version file; the reboot.
//
// The package goes as one download stream: a 1024-byte header (1 at byte 0, the header
// size 1024 at bytes 2-3, the command 12 at bytes 4-7, the target path "/tmp/" + the
// package name at byte 308 and the script name at byte 564, each ended by a 0), then the
// package from stream offset 1024, in blocks of at most 512 bytes.
#pragma once
#include <span>

#include "console/menu_kit.h"
#include <string>

// The script of a package: the part of the name before its first "_"; without one, the
// name without its trailing ".tar.gz" (as often as it ends so) and trailing "_"; then
// ".sh". "UpdateFpga_Q4m_45.tar.gz" runs UpdateFpga.sh.
std::string Q4mScriptName(const std::string& package);

// Sends the package (a bare name is taken from the program's folder) and has the host
// run its script, waiting up to 20 s plus 1 ms per KB of the package for it; with reboot
// not 0 the host reboots afterwards. A package that cannot be opened prints "Cannot open
// file <file>" and nothing is sent. A name that could reach another folder or a shell on
// the host (anything but letters, digits, ".", "_", "-", "+", or "..") is refused with
// "Q4mUpdRbf - Invalid name: <file>".
void Q4mUpdRbf(const std::string& file, int reboot);

// "Update Menu Q4m": L loads an update package chosen with the file selector (after
// removing the version file) and reboots, C sends a typed shell line, K removes the
// version file, R reboots the host; Q or Esc leaves.
void ShowQ4mUpdateMenu();

// The menu's key table, for its tests.
std::span<const MenuKey<>> Q4mUpdateMenuKeys();
