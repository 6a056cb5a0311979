// The audio path's set-up on both sides of the host buffer (HBUF): the host board's
// audio generator (AdGen), which moves each group of four channels between its block of
// HBUF and the audio board field by field, and the audio board's transfer table (which
// source each host channel records, or that the host plays it) and gain table.
//
// Every routine takes the transfer split of GetTfModeSplit: R record groups, P play
// groups (groups 0 to P - 1 play, P to G - 1 record), G groups, the RWComBuf flag W (the
// play groups share the blocks of the last groups) and the ContRes flag C (the
// generator's reset bit stays set).
#pragma once
#include <cstdint>

#include "base/barray.h"

// Host mailbox command 0x98: loads the generator's table, gZove_ABuf_Nfld fields of G
// entries (block b = G - P + g of a play group when W = 1, else g; address b x 128 + f x
// 8192 in 128-byte units; the sequence number t from 0 in every field), with the reset
// bit set; two frames later, unless C = 1, once more with the reset bit clear; then two
// more frames. The entries are decoded from the mailbox into the log file of the
// generation in the current folder. done = 1. R is not used.
// The generation-4 host board (gEnQ3M = 3) takes 8-byte entries ("J3mQ4m_Adg.log"),
// every other host board 5-byte entries ("J3mQmm_Adg.log").
void IniZoveAdgen(int record, int play, int groups, int rwComBuf, int& done, int contRes);
void IniZoveAdgenQmm(int record, int play, int groups, int rwComBuf, int& done, int contRes);
void IniZoveAdgenQ4m(int record, int play, int groups, int rwComBuf, int& done, int contRes);

// The log files of the two entry layouts.
inline constexpr const char* kAdgenLogQmm = "J3mQmm_Adg.log";
inline constexpr const char* kAdgenLogQ4m = "J3mQ4m_Adg.log";

// Writes the transfer table (audio registers 16 to 399, 384 single-byte writes): the
// (G - R) x 4 play channels 1024 (no source), then the record channels' sources by the
// input switch mode 1 to 8 (mode 5: first input to last input, over and over; another
// mode: first input - 1), 639 at most. P is not used.
void WrRvqXferTbl(int record, int play, int groups, int swiMode, int firstInput, int lastInput);

// done = 1. With show = 1 draws the AdGen screen; a request to write the transfer table
// or to load the generator (1 = do it) writes the table, and the second also loads the
// generator, each followed by a frame, and is cleared. With show = 1 the current split
// and switch mode are marked and half page (0 or 1) of the transfer table is read back
// from the audio board's DPRAM and shown. The screen reads no keys.
void IniRvqAdgenMenu(int record, int play, int groups, int rwComBuf, int& done, int contRes, int swiMode,
                     int firstInput, int lastInput, int& writeXfer, int& loadAdgen, int show, int page);

// Writes the low bytes of the 692 gain levels (AudGainTbl: inputs, then outputs) to audio
// registers 1096 to 1787.
void LdZoveGainTbl(const BArr<int32_t>& table);
