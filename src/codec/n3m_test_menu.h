// "Test DUFR/N3M" (N3m_TestMenu, codec_menus.h): the engineering debug menu of the
// generation-3 codec board. One screen of keys over the selected module and channel:
// PLLs and the video bus, test points, time code insertion and extraction, SMPTE 334,
// the MVP logic analyser, statistics, FPGA registers and the buffer viewers.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"

struct N3mTestState {
  int nMod = 0, nCh = 0;
  int tcBit = -1;  // the time-code test bit, -1 before "+" or "-"
  std::array<uint8_t, 256> table{};  // the XDCAM table buffer of "B" and "J"
};
std::span<const MenuKey<N3mTestState>> N3mTestKeys();

// The time-code block in the module DPRAMs (and in the channel data area at 0x3C0) and
// what the codec extracted (channel data block 30, bytes 16 to 31).
inline constexpr int kN3mTcBlock = 0x3C0, kN3mTcSource = 0x3E2;
inline constexpr int kN3mTcReadBlock = 30;

// Appends "00000000" to text, takes its first eight characters other than ":" as four
// two-digit hexadecimal numbers and writes them to module-DPRAM registers base to
// base + 3 of every module and channel.
void WrTcBytes(int base, std::string& text);
// The byte (0 to 15 of the block) and the bit that time-code test bit n addresses.
int N3mTcBitByte(int n);
int N3mTcBitMask(int n);

// The keys' routines that live in files of their own.
void N3mTcTestBit(N3mTestState& st);     // "+" and "-"
void N3mTcGenerator(N3mTestState& st);   // "T"
void N3mTcDump(N3mTestState& st);        // "X"
void N3mTcCopy(N3mTestState& st);        // "E"
void N3mTcUserBits(N3mTestState& st);    // "U"
void N3mTcSetTime(N3mTestState& st);     // "V"
void N3mSaveXdcam(N3mTestState& st);     // "B"
void N3mLoadXdcam(N3mTestState& st);     // "J"
void N3mSaveStats(N3mTestState& st);     // "S"
void N3mSaveLogAna(N3mTestState& st);    // "N"
void N3mShowLogAna(N3mTestState& st);    // "2"
void N3mSmpteDecoder(N3mTestState& st);  // "3"
void N3mSmpteEncoder(N3mTestState& st);  // "4"
void N3mDprEdit();                       // "6"

// The time-code generator of "T": the time it counts, field by field.
struct N3mTcTime {
  int hours = 0, minutes = 0, seconds = 0;
  int field = 0;        // 0 to fieldsPerSecond - 1
  int fieldsPerSecond = 60;
  int drop = 1;         // drop frame (59.94 Hz)
};
// The next field: the seconds, minutes and hours carry, and with drop frame the first
// two frames of every minute but each tenth are skipped.
void N3mTcNext(N3mTcTime& t);
// The five BCD bytes of the time: hours, hours + 1, minutes, seconds, frames, with the
// field bit (bit 7 of both hours bytes at 50 Hz; else bit 7 of the seconds, and the drop
// flag 0x40 in the frames).
std::array<uint8_t, 5> N3mTcBytes(const N3mTcTime& t);
