// The audio board's DPRAM dump screen.
#include <algorithm>
#include <array>
#include <string>

#include "audio/j3m_mailbox.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Sixteen screen rows of 16 bytes each, 256 bytes of DPRAM per screen, starting on row 5.
constexpr int kDumpFirstRow = 5, kDumpRows = 16;
constexpr int kDumpLastStart = 0xF00;  // the last 16 rows: 0xF00 to 0xFFF
// In live mode each redraw is followed by a pause of this many milliseconds and a key poll that
// does not wait, so the rows keep refreshing.
constexpr int kDumpLiveMs = 20;

void DrawJ3mDumpFrame(const std::string& title) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine(title);
  s.NewLine();
  std::string header(6, ' ');
  for (int c = 0; c < 16; ++c) header += HexByte(c) + " ";
  s.PrintLine(header);
  s.Locate(22, 5);
  s.Print("  <Home> <End> <Up><Dn><Pu>Pd> <L> <Q>");
}

// Rows of 16 bytes from (address AND 0xFF0), each one read of its page.
void DrawJ3mDumpRows(int address) {
  plat::Screen& s = plat::Scr();
  std::array<int32_t, 16> bytes{};
  for (int r = 0; r < kDumpRows; ++r) {
    // The mask aligns the start to a 16-byte row: address 0x123 gives rows 0x120, 0x130, up to
    // 0x210.
    const int row = (address & 0xFF0) + 16 * r;
    // Each row is read again on every redraw, so live mode shows the current contents.
    RdJ3mDpr(row, 16, bytes);
    s.Locate(kDumpFirstRow + r, 1);
    s.SetFg(7);
    s.Print(" " + Hex(uint32_t(row), 3) + "  ");
    s.SetFg(14);
    std::string line;
    for (int32_t b : bytes) line += HexByte(b) + " ";
    s.Print(line);
  }
  s.SetFg(7);
}

}  // namespace

// The address is the caller's variable, so the position the user reached is still there when the
// screen is opened again.
void DumpJ3mDpr(const std::string& title, int& address) {
  DrawJ3mDumpFrame(title);
  bool live = true;
  for (;;) {
    DrawJ3mDumpRows(address);
    plat::KeyCode key;
    if (live) {
      plat::SleepFixed(kDumpLiveMs);
      key = plat::Inkey();
    } else {
      key = WaitKey();
    }
    // The key is upper-cased, so q and l work as well.
    key = UCase(key);
    if (key == "Q") return;
    if (key == "L") live = !live;
    else if (key == KeyPgUp) address -= 256;
    else if (key == KeyPgDn) address += 256;
    else if (key == KeyUp) address -= 16;
    else if (key == KeyDown) address += 16;
    else if (key == KeyHome) address = 0;
    else if (key == KeyEnd) address = 0x10000;
    // The clamp runs only when a key was pressed. End's 0x10000 becomes 0xF00, and Up at 0 (-16)
    // becomes 0.
    if (!key.empty()) address = std::clamp(address, 0, kDumpLastStart);
  }
}
