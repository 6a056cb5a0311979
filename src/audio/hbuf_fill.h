// Test patterns in the host buffer (HBUF), which the host board's transfer engine plays
// to the audio board: the sample generator, the "Fill HBUF with audio sinus" menu and the
// one-bit debug fill.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// Samples of channels first to first + count - 1 of the whole audio buffer (geometry
// from g50Hz and gZove_ABuf_Nfld: one or five fields), packed into their HBUF records
// from the base address, one WrHbuf a channel and field. Sample i of channel c (N the
// buffer length, F the field count):
//   mode n > 0 or below -5: sine of n x F cycles over the buffer, the amplitude given;
//   mode 0: sine of (c + 1) x F cycles, the amplitude falling from channel to channel
//           (by 2^18 for channels 0 to 15, then half as much every 16 channels);
//   mode -1: 0xFFFFFF, but 0 at sample 8; -2: the amplitude itself; -3: sine of (c + 1)
//           x F cycles, the amplitude given; -4: i x 256 + c; -5: entry i of the sample
//           file column of channel c (SplBuf0, 1, 0, 2 for c mod 4), missing samples 0.
// A sine sample is the largest integer not above a x sin(i x w + 0.523).
void FillHbufAudData(int firstChannel, int count, int base, int amplitude, int mode);
// A line of a sample file ("SplBuf0.txt"...): stripped of blanks, the hexadecimal digits
// from its third character on (after "0x"), as 32 bits; no digits give 0.
int32_t SplBufSample(const std::string& line);

// The pattern menu. An empty choice shows the menu and leaves the key read, upper-cased,
// in choice; any other choice fills at once without a screen. Every fill covers channels
// 0 to gANchZ - 1 from base address 0; a choice the menu offers (0 to 9, N, F, D and the
// unlisted X) is kept in gZove_FillMode, any other one writes nothing.
void ShowFillHbufSineMenu(std::string& choice);
// The menu's keys: the choice is the key's upper case.
std::span<const MenuKey<std::string>> FillHbufSineMenuKeys();

// The "Fill Audio buffer for debug" screen: one bit set in every sample of one channel,
// rewritten after every key; without accumulation the whole buffer of count channels is
// first cleared to the clear value.
void ShowFillAudBufDebugMenu(int count);
struct FillAudBufDebugState;
std::span<const MenuKey<FillAudBufDebugState>> FillAudBufDebugMenuKeys();
