// The bootloader of the FPGA modules' PICs and the flash programming built on it.
// Commands begin with ESC; addresses are word addresses of the PIC's flash (half the
// image byte address), sent high byte first, and so is every word. Each answer is
// awaited for up to 1000 ms of silence.
//   ESC "G"                       leave: the application starts (no answer)
//   ESC "V"                       4 bytes: bootloader major, minor, application major, minor
//   ESC "R" hi lo                 the 32 words of the page, 64 bytes
//   ESC "ERASE" hi lo             1 byte, 0x00 = page erased
//   ESC "WRITE" hi lo + 64 bytes  1 byte, 0x00 = page written
// Flash: pages of 32 words; the application area is words 0x200 to 0xFFF (image bytes
// 0x400 to 0x1FFF), its last page at word 0xFE0; the bootloader lies below word 0x200.
// The code image is the one GetHexCode loaded (pic/hex_code.h).
//
// Codec-board forms act on the module VSelMod selected; host-board forms (Picx_) on a
// UART port and base.
#pragma once
#include <string>

#include "base/barray.h"

inline constexpr int kPicAppFirstWord = 0x200;
inline constexpr int kPicAppLastPage = 0xFE0;

// "BootLoader: xx.xx Code: xx.xx" from the version answer (missing bytes read 0). The
// host-board form sets its UART up first (125 MHz, 9600 baud).
void TQ27n_PicBlVersion(std::string& text);
void Picx_BlVersion(int port, int base, std::string& text);

// The 32 words (0..31 of words) from the word address; word i = 256 x byte 2i + byte 2i+1
// of the answer (missing bytes read 0).
void TQ27n_PicRead(int wordAddress, BArr<int>& words);
void Picx_Read(int port, int base, int wordAddress, BArr<int>& words);

// Page erase; an acknowledgement other than 0x00 (or none) shows "PIC_WrPg Erase bad
// ack!" ("Picx_WrPg Erase bad ack!").
void PIC_ErasePg(int wordAddress);
void Picx_ErasePg(int port, int base, int wordAddress);

// Page erase, then the 32 words (0..31) written; a bad erase acknowledgement shows the
// message with the word address and writes nothing, a bad write acknowledgement "... Write
// bad ack!".
void PIC_WrPg(int wordAddress, const BArr<int>& words);
void Picx_WrPg(int port, int base, int wordAddress, const BArr<int>& words);

// Programs the code image into a PIC waiting in its bootloader: the first and the last
// page of the application area are erased, then every image page of the application area
// is written (the page numbers run along one line as progress); other pages are skipped.
// An image that did not load cleanly or holds no page is refused, naming its file, before
// anything is erased.
void TQ27n_PicProgram();
void Picx_Program(int port, int base);

// The checks Program and Verify make of the code image before they touch a PIC, for
// callers that would otherwise restart PICs for nothing: programming needs an image that
// loaded whole and holds pages, verifying one that holds pages. A refusal is shown on
// the error line, naming the routine and the file.
bool PicImageFitToProgram(const std::string& routine);
bool PicImageFitToVerify(const std::string& routine);

// Compares the flash with every image page below byte address 0x2000, printing a line
// "Add_Word=xxxx ExpData=xxxx FlashData=xxxx" per difference; errors = their number. An
// empty image shows a message and gives errors -1.
void TQ27n_PicVerify(int& errors);
void Picx_Verify(int port, int base, int& errors);
