// The codec's target picture size from the target bit rate.
#pragma once

// Tz = rate (kbit/s) x 1000 / u / 8 / f rounded, in units u of 64 bytes with the
// extended length count (G.gCodExtLC 1) and 8 bytes without; f is the field rate (50 or
// 60 by G.g50Hz), halved to the frame rate unless G.gCodMpgReg has bit 7 set. Without
// the extended length count a rate above 200000 is first set to 200000 in the caller's
// variable.
void CalcTz(int& rate, int& tz);
// Module-DPRAM registers 12 = Tz (2 bytes), 1016 = the minimum scaling factor (2 bytes),
// 28 = n64p, for a module and a channel (-1: all). Send mode 4 only queues the writes;
// any other mode starts a new queue and sends it in that mode. The rate is CalcTz's.
void WrTzRegs(int mode, int module, int channel, int& rate, int sfMin, int n64p);
