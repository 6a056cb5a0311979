// The page screen of an I2C EEPROM behind an SDI I/O board PIC.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/sdi_eeprom.h"
#include "pic/sdi_epr_files.h"
#include "pic/sdi_epr_screens.h"
#include "platform/io.h"

namespace {

// One screen shows 0x100 bytes as 16 rows of 16; Home, End, PgUp and PgDn move the page base by
// this amount, and the base is kept at least this far below the device's end.
constexpr int kEprViewPage = 0x100;
constexpr int kEprViewRow = 16;
constexpr int kEprViewBigStep = 0x1000;
constexpr int kEprViewWrapSize = 0x10000;  // from this size "Z" starts again at 256 bytes
constexpr int kEprViewNoAckMs = 2000;
constexpr char kEprViewHead[] = "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";

// The size field refers to the caller's variable, so "Z" changes the caller's EEPROM size. base is
// the offset of the page shown, and row and col hold the cursor (0 to 15 each). The byte under the
// cursor is base + 16 x row + col.
struct EprView {
  EprFileTarget target;
  bool tulp;
  int& size;
  int base = 0, row = 0, col = 0;
};

void EprViewAt(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(fg);
  s.Print(text);
}

// Integer division means a 256-byte device is labelled 0 KB on Tulp. On Zulp, 512 shows as "512B"
// and 1024 as "1KB".
std::string EprSizeLabel(const EprView& v) {
  if (v.tulp) return StrZ(v.size / 1024, 2) + "KB";
  return v.size > 512 ? StrT(v.size / 1024) + "KB" : StrT(v.size) + "B";
}

// Each row is read from the device as its own 16-byte transaction. The cursor byte is printed in
// colour 14 and every other byte in colour 7.
void DrawEprView(const EprView& v) {
  const std::string address = HexByte(v.target.address);
  if (v.tulp) {
    EprViewAt(1, 1, 7, EprSizeLabel(v) + "   " + kEprViewHead + "       Dump I2C EEPR: " + address);
  } else {
    // Padded: a shorter label of the next size leaves nothing of the last one.
    EprViewAt(1, 1, 7, (EprSizeLabel(v) + "       ").substr(0, 7));
    EprViewAt(1, 8, 7, std::string(kEprViewHead) + "    Dump I2C EEPR: " + address);
  }
  std::array<int32_t, kEprViewRow> bytes{};
  for (int r = 0; r < kEprViewRow; ++r) {
    // For example, base 0x100 and row 3 give offset 0x130.
    const int at = v.base + kEprViewRow * r;
    LinkEprRd(v.target.i2c, v.target.address, v.size, at, kEprViewRow, bytes);
    EprViewAt(3 + r, 1, 7, Hex(uint32_t(at), 4) + "   ");
    plat::Screen& s = plat::Scr();
    for (int c = 0; c < kEprViewRow; ++c) {
      s.SetFg(r == v.row && c == v.col ? 14 : 7);
      s.Print(HexByte(bytes[size_t(c)]));
      s.SetFg(7);
      s.Print(" ");
    }
    if (v.tulp) continue;
    s.Print("   ");
    for (int c = 0; c < kEprViewRow; ++c) {
      // Only bytes 33 to 127 print as characters; space, control and high bytes show as '.'.
      const int b = bytes[size_t(c)] & 0xFF;
      s.SetFg(r == v.row && c == v.col ? 14 : 7);
      s.Print(std::string(1, b > 32 && b < 128 ? char(b) : '.'));
    }
  }
  EprViewAt(20, 1, 7, "<C-PU><C-PD> <PU><PD> <Up><Dn> <A><W> <Z> <S><L><T> <Home><End> <Q>");
  plat::Scr().Locate(22, 1);
}

// The size after "Z": 64 KB or more gives 256, 256 gives 16 KB, any other doubles.
int NextEprSize(int size) {
  // The sizes cycle 256, 16 KB, 32 KB, 64 KB, 256; 8 KB goes to 16 KB.
  if (size >= kEprViewWrapSize) return kEprViewPage;
  if (size == kEprViewPage) return 0x4000;
  return int(std::clamp<int64_t>(int64_t(size) * 2, INT32_MIN, INT32_MAX));
}

// Cursor moves wrap within the page. Right from col 15 goes to col 0 of the next row, and below
// row 15 comes row 0, so the cursor never leaves the page shown. Paging only shifts base;
// RunEprView holds base within the device afterwards.
void EprViewMove(EprView& v, const plat::KeyCode& k) {
  auto wrap = [](int i) { return (i + kEprViewRow) % kEprViewRow; };
  if (k == KeyHome || k == KeyEnd) {
    // End shows the last page, e.g. base 0x7F00 for 32 KB.
    v.base = k == KeyHome ? 0 : v.size - kEprViewPage;
    v.row = v.col = 0;
  } else if (k == KeyRight) {
    if (++v.col > 15) v.col = 0, v.row = wrap(v.row + 1);
  } else if (k == KeyLeft) {
    if (--v.col < 0) v.col = 15, v.row = wrap(v.row - 1);
  } else if (k == KeyDown || k == KeyUp) {
    v.row = wrap(v.row + (k == KeyDown ? 1 : -1));
  } else if (k == KeyPgDn || k == KeyPgUp) {
    v.base += k == KeyPgDn ? kEprViewPage : -kEprViewPage;
  } else if (k == KeyCtrlPgDnU || k == KeyCtrlPgUp) {
    // Ctrl-PgDn reads as Shift-F3 once upper-cased: both page on.
    v.base += k == KeyCtrlPgDnU ? kEprViewBigStep : -kEprViewBigStep;
  }
}

// A hexadecimal answer at row 22.
bool AskEprView(const char* prompt, int32_t& value) {
  ClearLine(22);
  return HexAnswer(plat::Input(prompt), value);
}

// One key; false when it leaves the screen.
bool EprViewKey(EprView& v, const plat::KeyCode& k) {
  int32_t value = 0;
  // "Z" changes v.size but not the target's copy. This line updates the copy before any dialog or
  // test reads it.
  v.target.size = v.size;
  if (k == "Q" || k == KeyEsc) return false;
  if (k == "Z") {
    v.size = NextEprSize(v.size);
  } else if (k == "W") {
    if (AskEprView("New Data (hexa):", value)) {
      const std::array<int32_t, 1> byte{value & 0xFF};
      // Only the answer's low byte is written, at the cursor's offset.
      LinkEprWr(v.target.i2c, v.target.address, v.size, v.base + kEprViewRow * v.row + v.col, 1, byte);
    }
    ClrScr();
  } else if (k == "A") {
    if (AskEprView("New Address (hexa):", value)) {
      // The answer is split into page, row and column: 0x1234 gives base 0x1200, row 3, col 4.
      // Bits above 0xFFFF are dropped.
      v.base = value & 0xFF00;
      v.col = value & 0x0F;
      v.row = (value & 0xF0) / 16;
    }
    ClrScr();
  } else if (k == "S") {
    if (v.tulp) EprSaveAsked(v.target);
    else EprSaveDialog(v.target);
  } else if (k == "L") {
    EprLoadDialog(v.target, v.tulp);
  } else if (k == "T") {
    if (v.tulp) Tulp_EeprTestMenu(v.target.address, v.size);
    else Zulp_EeprTestMenu(v.target.i2c.link.Sx, v.target.i2c.bus, v.target.address, v.size);
  } else {
    EprViewMove(v, k);
  }
  return true;
}

void RunEprView(EprView& v) {
  ClrScr();
  int present = 0;
  // Nothing is drawn or read unless the device acknowledges its address first.
  BridgeI2cProbe(v.target.i2c, v.target.address, present);
  if (present == 0) {
    Beep2();
    plat::KeyCode key;
    MsgLineWait(24, 12, 15, "I2CEprDump - I2C Device (Add=" + HexByte(v.target.address) + ") not responding!", key,
                kEprViewNoAckMs);
    return;
  }
  for (;;) {
    DrawEprView(v);
    // Keys are upper-cased before EprViewKey sees them, so the letter tests there match either
    // case.
    if (!EprViewKey(v, UCase(WaitKey()))) return;
    // A device smaller than a page has no page to end on: its base stays 0.
    if (v.base < 0) v.base = 0;
    // After PgDn at base 0x2000 on an 8 KB device, base goes back to 0x1F00, the last page.
    if (v.base + kEprViewPage - 1 > v.size) v.base = std::max(v.size - kEprViewPage, 0);
  }
}

}  // namespace

void I2CEprDump(int Sx, int bus, int address, int& size) {
  // The target's size is copied now, while v.size stays bound to the caller's variable.
  EprView v{{ZulpI2c(Sx, bus), address, size, "I2CEprDump"}, false, size};
  RunEprView(v);
}

void Tulp_I2cEprDump(int address, int& size) {
  EprView v{{TulpI2c(), address, size, "Tulp_I2cEprDump"}, true, size};
  RunEprView(v);
}
