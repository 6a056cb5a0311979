// The four chips of the older layer's LMH board, behind its PIC in debug mode (the caller
// opens it at 320000 baud) on G.gTulpCh: devices 1 "EQ1 (LMH1219)", 2 "CD1 (LMH1218)",
// 3 "EQ2 (LMH1219)" and 4 "CD2 (LMH1218)", 8-bit registers, register 0xFF selecting the
// page the others reach (bits 2-0: 0 shared, 4 CTLE and CDR, 5 equaliser and driver).
// The PIC's commands carry the device number - 1:
//   ESC 0x20 dev reg value   write; 1 byte back (not looked at)
//   ESC 0x21 dev reg         read; the value back
//   ESC 0x23 dev             the next 4 rows of the eye monitor: 256 counts of 16 bits,
//                            high byte first
// A byte that does not come reads 0. Bytes found waiting in the receive FIFO before or
// after a command are printed with their count ("Nbr of Data in RCV FIFO ..."), the
// link reset and a key awaited.
#pragma once
#include "pic/eom_map.h"

inline constexpr int kLmhDevices = 4;
inline constexpr int kLmhPageReg = 0xFF;
inline constexpr int kLmhEomRows = 4;  // rows of one eye-monitor block

void Tulp_LMH_SPI_Rd(int device, int reg, int& value);
void Tulp_LMH_SPI_Wr(int device, int reg, int value);
// One eye-monitor block into rows r to r + 3 of the map (given its shape): count k to
// row r + k / 64, column k % 64; rows past 63 are dropped.
void Tulp_LMH_SPI_RdEOM(int device, int r, EomMap& map);
// Reads the register and writes (value AND mask) OR (old AND NOT mask), also for mask
// 0xFF.
void Tulp_LMH_Rmw(int device, int reg, int value, int mask);
// Reads the register up to tries times until (value AND mask) = expected; else shows
// "PIC_SPI_LMH_NR - Time out to get expected data (Add/rd/exp):" and the register, the
// last masked value and expected in 2 hexadecimal digits each, "/" between.
void PIC_SPI_LMH_NR(int device, int reg, int expected, int mask, int tries);

// One exchange with the four chips as a daisy chain through the PIC's raw SPI exchange
// (ESC 0x00), port C written 0 before (chip select low) and 4 after. Each chip takes a
// 17-bit frame: a 9-bit command word (bit 8 read, bits 7-0 the register; 0x1FF for a
// chip left alone, with data 0xFF) and a data byte. The 9 bytes are, from the first
// byte's top bit: four 1 bits, c4, d4, c3, d3, c2, d2, c1, d1. The answers are the data
// bits the chips shifted out: out1 = (R7 AND 0x0F) x 16 + R8 / 16, out2 = (R5 AND 0x1F)
// x 8 + R6 / 32, out3 = (R3 AND 0x3F) x 4 + R4 / 64, out4 = (R1 AND 0x7F) x 2 + R2 /
// 128. Bytes waiting before or after show "Com FIFO not empty before Sub Tulp_SPI_Nbyt"
// (or "after") and the answers stay as they were.
void Tulp_SPI_Nbyt(int c1, int c2, int c3, int c4, int d1, int d2, int d3, int d4, int& out1, int& out2, int& out3,
                   int& out4);
