// The older serial layer to the SDI I/O board PICs: the byte operations of zulp_com.h on
// the UART that G.gTulpCh names:
//   0 "N4mPgm"   layout A, PGM instance      1 "N4mMon"   layout A, MON instance
//   2 "Q4mSdti"  layout B at G.gFpgaHbufBase + 0x2E010
//   3 "Q4mPcie"  layout B at G.gFpgaHbufBase + 0x2E020
// Layout A is reached through the codec-board mailbox of the module selected at the time
// (the layer selects nothing itself), layout B through the host mailbox. It writes bytes
// where the Zulp layer writes words: one byte per character, the reset values as bytes
// (layout B: 0xC1 to the control; after an overflow 0xC0, after a framing error 0x01),
// the divisor of layout A as 16 bits. A wait always gives up after 20 x timeout + 2
// status reads; on layout B it takes one character a poll.
// A channel above 3 reaches nothing: every operation does nothing, Tulp_ComLoc gives 0,
// Tulp_ComWait an empty text and error 0. A channel below 0 is channel 0, except that
// Tulp_Comprint then sends nothing. No message for either.
#pragma once
#include <string>

void Tulp_ComIni(int baud);
void Tulp_ComReset();
void Tulp_Comprint(int noCheck, const std::string& text);
void Tulp_ComWait(int quiet, int count, int timeout, std::string& text, int& error);
int Tulp_ComLoc();
