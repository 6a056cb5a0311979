// The codec modules' IP stream commands and PTP, as the IP module menu sends them.
//
// IpStreamCmd: 32 bytes to the codec modules of a mask through the host board (WrCmdNMM2,
// 1000 ms; bit k selects module k, 0 to 5): byte 0 the opcode, 1 zero, 2 the subcode, 3
// as the subcode, then the caller's record from byte 4 in the layout of the matching
// section of the IP configuration file, and zeros to the end whatever the caller's
// buffer holds beyond the record. Failures are shown by WrCmdNMM2.
//
// PtpCmdFrame: 16 bytes to one module through the codec tunnel: 58, 0xFF, 0, 0, enable,
// 0, 0, 0, then state, domain, profile, 0 for PTP instance 1 and again for instance 2;
// the 31-byte reply comes back into the frame, its byte 1 the acknowledge (0 good).
#pragma once
#include <array>
#include <cstdint>
#include <span>

inline constexpr int kIpStreamCmdBytes = 32;
using IpStreamCmd = std::array<uint8_t, kIpStreamCmdBytes>;

// Opcodes, and the record bytes each carries.
inline constexpr uint8_t kIpOpVidIn = 49, kIpOpVidOut = 50, kIpOpAudOut = 56, kIpOpAudIn = 57;
inline constexpr int kIpVidRecordBytes = 16, kIpAudOutRecordBytes = 12, kIpAudInRecordBytes = 20;

// The command: opcode, subcode (also byte 3), the first count bytes of the record.
IpStreamCmd IpStreamCmdOf(uint8_t opcode, uint8_t subcode, std::span<const uint8_t> record, int count);

// The senders; the record must hold at least the bytes each copies.
void IpCmdVidOut(int mask, std::span<const uint8_t> record);  // opcode 50, 16 bytes
void IpCmdVidIn(int mask, std::span<const uint8_t> record);   // opcode 49, 16 bytes
void IpCmdAudOut(int mask, std::span<const uint8_t> record);  // opcode 56, 12 bytes
void IpCmdAudIn(int mask, std::span<const uint8_t> record);   // opcode 57, 20 bytes

// Host mailbox command 0x75 with bytes 2 and 3 = a and b, written straight into the
// mailbox, then the 100 ms handshake with the status check.
void EnablePtp(int a, int b);

inline constexpr int kPtpFrameOut = 16, kPtpFrameBack = 31;
inline constexpr uint8_t kPtpOp = 58;
// The PTP parameters of codec module nMod, both instances alike; a refusal shows
// "PtpCmd - Bad Ack - nMod=" and the module in hexadecimal through ErrPauseF9.
void PtpCmd(int nMod, int enable, int state, int domain, int profile);
