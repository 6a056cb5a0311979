// The PIC code image: an Intel HEX file read into pages of 64 bytes, the unit in which
// the PIC bootloaders erase, write and read back program memory.
//
// The image lives in the shared settings: page i (1 to G.gHexCode_Nline) has its base
// address, a multiple of 64 in the file's 24-bit address space, in G.gHexCodeAdd(i) and
// its bytes in G.gHexCode(i, 0..63), as the file gives them. Pages are numbered in the
// order in which the file first touches them, not sorted. A program word of the
// word-wide PICs is two bytes, low byte first (see HexCodeWord).
#pragma once
#include <string>

#include "settings/pic_vars.h"
#include "base/barray.h"

// The words of one bootloader page.
inline constexpr int kPicPageWords = 32;
// The 32-word page buffer (0..31) that bootloader page reads fill and page writes send.
extern BArr<int> gPicPgWords;

// Reads the HEX file (a path relative to the current folder) into the image, replacing
// the previous one. Bytes that no record sets keep the erased fill: 0xFF at even and
// 0x3F at odd positions (14-bit words read 0x3FFF), or 0xFF everywhere when ByteWide is
// non-zero (the byte-wide PIC). Each fault is shown on the error line and waits for a
// key; reading stops at the first faulty record, the pages taken so far stay, and a
// missing end record is reported after the reading.
// Returns true only when the image is whole: the file was found, every record was good
// and the end record came. A false image must not be programmed; an empty one
// (G.gHexCode_Nline 0) holds nothing to program either.
bool GetHexCode(const std::string& fileName, int ByteWide);
// Whether the image may be programmed or verified: it loaded whole and holds pages. If
// not, shows routine + " - No HexCode loaded, not " + done (nothing loaded yet), " - Bad
// HexCode, not " + done + ": " + file or " - Empty HexCode, not " + done + ": " + file,
// and gives false. Half a firmware in a PIC leaves a board that may not start again, and
// a comparison with nothing proves nothing.
bool HexCodeFit(const std::string& routine, const std::string& done);
// What the last GetHexCode returned; false before any load.
bool HexCodeWhole();
// The file name the last GetHexCode was given; "" before any load.
const std::string& HexCodeFile();

// Word k (0 to 31) of page p as the word-wide PICs hold it: byte 2k + 1 x 256 + byte 2k.
inline int HexCodeWord(int p, int k) {
  return pic_layer::G.gHexCode(p, 2 * k + 1) * 256 + pic_layer::G.gHexCode(p, 2 * k);
}

// Puts the bad-code pattern (word 0x3FAA: bytes 0xAA, 0x3F) into every page in use; the
// page addresses stay.
void FillHexCodeBad();

// Writes the image to "Hexcode.txt" in the current folder (CR LF lines: the page count,
// then per page its base in 6 hex digits, " : " and 64 bytes "XX "), shows where and
// pauses 2 s.
void SaveHexCodeTxt();

// Clears the screen and shows the title and 32 words (0..31) in four rows of eight,
// then waits for a key.
void ShowCodePage(const std::string& title, const BArr<int>& words);

// Back to the start: no image loaded, page buffer zero.
void ResetHexCodeState();
