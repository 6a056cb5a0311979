// The register accessors of the codec board's genlock block, at legacy port gGlkIoBase:
// the register index is written to the port's index byte, the 8-bit register is then
// read or written at its data byte. Reading and writing an index can mean different
// things (written / read):
//   0-2     output phase bits 0-7, 8-15, 16-22 (index 2 with bit 7 set) /
//           0: line counter bits 0-1, 1: bit 7 field, bits 0-6 line counter bits 2-8,
//           2: bit 4 reference present
//   3       standard register / bit 0 output locked
//   4, 5    line interrupt line: bit 0, bits 1-8
//   8, 9    output-standard word bits 0-7; bit 7 valid, 6 one-line delay, 5 SFP speed
//           (1 = 12G5), bits 0-4 word bits 8-12 / the same
//   0x10-11 DAC bits 0-7, 8-15 / the DAC now
//   0x12    genlock mode / detected reference: 7 En-VLK, 6 En-GLK, 5 VLOCK, 4 HLOCK,
//           3 reference present, 2 progressive, 1 1080 lines, 0 50 Hz (bits 0-2 its
//           standard code)
//   0x13    control (0 after set-up, 1 for the line-interrupt loop)
//   0x14    interrupt flags: the bits written are reset / the flags
//   0x15-19 phase generator offset (24 bits) and line period (16 bits), low byte first
// Phases, offsets and line periods count ticks of 135 MHz.
#pragma once

inline constexpr int kGlkRegStd = 3;
inline constexpr int kGlkRegIntFlags = 0x14;

// Bits of the detected reference (register 0x12 read).
inline constexpr int kGlkRefPresent = 0x08;
inline constexpr int kGlkRefHLock = 0x10;
inline constexpr int kGlkRefVLock = 0x20;

// Register 2 = phase bits 16-23 OR 0x80, register 1 = bits 8-15, register 0 = bits 0-7.
void Glk_WrPhase(int phase);
// Register 4 = bit 0, register 5 = the value shifted right by one.
void Glk_WrLineInt(int value);
void Glk_WrStdReg(int value);
void Glk_WrMode(int value);
// Register 0x11 = bits 8-15, then register 0x10 = bits 0-7.
void Glk_WrDac(int value);
void Glk_WrReg13(int value);
void Glk_WrIntFlag(int value);
// Registers 0x17, 0x16, 0x15 = offset bits 16-23, 8-15, 0-7; 0x19, 0x18 = period bits
// 8-15, 0-7.
void Glk_WrPhGen(int offset, int period);
// Register 0x11 × 256 + register 0x10.
void Glk_RdCurDac(int& dac);
// Register 1, then register 0: field = bit 7 of register 1, line = (register 1 AND
// 0x7F) × 4 + (register 0 AND 3).
void Glk_RdVcnt(int& field, int& line);
// Bit 4 of register 2, bit 0 of register 3, register 0x12, register 0x14, in that order.
void Glk_RdStat(int& present, int& locked, int& detected, int& interrupts);
// Each flag masked to one bit and the word to 13 bits: register 8 = word bits 0-7,
// register 9 = valid × 128 + delay × 64 + sfp × 32 + word bits 8-12.
void Glk_WrOutStd(int valid, int delay, int sfp, int word);
// Register 8, then register 9, split as Glk_WrOutStd packs them.
void Glk_RdOutStd(int& valid, int& delay, int& sfp, int& word);
