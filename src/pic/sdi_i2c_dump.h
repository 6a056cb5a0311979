// The live register screen of an I2C device behind an SDI I/O board's PIC (the PIC in
// its debug mode), on either serial layer: up to 256 byte registers in a 16 x 16 grid,
// a quarter of them read again at each pass (registers p, p + 4, ... for pass p mod 4),
// with a short sleep between passes while no key comes. Registers are written by value,
// by bit (set, reset, toggle, by the digit keys 0 to 7; 8 to F all mean bit 7) or by
// steps; every write is one transaction of (register, value), the value worked out from
// the last value read. The device address and the register count are the caller's and
// the keys Z and N change them in place; a count is held within 1 to 0x100. Hexadecimal
// answers that are empty or longer than 8 digits change nothing.
#pragma once

// Zulp layer: the device on the bus of selector Sx, with the file dump (U) of every
// register to a text file. A device that does not answer its probe shows "I2CDump - I2C
// Device (Add=" + address + ") not responding!" and the screen is not opened.
void I2CDump(int Sx, int bus, int& address, int& count);
// Tulp layer: G.gTulpCh, the bus G.gTulpI2cBus; no file dump.
void Tulp_I2cDump(int& address, int& count);
