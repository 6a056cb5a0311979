// The ZULP board list: every SDI I/O board position that exists detected in turn and,
// on request, listed with its description, key and channel status.
#pragma once

// Modes of the list.
inline constexpr int kBrdListDetect = 0;   // detect only, nothing printed, no key
inline constexpr int kBrdListPlain = 1;    // one line per position
inline constexpr int kBrdListStatus = 2;   // with the status of the SDI channels
inline constexpr int kBrdListUpdate = 3;   // as 1; no key when every board answered

// Positions, in this order: the boards of the present codec modules 0 to 7 (modules 1
// and G.gN4mModFound 1) by (Sx AND 0xF2) OR module << 8; the host board's SDTI and 4S
// ports (host 1 and G.gPath1Avail 1) by (Sx AND 0xF0) OR 0x0001 / 0x1001; the WOV
// board (G.gWovAvail 1) by 0x0014; the KEx QSFP ports 0 and 1 (modules 1 and
// G.gKexAvail 1, which first cuts G.gTulpPresence to its bits 0 and 1) by the caller's
// (Sx AND 0x0FFF) OR port << 12. Every detection is Zulp_DetectBrd's, so rescan and
// presence act as there. Sx comes back as it was; a position whose detection says
// "No Board Detected" counts as missing.
void Zulp_BrdList(int& Sx, int& modules, int& host, int& mode);
