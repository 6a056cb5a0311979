// The encoder statistics monitor of the first codec module, and the small register
// routines of the module LEDs and the time-code line that no menu reaches.
//
// The statistics stand in the channel data area (codec DPRAM) of codec module 0, read
// in 32-byte blocks: LCT 0x0C-0x0D and LCM 0x3E4-0x3E5 (16 bits, low byte first, in
// units of 64 bytes), two status bytes 0x14 and 0x15, a status byte 0x300, the level
// 0x301 (of 128), the primary and secondary picture counters 0x302 and 0x303 (8 bits,
// wrapping), their sizes 0x304-0x307 and 0x308-0x30B (low byte first), and the time
// code of the field 0x3B4-0x3B7 (a field count, high byte first).
#pragma once

// The largest LCM shown: bigger values are limited to it.
inline constexpr int kN4mStatLcmMax = 1250304;

// One line a field, on rows 3 to 24 in turn (the newest marked "> "), until "Q" or Esc:
// the time code ("TC:", or "TC!" in colour 14 when it did not advance by one field), the
// status bytes, the level, the pictures counted since the last reset (nPrim, nSec), the
// fields no picture accounts for since the start (nRpt; a line in colour 12 when this
// field added some), the sizes and their percentages of LCM; row 1 holds LCM, LCT and,
// once a round of the rows, the average percentages since the reset. "R" resets the
// totals and averages, a blank pauses until the next key. With log 1 every line also
// goes to "N4m_Stat.log" in the settings folder, made anew, behind "  ", "> " (time-code
// jump) or "* " (count mismatch); the current folder is then the program folder when
// the monitor returns.
void N4m_CodStatMon(int& log);

// The LED driver of the selected module (I2C bus 0, device 0x40): set up, then value;
// result gets the second byte read back from its register 0.
void N4m_SetLedSoft(int& result, int& value);
// Byte register 0x106C := value on every present module; the selection stays.
void Tq27n_SetLedHardAll(int& value);
// At vertical count 50 of field 0: register 0x114C (the time-code field counter) of the
// selected module := value.
void Tq27n_SetTcLine(int& value);
// Until a key: a line "> " + the genlock's line count / 4 (three digits) + " " + the
// field bit + " " + the counter (eight hexadecimal digits) each time register 0x114C of
// the selected module changes; then "Press any key".
void Tq27n_WatchTcLine();
