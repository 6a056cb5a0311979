// The audio FPGA's phase screens, the labels of the audio sources, and the viewer of its
// control window.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// The short label of an audio source number: "E" + de-embedder 1 to 6 + channel (two
// digits) for 0 to 191, "A" + analogue input for 192 to 199, "D" + AES input for 200 to
// 215, "H" + host channel (three digits) for 216 to 407, "M" + MADI input for 512 to
// 639, "xxxx" for any other number. Digits are StrZ's (a MADI input above 99 shows
// "EE").
std::string FmtAudSrcName(int& source);

// "Select Audio Output phase": steps the output phase PHO (audio register 4) with + and
// - (1), Up and Down (16) or a typed value (I), each time masked to a byte, written and
// followed by a new load of the audio generator with the transfer split given; Q leaves
// (writing nothing).
void SelAudOutPhase(int& record, int& play, int& groups, int& rwComBuf, int& contRes, int& pho);
struct AudOutPhaseState;
std::span<const MenuKey<AudOutPhaseState>> SelAudOutPhaseKeys();

// "Select Audio Input phase": works on its own copy of the input phase INPH (the start
// value is not changed). Every pass asks the host board for its audio status (command
// 0x9A) and shows its bytes "Atfgir" and "Iwph", takes a key if one came (+ and - 1, Up
// and Down 16, PgUp and PgDn 256, I a typed value; Q leaves) and writes INPH, kept at 0
// or more, to audio registers 2 (low byte) and 3. Passes follow one another without a
// pause.
void SelAudInPhase(int& start);

// "CODEC DPRAM": the audio FPGA's 256-byte control window at gCodVidCtlBase, whose lower
// half shows one of the 32 pages of the audio board's DPRAM (the page register at offset
// 253), row by row with one page-and-block read each. + and - (within 0 to 31), Home and
// End choose the page; M writes one typed byte at a typed window offset of the page (an
// empty answer writes nothing); L refreshes every 20 ms until L again; Q leaves.
void ShowCodecDprPage();
inline constexpr int kDprPageLiveMs = 20;
