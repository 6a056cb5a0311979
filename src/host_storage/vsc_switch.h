// The VSC7420 Ethernet switches of the host board and the codec base boards: their
// reset lines, and the MAC address of the host board's switch.
#pragma once
#include <string>

// Pulses the reset line of a switch: target 1 the host board's, 2 and 3 the switch of
// codec base board 1 or 2; any other target shows "Invalid VSC Target supplied".
void ResetVsc7420(int target);

// The MAC address of the host board's switch as text ("02-9A-3E-0A-00-00") and the
// serial number it stands for (suffix - 0xA0000 + 90); an address outside the switch's
// range shows "Invalid VSC Mac Address" and gives -1.
void VSC_ChkMacAdd(std::string& mac, int& serial);
// Writes the MAC address (six hexadecimal pairs joined by "-") into the host board's
// switch and reads it back.
void VSC_WrMacAdd(const std::string& mac);
