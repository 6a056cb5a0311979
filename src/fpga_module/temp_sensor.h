// The temperature sensor of an FPGA module and its history, read through the module
// selector's road (Sx): the sensor register at offset 0x1068 of the module's transceiver
// block and the history register at 0x1060.
#pragma once
#include <string>

// The sensor in whole degrees C: ((code x 693 + 512) >> 10) - 265, -999 for code 0.
void TQ27m_RdTemp(int Sx, int& temp);
// The four history points in whole degrees and as "19.26.33.40" (each two characters:
// "??" no value, "ER" an inconsistent entry, "LL" below -9, "HH" above 99); without a
// history all four are -999 and the text is "No Temp Log".
void TQ27m_TempLogStr(int Sx, int& t0, int& t3s, int& t8s, int& t16s, std::string& text);
