// The application commands of the SDI I/O board PICs, one operation per command on each
// serial layer (Zulp_ by selector, Tulp_ on G.gTulpCh), over the framed exchange of
// sdi_rcmd.h, whose error numbers they return. None retries.
//   code  command                                data sent               reply bytes
//   0     leave the application for the bootloader  none                   0
//   1     the board's output configuration byte      1 byte                 0
//   2     board information                          none                   8
//   3     enter the debug mode                       "DEBUG"                0
//   10    quad board information                     none                   16
//   13    two analog readings                        none                   4
//   14    two 16-bit values                          4 bytes, high first    0
//   16    channel configuration                      NbrCh, Ch0, 2 a channel  0
//   17    channel status                             NbrCh, Ch0             NbrCh
//   27    channel configuration parameters           NbrCh, Ch0, 9 a channel  0
// Channel configuration bytes, channel i: first = receive rate (bits 0-3) | receive
// pattern off << 4 | force << 6 | play pattern << 7; second = transmit rate | transmit
// pattern off << 4. Each input is masked to its field (4 bits, flags 1 bit). Rate codes:
// 0 A, 1 SD, 2 1G5, 3 3G, 4 6G, 5 10G, 6 12G, 7 12G5.
#pragma once
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kRCmdBoot = 0, kRCmdSetByte = 1, kRCmdBrdInfo = 2, kRCmdDebug = 3, kRCmdQuaInfo = 10,
                     kRCmdRdAnalog = 13, kRCmdCmd14 = 14, kRCmdChConf = 16, kRCmdChStatus = 17,
                     kRCmdChConfParam = 27;
inline constexpr int kQuaInfoLen = 16;
inline constexpr int kChParamLen = 9;

// The error number is dropped.
void Zulp_RCmd_Boot(int Sx, int quiet);
void Zulp_RCmd_SetByte(int Sx, int quiet, int value);
// On error 0 type, revision and component of the board with its BoardKey and
// description; on any error 255 each, "T**R**C**L**_****" and "Unknown".
void Zulp_RCmd_BrdInfo(int Sx, int quiet, int& type, int& revision, int& comp, std::string& key, std::string& desc,
                       int& error);
// Never quiet; the PIC then expects the debug mode's escape commands.
void Zulp_RCmd_Debug(int Sx);
// Not quiet; an error shows "Zulp_RCmd_QuaInfo - Error Nbr :" and the number in hex.
void Zulp_RCmd_QuaInfo(int Sx, std::span<int32_t> reply);
// Two 10-bit readings left-aligned in two bytes each: value 1 = reading / 1024 x 2.048,
// value 2 = reading / 1024 x 4.096 (volts); 0.0 both on an error.
void Zulp_RCmd_RdAnalog(int Sx, int quiet, float& value1, float& value2, int& error);
// Not quiet, then PressAnyKey.
void Zulp_RCmd_Cmd14(int Sx, int value1, int value2);
// Channels Ch0 to Ch0 + NbrCh - 1 from elements 0 to NbrCh - 1 of the arrays (missing
// elements as 0); the exchange is quiet, and an error with quiet 0 shows
// "Zulp_RCmd_ChConf - Error Nbr :" and the number in hex.
void Zulp_RCmd_ChConf(int Sx, int nbrCh, int ch0, int force, std::span<const int32_t> rxRates,
                      std::span<const int32_t> txRates, std::span<const int32_t> rxPatOff,
                      std::span<const int32_t> txPatOff, std::span<const int32_t> playOut, int quiet);
// Not quiet; NbrCh status bytes into status; an error shows "Zulp_RCmd_ChStatus - Error
// Nbr :" and the number in hex.
void Zulp_RCmd_ChStatus(int Sx, int nbrCh, int ch0, std::span<int32_t> status);
// Nine bytes a channel from row i of the table (elements 9i to 9i + 8). NbrCh above 2
// shows "Zulp_RCmd_ChConfParam - Too high value for NbrCh:" and NbrCh and sends nothing.
// The exchange is quiet; an error with quiet 0 shows "Zulp_RCmd_ChConfParam - Error
// Nbr :" and the number in hex.
void Zulp_RCmd_ChConfParam(int Sx, int nbrCh, int ch0, std::span<const int32_t> table, int quiet);

// The same on the Tulp layer; its board information knows fewer type names and writes
// "  BootLdr=" and "  FWRev=". Its channel configuration has no force bit and no quiet
// flag: the exchange is not quiet and an error always shows "Tulp_RCmd_ChConf - Error
// Nbr :" and the number in hex.
void Tulp_RCmd_Boot(int quiet);
void Tulp_RCmd_SetByte(int quiet, int value);
void Tulp_RCmd_BrdInfo(int quiet, int& type, int& revision, int& comp, std::string& key, std::string& desc,
                       int& error);
void Tulp_RCmd_Debug();
void Tulp_RCmd_RdAnalog(int quiet, float& value1, float& value2, int& error);
void Tulp_RCmd_Cmd14(int value1, int value2);
void Tulp_RCmd_ChConf(int nbrCh, int ch0, std::span<const int32_t> rxRates, std::span<const int32_t> txRates,
                      std::span<const int32_t> rxPatOff, std::span<const int32_t> txPatOff,
                      std::span<const int32_t> playOut);
