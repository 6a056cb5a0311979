// Steps the video screens of the codec modules share (the video menu, the video buffer
// menu, the effect menu).
#pragma once
#include <cstdint>
#include <string>

// The test-point selection of the selected module: "SelTP" (decimal) into 0x1004; the
// block sub-selection (hexadecimal) into 0x1830, 0x117C, 0x1003 and 0x223C, where an
// empty answer ends the selection; then the VITF test point into 0x187C (empty: 0).
void Tq27n_SelTestPoint();
// An empty line, then "Write add (hexa)" and "Data for write (hexa)": a 32-bit write to
// the selected module(s). An empty answer writes nothing.
void VidAskWr32();
// A line answer read as hexadecimal; false when it is empty (value left alone).
bool VidAskHex(const char* prompt, int32_t& value);
// The delay line of channel (0 to 3) of the selected module, which is module:
// "nMod=<module> Ch=<channel>  Delay:<6 digits>  Buf:<2 hexadecimal digits>".
std::string VidDelayLine(int module, int channel);
