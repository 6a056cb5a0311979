// The gen-4 host board (Q4M) through its FPGA register file, and the power and run state
// of the two FPGA modules whose supplies it controls: TQ27Q on the host board and TQ27L
// on the storage board, each through its PIC behind a 9600-baud UART of the register
// file (base 32 and 40).
//
// Register file: the index goes to port G.gQ4mIoBase + 1 (0x351), then the register is
// read or written at G.gQ4mIoBase (0x350); the index is written before every access.
//   0 board ID (0xD0 on the Q4M), 1 PCB revision, 2 component (bits 3-0) and ST1 (bits
//   7-4), 3 "Cit", 27 control byte, 32-38 and 40-46 the two module PIC UARTs.
//
// PicxStatusRec (bytes from 1): 1-14 seven readings (code = first x 4 + second >> 6),
// 15 state (bit 7 to 0: EnVIO, EnVCore, RunCY, RunFPGA, RunHPS, RunDDR, RunPSU, En0V95),
// 16-17 bootloader and 18-19 firmware version, high byte first. Only bits 7 to 1 of
// the state count: all set is a module powered and running, all clear one powered down.
//
// Run modes: 0 power down, 1 power up if needed, 2 power up if needed else reset the HPS
// (hold, release), 3 power up if needed & keep in reset (hold), 4 power up if needed &
// release reset (all on).
#pragma once
#include <string>

inline constexpr int kQ4mBoardId = 0xD0;
inline constexpr int kQ4mCtlReg = 27;

// Identifies the Q4M: the five numbers are 0 unless index 0 reads 0xD0; then G.gEnQ3M
// becomes 3 and info "Q4M  ID:xx PCB:xx Comp:x ST1:bbbb Cit:xx". A board not found
// leaves info and G.gEnQ3M untouched.
void GetQ4mInfo(int& id, int& pcb, int& comp, int& st1, int& cit, std::string& info);

// The low byte of the value to the control byte (index 27).
void WrQ4mIoReg1B(int value);

// Status of the host module's (Tq27q) or storage module's (Tq27l) PIC: UART set up, ESC
// "G", 5 ms, status query, 50 ms, then the answer as it stands. found 1: versions
// "BBbb/FFff", state the state byte; found 0: "---------" and 0. No message.
void Tq27q_GetPicSta(int& found, std::string& versions, int& state);
void Tq27l_GetPicSta(int& found, std::string& versions, int& state);

// Brings the module into a run mode (the table above) after a status query; mode 2 on a
// module that is not fully on becomes mode 1 (the caller's variable reads 1). Faults
// are shown on the error line.
void TQ27Q_RunMode(int& mode);
void TQ27L_RunMode(int& mode);
