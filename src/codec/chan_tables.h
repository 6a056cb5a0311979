// The codec channels' field tables as text: the first entry of a channel with its length
// count and bit rate, the lines of the channels a module uses, one entry of a table read
// (RdChTable: 8 bytes per entry and the 4-byte value kept beside it, one element per
// byte, most significant first), and the whole table of a channel in the text viewer.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// "<LC as 4 hex digits>H <LC in 5 columns> <rate as megabits: 4 digits . 2 digits>Mb
// <companion bytes 0-1 as 4 hex digits>.<bytes 2-3 as 4 hex digits>" of entry 0 of the
// channel's table. The rate in kbit/s is 50 (60 without G.g50Hz) fields times LC units
// of 512 bits (64 without G.gCodExtLC), halved (ties to even) unless G.gCodMpgReg has
// bit 7 or both bits 0 and 1 set.
void FmtChanLcEntry(int module, int channel, std::string& text);
// With enable non-zero, in colour 10 from (row, column): "LC64B " ("LC08B " without the
// extended length count) + "nMod=" + module in hex + " nCh<c>  " + FmtChanLcEntry for
// channel 0, then channel 1 (modes 2 and 7) or 2 (mode 5) on the next row and channels
// 2 and 3 on the two rows after (mode 7); then colour 7.
void ShowChanLcLines(int enable, int module, int row, int column);
// Entry i of a table read: "TC:" + 5 digits + "   LC:" + 5 + "   Fi:" + 2 + "-" + the
// flag bit + "   Sf:" + 3 (byte 7 doubled) + "   LC32:" + 6 + "   Tz:" + 3 (tz / 1000)
// + "   Sfm:" + sign and sfm AND 0x7FFF; each number zero-padded and cut to its last
// digits. tc receives bytes 0-3 of the entry.
void FmtCodFldEntry(int i, std::span<const int32_t> entries, std::span<const int32_t> companions, int tz, int sfm,
                    uint32_t& tc, std::string& text);
// The key poll of a watch over a field table, after each entry it shows and after each
// table read that leaves nothing to show: a blank pauses until a key; Q, q or Esc (read
// at once, or ending the pause) end the watch (false).
bool FldWatchGoesOn();
// Asks for a module and a channel (empty answers: 0) and shows the 256 entries of their
// field table under the title "VcodDisTbl".
void ShowVcodDisTbl();
