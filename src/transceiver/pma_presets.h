// PMA presets of the FPGA modules' transceiver lanes: a fixed table of analogue settings
// per link mode, applied to one lane, and the write of a whole set of the 13 PMA
// parameters with a skip marker per value.
//
// Link modes: 0 to 21, 32 to 37 and 64 to 72. Rows with equal values are separate modes:
// callers choose a mode by link, not by value.
#pragma once
#include <array>

// Preset flags: bit 0 writes the transmit values (PO1, PO2, PR1, PR2, VOD, then HiR
// unless the preset skips it with -1), bit 1 the receive values (DCG, ACG, VGA). An
// undefined mode shows "TQ27m_IniPMA error -> undefined mode:<mode>" and writes a
// preset of zeros (HiR 0 included) under the same flags.
inline constexpr int kPmaTx = 1, kPmaRx = 2;
void TQ27m_IniPMA(int Sx, int lane, int flags, int mode);

// Values for the PMA parameters 0 to 12 in their numbering order; a value of -99 or
// below leaves its parameter as it is, any other value (-1 included) is written.
using PmaSet = std::array<int, 13>;
inline constexpr int kPmaSkip = -99;
void TQ27m_WrPmaSet(int Sx, int lane, const PmaSet& values);
