#include "access/dpr_dump.h"

#include <cstdint>
#include <string>

#include "access/window.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

void DprDumpLine(int offset) {
  // (Made digit by digit: the main menu shows eight of these lines at every start.)
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Only the low 16 bits are printed, so the column is always four digits (0x1234 gives shifts 12,
  // 8, 4, 0 → "1234"); the reads below use the full offset.
  const unsigned at = static_cast<unsigned>(offset) & 0xFFFFu;
  std::string line = "   ";
  for (int shift = 12; shift >= 0; shift -= 4) line += kDigits[at >> shift & 15];
  line += "   ";
  uint8_t bytes[16];
  for (int i = 0; i < 16; ++i) {
    bytes[i] = WinRd8(static_cast<uint32_t>(offset + i));
    line += kDigits[bytes[i] >> 4];
    line += kDigits[bytes[i] & 15];
    line += ' ';
  }
  line += "   ";
  // Bytes below 32 print as '.', every other byte as its character.
  for (uint8_t c : bytes) line += c < 32 ? '.' : static_cast<char>(c);
  plat::Scr().PrintLine(line);
}

void DprDump(int offset, int count) {
  for (int i = 0; i < count; ++i) DprDumpLine(offset + 16 * i);
}

void DprDumpView(const std::string& title, int& offset) {
  constexpr int kLast = 0x7F00;  // the last 256-byte page of the DPRAM
  plat::Screen& s = plat::Scr();
  for (;;) {
    // Clamped on every pass, so any step past either end lands on 0 or 0x7F00; from 0x7F00 the 16
    // lines end exactly at byte 0x7FFF.
    if (offset < 0) offset = 0;
    if (offset > kLast) offset = kLast;
    ClrScr();
    s.PrintLine(title);
    s.NewLine();
    s.SetFg(14);
    s.PrintLine("          00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    s.SetFg(7);
    DprDump(offset, 16);
    s.Locate(24, 1);
    // Upper-cased so "q" leaves as "Q" does.
    plat::KeyCode key = UCase(WaitKey());
    if (key == "Q" || key == KeyEsc) return;
    if (key == KeyHome) offset = 0;
    else if (key == KeyEnd) offset = kLast;
    else if (key == KeyUp) offset -= 0x100;
    else if (key == KeyDown) offset += 0x100;
    else if (key == KeyPgUp) offset -= 0x800;
    else if (key == KeyPgDn) offset += 0x800;
  }
}
