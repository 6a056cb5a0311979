// The application commands of the FPGA modules' PICs. A command is one byte sent three
// times in one text, with no framing; answers are raw bytes.
//   PwrCmdBase + 0 / 2 / 6 / 14 / 30 / 22   supplies: all off, PSU, PSU+DDR, PSU+DDR+HPS,
//                                            all on, all on but the HPS (no answer)
//   0x40   status query: the 19-byte ModPicStatus
//   0x41   release the module's FPGA, 0x42 hold it in reset (no answer)
//   0x43   supply error query: one byte
//   0x50   restart into the bootloader (no answer)
// PwrCmdBase is 32 (0.90 V core) or 33 (0.95 V core).
//
// ModPicStatus (offset 0 first received): 0-13 seven rail readings of 10 bits (first
// byte bits 9-2, bits 7-6 of the second byte bits 1-0; volts = reading x 5 / 1024),
// 14 state flags (bit 7 EnVIO, 6 EnVCore, 5 RunCY, 4 RunFPGA, 3 RunHPS, 2 RunDDR,
// 1 RunPSU, 0 En0V95), 15-16 bootloader version, 17-18 application version.
//
// Each operation has a codec-board form (TQ27n_, on the module VSelMod selected) and a
// host-board form (Picx_, on a UART port and base, see module_pic_uart.h).
#pragma once
#include <array>
#include <string>

inline constexpr int kPicStatusQuery = 0x40;
inline constexpr int kPicToBootloader = 0x50;
// How long a PIC's answer is waited for (ms).
inline constexpr int kPicAnswerMs = 1000;

inline constexpr int kModPicStatusLen = 19;

// UART reset, then ESC "G": a PIC in its bootloader starts its application.
void TQ27n_PicExitBoot();
void Picx_ExitBoot(int port, int base);

// UART reset, then 0x40 three times; the answer is collected later (RcvStatus).
void TQ27n_PicStatusQuery();
void Picx_StatusQuery(int port, int base);

// Collects the answer of an earlier status query, which must be complete already (a
// single quiet poll). ok 1: flags = state byte, text = the four version bytes as
// "BBbb/AAaa" in hexadecimal; else ok 0, flags 0, text "---------". The host-board form
// also sets G.gL4mKind: 2 for an application version of 0x200 or more, 1 below, 0
// without a complete answer.
void TQ27n_PicRcvStatus(std::string& text, int& flags, int& ok);
void Picx_RcvStatus(int port, int base, std::string& text, int& flags, int& ok);

// Status query with the answer awaited for up to 1000 ms (messages shown). On failure
// flags and readings are 0; reading i = 4 x byte 2i + byte 2i+1 / 64. The version texts
// are "xx.xx" from offsets 15-16 and 17-18 (missing bytes count as 0).
void TQ27n_PicGetStatus(int& flags, std::array<int, 7>& readings, std::string& blText, std::string& appText);
// The parts of a status answer, bytes missing from it read 0: the seven rail readings,
// and a version ("xx.xx" of the bytes at offset and offset + 1: 15 the bootloader's, 17
// the application's).
std::array<int, 7> ModPicReadings(const std::string& answer);
std::string ModPicVersionText(const std::string& answer, int offset);

// Restart into the bootloader: with all 1 on every present module (the selection ends on
// module 0), else on the selected one; the UARTs are reset 200 ms later; 100 ms more.
void TQ27n_PicReboot(int all);

// The command of a menu key (upper-case): "0" to "5" the power steps from powerBase,
// "E" toggles powerBase between 32 and 33 (sends nothing), "X" 0x42, "Y" 0x41.
void TQ27n_PicKeyCmd(const std::string& key, int& powerBase);
void Picx_KeyCmd(int port, int base, const std::string& key, int& powerBase);
