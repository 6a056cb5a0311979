// The screens of an I2C EEPROM (256 bytes to 64 KB) behind an SDI I/O board's PIC (in
// its debug mode), on either serial layer, through the EEPROM operations of
// sdi_eeprom.h: a dump screen of one 256-byte page at a time (moves, paging within the
// device, one-byte writes, the size, save of a range to and load from a raw file of one
// byte per EEPROM byte, default extension .bin) and a test menu (random pattern written
// and checked, or every byte cleared to 0xFF). The EEPROM size is the caller's: the keys
// that change it change the caller's value.
//
// Hexadecimal answers that are empty or longer than 8 digits change and write nothing
// (a save or load then does nothing). A save is held within the device (offsets 0 to
// size - 1); a load that would run past the device's end, where its address wraps onto
// the start, is refused before anything is written.
#pragma once
#include <span>

#include "console/menu_kit.h"

// Zulp layer: the EEPROM at an address of a bus of selector Sx. A device that does not
// answer its probe shows "I2CEprDump - I2C Device (Add=" + address + ") not responding!"
// for 2 s and the screen is not opened. Until Q or Esc.
void I2CEprDump(int Sx, int bus, int address, int& size);
// The test menu (a size of 0 becomes 32 KB) until Q or Esc; the screen is cleared then.
void Zulp_EeprTestMenu(int Sx, int bus, int address, int& size);

// Tulp layer: G.gTulpCh and the bus G.gTulpI2cBus. The dump screen shows no character
// column, labels every size in KB and asks the save's file and range on row 23.
void Tulp_I2cEprDump(int address, int& size);
void Tulp_EeprTestMenu(int address, int& size);

// The key table of both test menus, for their tests.
struct EprTestMenuState;
std::span<const MenuKey<EprTestMenuState>> EeprTestMenuKeys();
