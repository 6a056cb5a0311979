// Two record-and-play runs through the codec modules with known generator pictures: the
// picture dump files "D8-MIX.f3m", "D8-PIC1.f3m", "D8-CENY.f3m" and "D8-PIC2.f3m" of the
// current folder go into picture memory and channel tables, the modules play them, the
// first module records twice half a second apart, and the operator moves on with a key
// at each stage. They give no verdict of their own; a missing file is reported by the
// loader and the run goes on with what the tables and the memory hold.
#pragma once
#include <array>
#include <cstdint>

// Channel tables of 512 cells (the low byte of each is sent), kept for the whole run:
// A1 and A2 are test A's, B1 and B2 test B's.
using IpAutoTable = std::array<int32_t, 512>;
struct IpAutoTables {
  IpAutoTable a1{}, a2{}, b1{}, b2{};
};
IpAutoTables& IpAutoTestTables();

// Test A: modules 0 and 1 play D8-MIX, channel index 1 records, module 0 then plays
// D8-PIC1.
void IpAutoTestA();
// Test B: sixteen pictures, playback on gMod0 to gMod1, recording on channel index 3.
void IpAutoTestB();
