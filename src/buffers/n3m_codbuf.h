// The codec buffers of a generation-3 (N3M) codec module seen two ways: through the codec
// firmware's buffer commands (ReadCodbuf, WriteCodbuf) and through the codec's own
// register windows; and a dump of a codec table read through codec registers.
//
// A codec buffer address counts 32-bit words. The viewers keep it within 0 to 0x3FFF80,
// the first word of the last screen of 128 words. Module, channel (0 or 1) and buffer (0
// main, 1 secondary) are those of the buffer commands.
#pragma once
#include <cstdint>
#include <string>

// The first word of the viewers' last screen.
inline constexpr uint32_t kCodbufViewLast = 0x3FFF80;

// The scrolling viewer of a codec buffer in words (Esc leaves): moves, "S" a binary save
// of a typed stretch, "I" a typed address, "M", "C" and "T" the next module (gMod0 to
// gMod1), channel and buffer, "L" the live reread, "Z" 0x11 bytes over the screen's 128
// words, "H" the help file "CodBuf.hlp". Channel and buffer start at 0; the caller keeps
// the last module, channel and buffer.
void N3m_CodBufView(int& module, int& channel, int& buffer);
// Fills 64 KB blocks of a codec buffer with 0xFF from a typed word address ("Start add
// (hexa)", then the decimal block count; an empty start fills one block at 0). A key
// ends the fill after its current block, without the closing "Press any key".
void FillCodbuf(int module, int channel, int buffer);
// Writes the 16 bytes FF FF FF FF FF FF FF FF 00 00 00 00 FF FF FF 00 (in the commands'
// order) at the word addresses 0x2E900, 0x837A0 and 0xD8640.
void WrCodbufPattern(int module, int channel, int buffer);
// Writes the 4096 rows of 18 bytes of a codec table (selected in registers 0x147D and
// 0x147E, its rows in 0x15E6 and 0x15E7, read at 0x15E0) to a text file in the current
// folder, replacing it: a line of 36 capital hexadecimal digits and CR LF a row.
void DumpCodTblToFile(const std::string& file, int table, int module);

// The codec buffer register windows: gN3mCodBuf the base of the internal (8-bit) window
// in use, gN3mCodBufE that of the external (16-bit) one.
struct CodbufWinBase {
  int internal, external;
  const char* label;  // 9 characters
};
inline constexpr CodbufWinBase kCodbufWinBases[] = {{0x1440, 0x14A0, " Ch1 Main"},
                                                    {0x14C0, 0x14E0, " Ch1 Sec "},
                                                    {0x1640, 0x16A0, " Ch2 Main"},
                                                    {0x16C0, 0x16E0, " Ch2 Sec "}};
// Window registers: internal data B + 0 (bits 31-24) to B + 3, control B + 7; external
// data E + 0 (two 16-bit accesses a word, bits 31-16 first), control E + 4 (8-bit).
inline constexpr int kCodbufWinData = 0, kCodbufWinLastByte = 3, kCodbufWinCtl = 7, kCodbufWinECtl = 4;
// Control values: 0 ends an access sequence.
inline constexpr int kCodbufWinStop = 0;

// Opens the window of the current bases at the word address: direction 1 for reading
// (with the internal window's dummy read done), any other value for writing; external 0
// the internal window, otherwise the external one. The caller then reads or writes the
// data registers once per word and ends with the control 0.
void SelCodbufWin(uint32_t wordAddress, int direction, int module, int external);
// The scrolling viewer through the windows, from gMod0 (Esc leaves and restores both
// bases): moves, "I" a typed address, "M" the next module, "E" internal or external
// window, "L" the live reread, "Z" 0x11 bytes over the screen's words (through the
// internal window), "1", "2" and "T" channel 1, channel 2, main or secondary. Words
// holding the bytes FF D9 (the FF possibly ending the word before) show in colour 12.
void Cod16AccessView();
