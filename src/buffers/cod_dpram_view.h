// The codec DPRAM page viewer: one 32-byte page of the 8 KB DPRAM (0x0000 to 0x1FFF) of
// all eight codec modules at once, a byte editor on a range of modules, and around it
// the display sync, a few fixed module-DPRAM register settings, the channels'
// re-initialisation and the genlock board's SD and HD phase.
#pragma once

// Pages: 0 to 255, page p holds bytes p x 32 to p x 32 + 31 (bits 7-6 the 2 KB quarter).
inline constexpr int kCodDprPageBytes = 32;
inline constexpr int kDprLastAddress = 0x1FFF;

// Runs until Q or Esc; page and the write address (the byte the write keys change) are
// the caller's and keep their last values. A write address above 0x1FFF (typed with
// "A") is kept but not written to.
void CodDpramView(int& page, int& writeAddress);
// Prints the frame-sync delay and the buffer distance of one codec channel from row
// (column 15), and the distance's low-high digits on row + 2 + low.
void DisVitfSbuf(int module, int channel, int row);
