// Host mailbox commands of the audio board, and the host-memory compare of the buffer
// tests. Each is one command with the 100 ms wait and the status check, except CmpBuf,
// whose status is its result.
#pragma once
#include <cstdint>
#include <span>

// Audio codec registers: write the low byte of the value (code 0x92), read (code 0x93),
// and the second write form (code 0x9B).
void AudWrReg(int address, int value);
void AudRdReg(int address, int& value);
void AudWrReg2(int address, int value);
// Code 0x9D, no parameters.
void AudCmd9D();
// Channel modes (code 0x9F): a byte and the bits 0 to 7 of two masks, one byte each (1
// or 0); then one video frame is awaited on the genlock.
void AudSetChModes(int mode, int firstMask, int secondMask);

// Compares two buffers of host memory, the length in units of 128 bytes (code 0xFD);
// result = the handshake byte, 0 when equal. The status is not evaluated.
void CmpBuf(uint32_t first, uint32_t second, int length, int& result);

// Audio commands without callers.
// Code 0x94 with the low bytes of count data elements from byte 16; a count outside 0 to
// 255 is refused ("AudCmd94 - Count out of range: ").
void AudCmd94(int first, int second, int count, std::span<const int32_t> data);
void AudCmd95(int first, int second, int third);
// Code 0x96, repeated while the host answers busy (0xAA at byte 2), at most
// kAudCmd96Requests times 1 ms apart ("AudCmd96 - Check Cmd Complete TimeOut" and a key
// after that). status = byte 2; when it is 0, data elements 0 to count - 1 = bytes 16
// on. A count that reaches past the mailbox is refused ("AudCmd96 - Count out of
// range: ").
inline constexpr int kAudCmd96Requests = 41;
void AudCmd96(int count, int& status, std::span<int32_t> data);
// Code 0x9A: data elements 0 to 338 = bytes 16 to 354.
void AudCmd9A(std::span<int32_t> data);
void AudCmd9E(int value);
