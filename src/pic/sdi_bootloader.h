// The bootloader of the SDI I/O board PICs, on both serial layers at 115200 baud. Its
// commands are plain byte strings: ESC (0x1B), the command word, and for page commands
// the page address, high byte first (16 bits):
//   information  ESC "V"                         8 bytes, as the application's command 2
//   lock         ESC "LOCK"                      1 byte, 0 = accepted
//   erase page   ESC "ERASE" hi lo               1 byte, 0 = done (waits up to 1000)
//   write page   ESC "WRITE" hi lo + 64 bytes    1 byte, 0 = done (waits up to 1000)
//   read page    ESC "READ" hi lo                64 bytes
// The wire address is the word address (image byte address / 2) on the word-wide PICs,
// the byte address on the byte-wide PIC of board type 64 (ByteWide non-zero). Words
// travel high byte first on a word-wide PIC, low byte first on the byte-wide one. The
// Zulp routines take image byte addresses; the Tulp ones the word address that goes on
// the wire, always word-wide. Every command is sent with the receive FIFO checked first.
// A refused or unanswered erase, write or lock shows its message and the caller goes on.
#pragma once
#include <string>

#include "base/barray.h"

inline constexpr int kBrdTypeByteWide = 64;
inline constexpr int kBootWaitTimeout = 1000;  // erase and write answers

// On a receive fault type, revision and component are 255, the key "T**R**C**L**_****"
// and the description "Unknown"; error is the receive routine's number (0: all 8 bytes
// came). quiet goes to the receive routine. The Tulp description knows only the type
// names of 0, 2, 5 and 240, fits name and revision into 7 characters and writes
// "  BootLdr=" and "  FWRev=".
void Zulp_BlGetInfo(int Sx, int quiet, int& type, int& revision, int& comp, std::string& key, std::string& desc,
                    int& error);
void Tulp_BlGetInfo(int quiet, int& type, int& revision, int& comp, std::string& key, std::string& desc,
                    int& error);

// "Zulp_PIC_Lock bad ack!  Ack=" and the answer (0 when none came) unless it is 0.
void Zulp_PIC_Lock(int Sx);
void Tulp_PIC_Lock();

// "Zulp_PIC_ErasePg bad ack!  Add_Byte=" + the byte address ("Tulp_PIC_ErasePg bad ack!
// Add=" + the word address) unless the answer is 0.
void Zulp_PIC_ErasePg(int Sx, int ByteWide, int byteAddress);
void Tulp_PIC_ErasePg(int wordAddress);

// Writes words 0..31; "Zulp_PIC_WrPg Write bad ack!  Add_Byte=" ("Tulp_PIC_WrPg Write bad
// ack!  Add=") unless the answer is 0.
void Zulp_PIC_WrPg(int Sx, int ByteWide, int byteAddress, const BArr<int>& words);
void Tulp_PIC_WrPg(int wordAddress, const BArr<int>& words);

// Reads the page into words 0..31; bytes that did not come count as 0 (the receive
// routine's message is the only sign).
void Zulp_PIC_RdPg(int Sx, int ByteWide, int byteAddress, BArr<int>& words);
void Tulp_PIC_RdPg(int wordAddress, BArr<int>& words);
