// The decision-feedback equaliser (DFE) of a transceiver lane's receiver (channel
// 2 × lane): off, adapting its taps itself, or holding taps written by the user.
//
// Mode: the number of taps in use, 0 (off), 3, 7 or 11, in bits 3-1 of lane word 0x123
// (0, 0x02, 0x0A, 0x0E). Held flag: bit 0 of word 0x15E (1: the taps come from the
// manual tap registers).
//
// A tap set holds the tap count in element 0 and taps 1 to 11, either signed (as the
// screens show them) or in register form: the magnitude with the tap's sign bit set for
// a negative tap. Tap 1's sign bit lies outside its field, so tap 1 takes 0 to 127 only.
#pragma once
#include <array>
#include <string>

using DfeTapSet = std::array<int, 12>;

inline constexpr int kDfeTaps = 11;

// Manual tap register word, field mask and sign bit of tap 1 to 11 (index 0 unused).
struct DfeTapField {
  int word, mask, sign;
};
extern const std::array<DfeTapField, kDfeTaps + 1> kDfeTapFields;

// The screen limits of tap 1 to 11: 0 to 127 for tap 1, ±127 for taps 2 and 3, ±31 for
// taps 6 and 7, ±63 for the others.
int DfeTapMin(int tap);
int DfeTapMax(int tap);

// Puts the lane's DFE into adaptation for the mode (any mode but 3, 7 and 11 is off)
// and starts it; then waits, at most 3000 reads, until word 0x100 bit 6 clears ("TimeOut
// TQ27m_DfeAdapt - Rd @0x100=0x" and the last value when it does not).
void TQ27m_DfeAdapt(int Sx, int lane, int mode);
// Holds the taps (register form) in the lane's manual registers for the mode.
void TQ27m_DfeManual(int Sx, int lane, int mode, const DfeTapSet& taps);
// The same from signed taps, which are turned into register form in place.
void TQ27m_DfeManualNorm(int Sx, int lane, int mode, DfeTapSet& taps);
// The lane's mode and held flag. A mode field other than 0, 0x02, 0x0A and 0x0E leaves
// mode unchanged and shows "TQ27m_Read_DFE_Mode - Abnormal value @Reg0x176".
void TQ27m_Read_DFE_Mode(int Sx, int lane, int& mode, int& held);

// Taps in register form, element 0 = count: the adapted taps 1 to count (read back one
// by one through word 0x176), the others 0.
void TQ27m_RdDfeTaps(int Sx, int lane, int count, DfeTapSet& taps);
// The manual tap registers; taps above count are 0.
void TQ27m_RdDfeManTaps(int Sx, int lane, int count, DfeTapSet& taps);
// The same reads, the taps then signed and as text (DfeTapsStr with spacing 1).
void TQ27m_RdDfeTapsStr(int Sx, int lane, int count, DfeTapSet& taps, std::string& text);
void TQ27m_RdDfeManTapsStr(int Sx, int lane, int count, DfeTapSet& taps, std::string& text);

// Signed taps 1 to 11 to register form, in place.
void DfeTapsToRaw(DfeTapSet& taps);
// Register-form taps 1 to 11 to signed, in place, and all eleven as text: a sign and 3
// digits for taps 1 to 3, 2 digits for the others, spacing blanks between them.
void DfeTapsStr(DfeTapSet& taps, int spacing, std::string& text);
