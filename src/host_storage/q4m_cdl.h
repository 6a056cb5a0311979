// The CDL, the small FPGA of the gen-4 host board: its configuration from the PC through
// the board's register file, and the test menu of its own registers.
//
// Configuration port (register file at G.gQ4mIoBase): index 17 configuration control (0
// starts a configuration, 1 lets it run), index 16 configuration data, one byte a
// write; read, its bit 0 tells that the CDL is configured.
// CDL registers, through the host processor's byte accesses: data at gFpgaCtlReg, index
// at gFpgaCtlReg + 1 (it reads back the index). 0 "Ver0" (0xA0), 3 "Ver3" (0x12), 16 to
// 19 dumped, 0x80 a free register.
#pragma once
#include <span>

#include "console/menu_kit.h"
#include <string>

// Loads the configuration file (a bare name is taken from the program's folder). With
// force 0 nothing happens when the CDL already reports configured. A file that cannot be
// read shows "Q4mDwlCdl - File not found: <file>" and nothing is sent; a CDL that does
// not report configured after the download shows "Q4mDwlCdl - Download failed".
// configured: 1 when the CDL reports configured at the end.
void Q4mDwlCdl(const std::string& file, int force, int& configured);

// "Test Q4M CDL Menu": download, index, write, read, dump of registers 16 to 19 and the
// register check loop; returns on Q.
void ShowQ4mCdlMenu();

// The menu's key table, for its tests.
struct Q4mCdlMenuState;
std::span<const MenuKey<Q4mCdlMenuState>> Q4mCdlMenuKeys();
