// The IP configuration menu (ShowCfiMenu, ip_menus.h): the operator picks an IP
// configuration file in the file selector and either sends its commands to the codec
// modules or writes them to a dump file. The key that ends the selector decides (the
// table below): F1 the settings folder, F2 the program folder, F3 the program folder's
// code sub-folder, F4 the mode (apply or dump, apply at every entry), Esc leaves, Enter
// on a file decodes it and applies or dumps it, then leaves; any other key opens the
// selector again.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "base/barray.h"
#include "console/menu_kit.h"

struct CfiMenuState;
// The selector's ending keys and the routines they reach.
std::span<const MenuKey<CfiMenuState>> CfiMenuKeys();

// Sends rows 1 to count on the host board's multi-module road, each to the modules of
// its range that are present and allowed: the screen is cleared, each row prints its
// number and, from the next print zone, the module mask as six binary digits (module 5
// first); a row with modules sends bytes 0 to L with byte 1 as 0xFF (500 ms). A 200 ms
// pause ends it.
void Cfi_Apply(int allowMask, const BArr2<int32_t>& table, int count);
// Writes rows 1 to count into the file of the folder (replaced; lines end in CR LF):
// "Number of Cmd: <count>", an empty line, "MM " and the byte numbers 00 to the largest
// L, an empty line, then each row: its range cell and bytes 0 to L in hexadecimal, each
// followed by a blank. A folder that does not exist is reported ("Cfi_DecFile - Path
// does not exist: "), a file that cannot be written too ("Cfi_DumpFile - Cannot write:
// "). The current folder is the caller's again afterwards.
void Cfi_DumpFile(const std::string& folder, const std::string& file, const BArr2<int32_t>& table, int count);
