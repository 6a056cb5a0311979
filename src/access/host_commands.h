// The command codes of the host mailbox, in one place. The host processor gives some
// codes two meanings (0x91, 0x92, 0xA1, 0xA2): the form follows from the caller and the
// parameters, so each form has its own name here.
#pragma once
#include <cstdint>

namespace HostCmd {

inline constexpr uint8_t QmmVersion = 0x01;  // microcontroller version
inline constexpr uint8_t QmmCmd0E = 0x0E;
inline constexpr uint8_t WrChBlock = 0x52;
inline constexpr uint8_t RdChBlock32 = 0x55;
inline constexpr uint8_t WrCmdNMM = 0x72;  // one command to several codec modules
inline constexpr uint8_t CodTunnel = 0x74;  // codec command frame to one module

// Host-space accesses: write, endless write, read, endless read; 8, 16 and 32 bits.
inline constexpr uint8_t WrQmm8 = 0x80;
inline constexpr uint8_t WrQmm16 = 0x81;
inline constexpr uint8_t WrQmm32 = 0x82;
inline constexpr uint8_t WrQmm8Loop = 0x83;
inline constexpr uint8_t WrQmm16Loop = 0x84;
inline constexpr uint8_t WrQmm32Loop = 0x85;
inline constexpr uint8_t RdQmm8 = 0x86;
inline constexpr uint8_t RdQmm16 = 0x87;
inline constexpr uint8_t RdQmm32 = 0x88;
inline constexpr uint8_t RdQmm8Loop = 0x89;
inline constexpr uint8_t RdQmm16Loop = 0x8A;
inline constexpr uint8_t RdQmm32Loop = 0x8B;

inline constexpr uint8_t QmmSdramLoopTest = 0x8C;
inline constexpr uint8_t ModBlk = 0x8D;  // module-bus block transfers
inline constexpr uint8_t QmmCmd8D = 0x8D;  // short form: two bytes only
inline constexpr uint8_t ModBlkBar = 0x8E;
inline constexpr uint8_t QmmSdramScanTest = 0x8F;
inline constexpr uint8_t I2cCmd = 0x90;
inline constexpr uint8_t QmmServUdp = 0x91;
inline constexpr uint8_t QmmCmd91 = 0x91;  // old form
inline constexpr uint8_t QmmSdramTest = 0x92;
inline constexpr uint8_t AudWrReg = 0x92;
inline constexpr uint8_t AudRdReg = 0x93;
inline constexpr uint8_t AudCmd94 = 0x94;
inline constexpr uint8_t AudCmd95 = 0x95;
inline constexpr uint8_t AudCmd96 = 0x96;
inline constexpr uint8_t SetCodDir = 0x98;
inline constexpr uint8_t AudCmd9A = 0x9A;
inline constexpr uint8_t AudWrReg2 = 0x9B;
inline constexpr uint8_t AudCmd9D = 0x9D;
inline constexpr uint8_t AudCmd9E = 0x9E;
inline constexpr uint8_t AudSetChModes = 0x9F;
inline constexpr uint8_t CodRec = 0xA0;
inline constexpr uint8_t CodPlay = 0xA1;
inline constexpr uint8_t HostShellCmd = 0xA1;
inline constexpr uint8_t HostDwl = 0xA2;
inline constexpr uint8_t RdChTable = 0xA2;
inline constexpr uint8_t SetOutCtrl = 0xA3;
inline constexpr uint8_t WrChTable = 0xA4;
inline constexpr uint8_t WrHbuf = 0xA5;
inline constexpr uint8_t RdHbuf = 0xA6;
inline constexpr uint8_t SetInterpMode = 0xA7;
inline constexpr uint8_t MDprvCmd = 0xA9;
inline constexpr uint8_t CodChCfg = 0xAA;
inline constexpr uint8_t RecTable = 0xB6;
inline constexpr uint8_t QmmCmdD0 = 0xD0;
inline constexpr uint8_t QmmCmdD1 = 0xD1;
inline constexpr uint8_t QmmCmdD2 = 0xD2;
inline constexpr uint8_t QmmCmdD3 = 0xD3;
inline constexpr uint8_t QmmCmdD4 = 0xD4;
inline constexpr uint8_t QmmBrdReg = 0xE1;  // host board control register
inline constexpr uint8_t CmpBuf = 0xFD;

// The commands that repeat until the program writes 0 to the handshake byte.
constexpr bool IsLoop(uint8_t code) {
  return (code >= WrQmm8Loop && code <= WrQmm32Loop) || (code >= RdQmm8Loop && code <= QmmSdramLoopTest);
}

}  // namespace HostCmd
