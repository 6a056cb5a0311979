// Two inspection screens of a generation-3 codec module: the encoder's statistics memory
// of a channel (raw table, accumulated and per-slice values, "Msp_Stat.txt", the final
// encoding values per slice) and the codec DSP's memory (viewer, word editor, binary
// save).
//
// Statistics registers of channel c (16-bit codec registers, o = c x 0x200): index
// 0x1494 + o and data 0x148B + o; for the final encoding values index 0x1492 + o and data
// 0x148A + o. A value is read by writing the index and reading the data register.
#pragma once

inline constexpr int kStatIndexReg = 0x1494, kStatDataReg = 0x148B, kStatFinalIndexReg = 0x1492,
                     kStatFinalDataReg = 0x148A, kStatChannelStep = 0x200;
// The raw table: indices 0 to 0x1FFF (OR 0x8000 for the secondary codec), 128 a screen.
inline constexpr int kStatLastOffset = 0x1F80;
inline constexpr int kStatEntries = 15;

// The highest slice of a video standard (slices run from 0 to it): 8 gives 50, 9 gives
// 33, 10 and 11 give 44, any other 0.
int StatSlices(int std);

// One statistics value: index word codec << 15 | entry << 8 | per-slice << 7 | slice << 1
// | half; the first half read at half 0, the second at half 1. The per-slice value is the
// first half, the accumulated value second x 65536 + first. The two zero arguments are
// not used.
void StatRead(int& module, int& channel, int& codec, int& zero1, int& entry, int& slice, int& perSlice, int& zero2,
              int& value);

// The statistics menu of a module's channel until Q; M and C change both arguments.
void OmspStatMenu(int& module, int& channel);

// The DSP memory viewer from 0x80000000 on module 0, until Esc.
void CodDspMemDump();
