// The on-screen display (OSD) of the codec FPGAs: a text memory per channel bank, a
// character generator loaded from a font file, a palette of 32 attributes and two mix
// tables. The driver reaches each codec FPGA through its legacy I/O port: an OSD
// register is chosen by writing its number to the port's index register, then written
// through the port's data register; a stream register (text, tables, font) takes all
// its bytes after one index write, the OSD advancing its own address. Nothing is read
// back. What is written to the common port reaches every codec FPGA.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The common port of all codec FPGAs.
inline constexpr int kOsdAllPort = 0x306;

// Layout registers 0x00 to 0x11 of the common bank.
using OsdLayout = std::array<uint8_t, 18>;
extern const OsdLayout OsdLayoutMain;
extern const OsdLayout OsdLayout720p;

// Font files in the program's folder: 128 characters of 64 records of 9 bytes.
inline constexpr int kOsdFontBytes = 128 * 64 * 9;  // 73,728
inline constexpr const char* kOsdFontHd = "CG2412.BIN";  // the 1080-line standards (gStd 8, 9)
inline constexpr const char* kOsdFontSd = "CG1612.BIN";  // every other standard

// OSD register numbers: the channel bank offset plus these.
namespace OsdReg {
inline constexpr int TextAddrLo = 0x0C;
inline constexpr int TextAddrHi = 0x0D;
inline constexpr int TextData = 0x10;
inline constexpr int LumaData = 0x18;
inline constexpr int LumaAddr = 0x19;
inline constexpr int ChromaData = 0x1A;
inline constexpr int ChromaAddr = 0x1B;
inline constexpr int PalData = 0x1C;
inline constexpr int PalAddr = 0x1D;
inline constexpr int Enable = 0x1E;
// Character generator (common to all banks).
inline constexpr int CgData = 0x60;
inline constexpr int CgAddr = 0x61;
inline constexpr int CgCtl = 0x62;
}  // namespace OsdReg

// Bank offset of a channel: 0x20, 0x40, 0x80, 0xA0 for channels 1 to 4, else 0 (the
// common bank).
int OsdChBank(int channel);
// The mix table entries: luma 16 + (i - 16) x 0.65, chroma 128 + (i - 128) x 0.65,
// rounded with exact halves away from 16 and 128.
int OsdLumaMix(int i);
int OsdChromaMix(int i);

// Port of codec FPGA n (G.gModIoPort), the common port for any n outside 0 to 7.
void Cod_IoBase(int n, int& port);
// Fills G.OsdColourTbl from the built-in SD (set 0) and HD (set 1) colours.
void Osd_LoadColours();
// Character generator control := 2 x value.
void Osd_SetCgCtl(int port, int value);
// Display switch of the channel's bank := value (0 off, 1 on).
void Osd_Enable(int port, int channel, int value);
// Luma and chroma mix tables and the palette of the channel's bank, in colour set 0 or
// 1. A non-zero background flag becomes 2 in the caller's variable and is the mix code
// of every attribute's first entry; 0 gives mix code 0.
void Osd_LoadLuts(int port, int channel, int& background, int colourSet);
// Y, Cb, Cr of a colour of G.OsdColourTbl and the mix code, as four data bytes.
void Osd_WrPalEntry(int port, int colourSet, int colour, int mix);
// Loads the character generator from the font file of the standard (the program's
// folder becomes the current folder). A missing or short font file is reported with its
// name and nothing is sent.
void Osd_LoadFont(int port);
// The 18 layout values into registers first to first + 17, an index and a data write
// each.
void Osd_WrLayout(int port, int first, const OsdLayout& layout);
// Text at a cell of the channel's text memory: the attribute (as attribute + 0x80),
// then each character, a blank sent as 0 and an underscore as 0x20.
void Osd_WrText(int port, int channel, int position, int attribute, const std::string& text);
// Sets up the OSD of every codec FPGA and labels the channels of the active modules:
// "/Y" the plain labels, "/Z" blanks, any other option the N4M labels.
void Osd_Init(const std::string& option);
