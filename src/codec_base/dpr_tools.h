// The mailbox memory of a codec module, from both sides: the PC reaches it through the
// codec-board mailbox, 256 pages of the module's 32-byte slot (byte b on page b / 32 at
// slot + b mod 32, through the data byte of the module's base-board port); the module
// holds the same memory as its registers gTq27nDprBase + b. Editors, a page viewer,
// fills and checks of zero, address and random patterns, and the link tests that write
// on one side and read back on the other.
//
// Patterns, byte at memory offset a: zero 0; address the high byte of a for even a, the
// low byte for odd a; random: the range's first byte holds the seed, every further
// byte is the next number of the generator seeded with it, times 256.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Bytes of the host side (pages 0 to 255) and the module side's first size.
inline constexpr int kDprHostSize = 0x2000;
inline constexpr int kDprModuleSize = 0x4000;
inline constexpr int kDprPageBytes = 32;
inline constexpr int kDprPages = 256;
// Fill kinds; the module side's random ranges: 128 to 8191, and 7168 to 7679.
inline constexpr int kDprZero = 0, kDprAddress = 1, kDprRandom = 2, kDprRandomSmall = 3;
inline constexpr int kDprRndBytes = 8064, kDprRndSmallBytes = 512;

// The address pattern's byte at offset a.
uint8_t DprAddressByte(int a);
// A new random seed from the seconds timer: (tenths of seconds) AND 0xFF, 127 for 0.
int DprNewSeed();
// The module the host side works on: the selected one, or, when all modules (or none)
// are selected, the first present one, selected (a slot of -1 would be the mailbox's
// own registers).
int DprHostModule();

// Host side, through the mailbox pages of the module's slot: kind 0 zero and 1 address
// over pages 0 to 255, 2 random over pages 4 to 255 (the first 128 bytes stay).
void DprFill_Qmm(int kind, int module);
// Checks the random pattern of pages 4 to 255 against the seed at page 4's first byte;
// errors counts the bytes that differ, the first 9 are listed at the cursor.
void DprChkRnd_Qmm(int module, int& errors);
// Module side, 32-bit register writes at gTq27nDprBase + a: kind 0 zero and 1 address
// over bytes 0 to 8191, kind 2 random over 128 to 8191, kind 3 random over 7168 to 7679.
void DprFill_Tq27n(int kind, int module);
// Reads the kind's range back with 32-bit register reads (the seed of a random kind with
// an 8-bit read) and counts in errors the bytes that differ, each listed at the cursor.
void DprChk_Tq27n(int kind, int module, int& errors);
// The module's top pattern: kind 1 and 2 write the bytes (k AND 0xF) x 0x11 into
// registers 0x7FC0 to 0x7FFF, kind 1 and 3 a 0 byte at 0x7F80, 0x7F84, ... 0x7FBC.
void DprTopPattern_Tq27n(int kind);

// The byte editors, one visit each. The caller's offset follows the view (0 at entry);
// module receives the selected module on every pass. The host side's title (its first
// 19 characters) stands at the top right; leaving it puts back the mailbox page
// cached on entry.
void DprEdit_Qmm(const std::string& title, int& offset, int& module);
void DprEdit_Tq27n(int& offset, int& module);
// "32-Byte_Pg:" viewer of the selected module's slot, page by page, until "Q".
void DprPg32_View();

// The link tests over every module VSelMod selects itself; the selection of entry is
// put back. DprLinkTest: the port check of each module's FPGA port, 128 rounds; errors
// counts the bytes read back wrong. DprLinkTestRun: random bytes written by pages, read
// and inverted by module block commands (8-bit, then 32-bit accesses), read back by
// pages; errors counts the mismatches of both sides, the first 4 of each are listed.
void DprLinkTest(int& errors);
void DprLinkTestRun(int& errors);

// A number as the editor's "I" takes it: decimal, "&H" and hexadecimal digits, or "&B"
// and binary digits (either case, leading blanks skipped, reading up to the first
// character that does not belong; 32 bits kept).
int32_t DprTypedNumber(std::string_view text);
