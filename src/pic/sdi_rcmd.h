// The framed commands of the SDI I/O board PICs' application firmware (RCmdFrame), on
// either serial layer. A frame of N data bytes (0 to 255) is 11 + 2N bytes:
//   0x80, command, N, each data byte as two nibbles (high first), the four nibbles of
//   S = (0x80 + command + N + the data bytes) AND 0xFFFF (bits 15-12 first), and the
//   same four nibbles each XOR 0xF.
// The PIC answers 0xAA, the command's R reply bytes and a check byte C with
// (0xAA + reply + C) AND 0xFF = 0xFF; or a refusal code 0 to 4; or another byte.
//
// Error numbers: 0 good; 1, 2, 3 a link fault (timeout, overflow, framing) awaiting the
// acknowledge; 8 to 12 the refusal codes 0 to 4 (also 8 for an acknowledge wait that
// ended with nothing); 13 any other acknowledge; 17, 18, 19 a link fault awaiting the
// reply; 20 a wrong check byte. After a link fault the UART is reset, after a refusal
// too but 5 ms later; a wrong check byte leaves it as it is. quiet <> 0 suppresses the
// messages (of the byte layer too) and the check of the receive FIFO before the send.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "pic/sdi_link.h"

inline constexpr int kRCmdStart = 0x80;
inline constexpr int kRCmdAccept = 0xAA;
inline constexpr int kRCmdRefused = 8;      // + refusal code 0 to 4
inline constexpr int kRCmdBadAck = 13;
inline constexpr int kRCmdReplyFault = 16;  // + the link fault
inline constexpr int kRCmdBadCheck = 20;

// The frame of a command with the first n elements of data (missing ones as 0).
std::string RCmdFrame(int command, int n, std::span<const int32_t> data);

// One exchange: sends the frame, takes the acknowledge and, when accepted, r reply
// bytes into reply (elements beyond its size are dropped) and the check byte.
void LinkRCmd(const SdiLink& link, int quiet, int command, int n, int r, std::span<const int32_t> send,
              std::span<int32_t> reply, int& error);
void Zulp_RCmd(int Sx, int quiet, int command, int n, int r, std::span<const int32_t> send,
               std::span<int32_t> reply, int& error);
void Tulp_RCmd(int quiet, int command, int n, int r, std::span<const int32_t> send, std::span<int32_t> reply,
               int& error);
