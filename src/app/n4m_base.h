// The codec base boards of an N4M codec board as the PC reaches them through the legacy
// I/O window: board 1 (modules 0-3) on port 0x310, board 2 (modules 4-7) on 0x312. A
// register is chosen by writing its index to the port's index byte, then read or
// written at its data byte.
//   0 ID (0xD0 to 0xDF fitted, 0xFF an empty slot), 1 IDE (module presence), 2 RBF
//   (version of the board's FPGA configuration), 3 PCB, 5 control, 8 audio PLL phase,
//   9 and 10 the clock word, 11 clock configuration, 0xFF test point, 32 + 4u to 35 + 4u
//   the UART of the microcontroller of module position u.
// The common codec port 0x31E carries the fan registers: 0x40 rear PWM, 0x41 rear
// control, 0x42 front PWM, 0x43 front control (PWM 0x80 is 100 %).
#pragma once

inline constexpr int kN4mBasePort1 = 0x310;
inline constexpr int kN4mBasePort2 = 0x312;
inline constexpr int kN4mFanPort = 0x31E;
// Base-board registers.
inline constexpr int kN4mRegId = 0, kN4mRegIde = 1, kN4mRegRbf = 2, kN4mRegPcb = 3, kN4mRegCtl = 5,
                     kN4mRegClkLow = 9, kN4mRegClkHigh = 10, kN4mRegReg11 = 11, kN4mRegTp = 0xFF;
// An ID that reads this is an empty slot.
inline constexpr int kN4mNoBoard = 0xFF;

// The port of base board 1 or 2.
int N4mBasePort(int board);
// One base-board register: index first, then the data byte.
int N4mBaseRd(int port, int index);
void N4mBaseWr(int port, int index, int value);
// Whether base board 1 or 2 was found at the last detection (ID high nibble 0xD).
bool N4mBaseFitted(int board);

// The clock configuration pair: register 11 of board 1 and board 2 chosen from the
// active module count, the module mask, the audio configuration (gZove_Cfg at every
// caller) and board 1's RBF version; with edit 1 the two values are offered for change
// first. Then on each board register 11, 9 (clock word low byte) and 10 (high byte).
void N4m_SetReg11(int audioCfg, int clockWord, int edit);
// The reset of the codec base boards' transceiver FPGA: register 0 of the common codec
// port low, then back to its running value.
void N4m_ResetGx();
// Register 0xFF (the test point, low byte) of the base board of every module selected in
// gSelModMask, once per board.
void N4m_SetTp(int testPoint);
// The fan registers: 0x41 control, 0x40 rear PWM, 0x43 control, 0x42 front PWM.
void N4m_SetFan(int rearPwm, int frontPwm, int control);
// One single-byte command (Zulp_RCmd_SetByte with quiet and value) to the SDI I/O board
// of every present module, on the codec-board path (selector module x 256).
void N4m_TulpReiniAll(int quiet, int value);
