// The VSC7420 Ethernet switches of the host board and the codec base boards: their
// reset lines, and the MAC address of the host board's switch.
#pragma once
#include <cstdint>
#include <string>

// Pulses the reset line of a switch: target 1 the host board's, 2 and 3 the switch of
// codec base board 1 or 2; any other target shows "Invalid VSC Target supplied".
void ResetVsc7420(int target);

// The MAC routines talk with the command line of the host board's switch on UART 1 at
// 115200 baud: "Up" first (drained), then their commands.

// The MAC address as "system config" reports it: mac the 17 characters after
// "MAC address: ", upper-cased; oui and nic the numbers of its first and last three
// pairs. A reply without "MAC address" shows "VSC_RdMacAdd - RxD data error!", gives
// mac "XX-XX-XX-XX-XX-XX  SN=????" and leaves oui and nic as they were.
void VSC_RdMacAdd(std::string& mac, int32_t& oui, int32_t& nic);
// The MAC address of the host board's switch as text ("02-9A-3E-0A-00-00") and the
// serial number it stands for (suffix - 0xA0000 + 90); an address outside the switch's
// range, or none read, shows "Invalid VSC Mac Address" and gives -1.
void VSC_ChkMacAdd(std::string& mac, int& serial);
// Writes the MAC address (six hexadecimal pairs joined by "-") into the host board's
// switch through its debug level and reads it back; a read-back that differs shows
// "VSC_WrMacAdd - RdBack err: " with both texts.
void VSC_WrMacAdd(const std::string& mac);
