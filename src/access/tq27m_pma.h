// Transceiver PMA parameters of an FPGA module lane, by number (PmaParamNo), as every
// tuning screen names them; the receive-rate change from the rate profiles; calibration
// requests; raw lane register access and dump; the fixed mode settings.
//
// PmaParamNo (TX: channel 2 × lane + 1, RX: channel 2 × lane; a sign bit means a
// negative value is written as its magnitude with that bit set):
//   0 PO1  TX 0x105 (0x5F) sign 0x40     7 VGA  RX 0x160 (0x0E) value × 2
//   1 PO2  TX 0x106 (0x2F) sign 0x20     8 TRM  RX 0x11C (0xE0) (value AND 7) × 32
//   2 PR1  TX 0x107 (0x3F) sign 0x20     9 HiR  RX 0x11B (0x08) (value AND 1) × 8
//   3 PR2  TX 0x108 (0x17) sign 0x10    10 BwE  RX 0x11F (0x30) (value AND 3) × 16
//   4 VOD  TX 0x109 (0x1F) 0 to 31      11 SLR  TX 0x10C (0x07) value AND 7
//   5 DCG  RX 0x11A (0xFF), 0x11C (0x0F): 12-bit DCG code of 0 to 28
//   6 ACG  RX 0x167 (0x3E), 0x166 (0x1E): value × 2 to both
//  12 BwO  RX 0x144 (0x80) bit 1 of the value, 0x145 (0x80) bit 0
//  21 DFE tap 1 RX 0x14F (0x7F), no sign; 22, 23 taps 2, 3 0x150, 0x151 (0xFF) sign 0x80;
//  24, 25 taps 4, 5 0x152, 0x153 (0x7F) sign 0x40; 26, 27 taps 6, 7 0x154, 0x155 (0x3F)
//  sign 0x20; 28-31 taps 8-11 0x157-0x15A (0x7F) sign 0x40.
// The masked write keeps only the mask bits: a magnitude larger than its field is cut.
#pragma once
#include <string>

namespace PmaParamNo {
inline constexpr int PO1 = 0, PO2 = 1, PR1 = 2, PR2 = 3, VOD = 4, DCG = 5, ACG = 6, VGA = 7, TRM = 8, HiR = 9,
                     BwE = 10, SLR = 11, BwO = 12;
inline constexpr int DfeTap1 = 21, DfeTap11 = 31;
}  // namespace PmaParamNo

// The screens' label of parameters 0 to 12 ("PO1" ...), "" for other numbers.
const char* PmaParamLabel(int number);
// Whether a parameter lies on the transmit side.
bool PmaParamTx(int number);

// DCG value 0 to 28 (others are taken as the nearest end) to its 12-bit code, and back.
int DcgCode(int value);
int DcgValue(int code);

// Writes parameter number of the lane; numbers that select no field only select the
// channel and take and give back the bus.
void TQ27m_Wr_Emphasis(int Sx, int lane, int number, int value);
// Reads parameter 0 to 12; any other number shows "Rd_Emphasis - Ctl value Error " and
// leaves value unchanged.
void Rd_Emphasis(int Sx, int lane, int number, int& value);

// Receive rate: GxVersion 0 corrects the rate field of word 0x13A unless it holds 8 or
// 24; GxVersion 1 applies rate profile 0 to 4 and recalibrates the receiver. rateCode =
// word 0x13A AND 0x38 afterwards (8, 24, 32, 40).
void TQ27m_RxRate(int Sx, int lane, int GxVersion, int profile, int& rateCode);
// Calibration of the lane's transmitter (kind 1) or receiver (kind 2).
void TQ27m_Recal(int Sx, int lane, int kind);

// One lane register word of the receive (side bit 0 clear) or transmit side, 32 bits,
// without taking the bus; the bus is given back afterwards.
void TQ27m_RdXcvrReg(int Sx, int lane, int side, int word, int32_t& value);
void TQ27m_WrXcvrReg(int Sx, int lane, int side, int word, int32_t value);
// Writes the receive side's words 0 to 511 of the lane to a file in the program folder
// (which stays the current folder): "Sx=<hex>  Lch=<lane>", then "www-bb" per word.
void TQ27m_DumpXcvrRegs(int Sx, int lane, const std::string& file);

// Mode 1 (5940 Mbps) or any other (2970 Mbps) in words 0x13A and 0x119.
void TQ27m_SetPmaMode(int Sx, int lane, int mode);
// Fields of words 0x137, 0x13C, 0x132, 0x142 and 0x11D for mode 1, 2 or any other.
void TQ27m_SetPmaFields(int Sx, int lane, int mode);
// Copies a calibration code nibble of word 0x117 (select 0 low, else high) into 0x111.
void TQ27m_CopyCalCode(int Sx, int lane, int select);
