// The firmware update of a VSC7420 Ethernet switch through the UART that leads to its
// command line (host_uart.h): reset, download mode, erase, then the image in steps that
// the switch's loader asks for one "c" at a time.
#pragma once
#include <string>

// Option bits of UpdateVsc7xxx.
inline constexpr int kVscArea911 = 0x01;  // area "911" and start key CR LF (else "1", Ctrl-C)
inline constexpr int kVscNoReset = 0x08;  // the switch is not reset first
inline constexpr int kVscSendSum = 0x10;  // the program line carries the image's byte sum
inline constexpr int kVscStream = 0x80;   // 4-byte steps without acknowledgements

// Loads the file into the switch behind the UART (1 to 3; also the reset target) at
// the speed mode given. 0 when done; -1 when the file does not open, the erase fails
// or the switch stops asking for the next step.
int UpdateVsc7xxx(const std::string& file, int options, int mode, int uart);
