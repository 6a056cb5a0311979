// Programming and verifying the firmware of an SDI I/O board PIC from a HEX file of the
// PIC folder (pic_fw_list.h), through its bootloader (sdi_bootloader.h).
//
// The application area, the pages that are erased and written, runs from image byte
// address 0x400 (word-wide PICs) or 0x800 (the byte-wide PIC of board type 64) up to
// 0xFFFF: the bootloader's pages below it and pages from 0x10000 on are never touched.
// Verification covers every image page below 0x10000, the bootloader's included. Word k
// of a page is byte 2k + 1 x 256 + byte 2k.
//
// Only an image that loaded whole and holds pages is programmed or verified
// (HexCodeFit); a refused verification counts -1 errors.
#pragma once
#include <string>

inline constexpr int kFlashFileMissing = 1000;  // the error count of a missing HEX file

// Brings the PIC into its bootloader (Zulp_EnterBoot), pauses 100 ms, makes the PIC
// folder current and, when the file is there, loads it (byte-wide for board type 64),
// programs it when program is 1 and verifies it when verify is 1 (errors = the words
// that differ). A missing file shows "Zulp_Flash - File not found: " + file and gives
// errors 1000; otherwise errors keeps the caller's value unless verified. The PIC stays
// in its bootloader.
void Zulp_Flash(int Sx, const std::string& file, int program, int verify, int verbose, int& errors);

// Erases every image page of the application area, in image order, then writes them
// all; verbose > 0 prints "ERASE:" and each page's byte address (4 hex digits and a
// blank), two line breaks, "WRITE:" and the addresses again. A refused page is reported
// by the page routine and the pass goes on.
void Zulp_PIC_ProgAll(int Sx, int ByteWide, int verbose);
// Reads every image page below 0x10000 back and counts the words that differ; verbose >
// 0 prints "Add_Byte=xxxx ExpData=xxxx FlashData=xxxx" for each.
void Zulp_PIC_VerifyAll(int Sx, int ByteWide, int verbose, int& errors);

// The older layer on G.gTulpCh: detection, command 0 unless the PIC was found in its
// bootloader, no lock, always word-wide; the page routines get word addresses, which the
// progress ("xxxx ") and difference lines ("Add_Word=xxxx ...") show.
void Tulp_Flash(const std::string& file, int program, int verify, int verbose, int& errors);
void Tulp_PIC_ProgAll(int verbose);
void Tulp_PIC_VerifyAll(int verbose, int& errors);
