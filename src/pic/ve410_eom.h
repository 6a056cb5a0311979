// The eye-opening monitor of a DS125VE410 retimer channel, read over whatever I2C road
// reaches the retimer. Register 0xFF selects the channel's register set (channel + 4);
// every step is a masked write (register, mask, value) but the reads of register 0x25:
//   (0xFF, 0xFF, channel + 4), (0x2A, 0xFF, value), (0x3E, 0x80, 0),
//   (0x2C, 0x40, 0x40 for range 4 (automatic), else 0), (0x11, 0xE0, range x 64),
//   (0x22, 0x80, 0), (0x24, 0x81, 0x81); 4 bytes of 0x25 dropped; then for each phase
//   step 0 to 63 its 64 counts in reads of n counts (2n bytes, each count high byte
//   first); and back: (0x24, 0x81, 0), (0x2C, 0x40, 0x40), (0x11, 0x20, 0x20),
//   (0x3E, 0x80, 0x80). Registers 0x22, 0x2A and 0xFF stay as the set-up left them.
// Faults of the reads are those of the road; the counts of a failed read are what it
// delivered.
#pragma once
#include <functional>
#include <span>

#include "pic/eom_map.h"

// One I2C device's registers by some road: a masked write, and a read of n bytes from a
// register into data.
struct I2cRegAccess {
  std::function<void(int reg, int mask, int value)> rmw;
  std::function<void(int reg, int n, std::span<int32_t> data)> rd;
};

inline constexpr int kVe410Address = 0x30;

// The procedure for every road: who names it in its message. n (counts per read) must
// divide 64: another value shows "<who> - Counts per read must divide 64: " and n, and
// nothing is sent. map is given its shape when it lacks it.
void Ve410RdEom(const I2cRegAccess& io, const char* who, int channel, int range, int value2A, int n, EomMap& map);

// Through the PIC bridge of the Zulp layer, and of the Tulp layer (address 0x30 on the
// bus G.gTulpI2cBus, 64 counts per read). The caller has put the PIC into debug mode.
void Zulp_VE410_RdEom(int Sx, int bus, int address, int channel, int range, int value2A, int n, EomMap& map);
void Tulp_VE410_RdEom(int channel, int range, int value2A, EomMap& map);
