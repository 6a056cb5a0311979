// The page viewer and byte editor of an I2C EEPROM.
#include <algorithm>
#include <array>
#include <cstdint>

#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_dump.h"
#include "fpga_module/i2c_eeprom.h"
#include "fpga_module/i2c_hex_answer.h"
#include "platform/io.h"

namespace {

// One screen of 16 rows of 16 bytes; also the size Z returns to and the gap End keeps from the
// EEPROM's end.
constexpr int kEprPage = 256;
constexpr int kEprRowBytes = 16;
constexpr int kEprNoAckMs = 3000;
// Z doubles the size until it reaches this, then starts over at one page: 8192, 16384, 32768,
// 65536, 256.
constexpr int kEprSizeWrap = 0x10000;

// The first four fields refer to the caller's variables, so changes made with X, U, N and Z
// outlive the screen; base is the page's first offset, row and col the cursor in it.
struct EprDump {
  int& Sx;
  int& bus;
  int& device;
  int& size;
  std::string caption;
  int base = 0, row = 0, col = 0;
};

struct EprLabel {
  int row;
  const char* text;
};
constexpr EprLabel kEprLabels[] = {{3, "<X> Sx......:"},  {5, "<U> I2CBus..:"},  {7, "<N> I2CAdd..:"},
                                   {9, "<Z> Size....:"},  {11, "<S> Save Data"}, {12, "<L> Load Data"},
                                   {14, "<W> Write Data"}, {15, "<A> Write Add"}, {17, "<Q> Quit"}};

void DrawEprLayout(const EprDump& d) {
  ClrScr();
  PrintAt(1, 1, 13, d.caption.substr(0, 6));
  PrintAt(1, 8, 15, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F     DUMP I2C EEPROM");
  // One vertical string per character of a key such as "<U>": a label on row r puts its c-th
  // character at index r - 3 of keys[c], so PrintV from row 3 prints it back on row r in colour 14
  // over the label; labels must come in rising rows.
  std::string keys[3];
  for (const EprLabel& l : kEprLabels) {
    PrintAt(l.row, 60, 7, l.text);
    for (int c = 0; c < 3; ++c) {
      keys[c].resize(size_t(l.row - 3), ' ');
      keys[c] += l.text[c];
    }
  }
  for (int c = 0; c < 3; ++c) PrintV(3, 60 + c, keys[c], 14, plat::Scr().Bg());
  PrintAt(20, 8, 14, "<C-PU><C-PD> <PU><PD> <Up><Dn> <Home><End> <Q>");
  plat::Scr().SetFg(7);
}

void DrawEprPage(const EprDump& d) {
  plat::Screen& s = plat::Scr();
  std::array<int32_t, kEprRowBytes> bytes{};
  for (int r = 0; r < kEprRowBytes; ++r) {
    // One read per row, each at its own offset: row 2 of base 0x100 reads 0x120 to 0x12F.
    const int at = d.base + kEprRowBytes * r;
    TQ27m_I2cEprRd(d.Sx, d.bus, d.device, d.size, at, kEprRowBytes, bytes);
    PrintAt(3 + r, 1, 15, Hex(uint32_t(at), 4));
    s.Locate(3 + r, 8);
    for (int c = 0; c < kEprRowBytes; ++c) {
      s.SetFg(r == d.row && c == d.col ? 10 : 7);
      s.Print(HexByte(bytes[size_t(c)]) + " ");
    }
  }
  // Up to 512 the size is shown in bytes, above in whole kilobytes: 8192 shows 8KB, 1500 shows
  // 1KB.
  const std::string size = d.size <= 512 ? StrT(d.size) + "B  " : StrT(d.size / 1024) + "KB  ";
  PrintAt(3, 74, 10, Hex(uint32_t(d.Sx), 3));
  PrintAt(5, 74, 10, Hex(uint32_t(d.bus), 2));
  // The 8-bit address and its half, as A0/50.
  PrintAt(7, 74, 10, HexByte(d.device) + "/" + HexByte(d.device / 2));
  PrintAt(9, 74, 10, size);
  s.SetFg(7);
}

// A hexadecimal answer of the save and load; false (and the step ends) when it is empty
// or Hex2Int would not take it, told apart by empty.
bool EprAddress(const char* prompt, int32_t& value, bool& empty) {
  const std::string answer = plat::Input(prompt);
  empty = Trim(answer).empty();
  return HexAnswer(answer, value);
}

void SaveEpr(const EprDump& d) {
  for (;;) {
    std::string name;
    plat::KeyCode key;
    int clear = 1;
    FileSel("Select File to Save EEPR", "", "", "bin", name, 1, key, clear);
    if (key == KeyEsc) return;
    // Any other key, or no name, opens the selector again; Insert counts as Enter here but not in
    // the load.
    if ((key != KeyEnter && key != KeyIns) || name.empty()) continue;
    if (name.find('.') == std::string::npos) name += ".bin";
    int32_t first = 0, last = 0;
    bool empty = false;
    ClearLine(23);
    // An empty address goes back to the file selector; one Hex2Int would not take ends the save
    // with nothing read.
    if (!EprAddress(" Start Address (hexa):", first, empty)) {
      if (empty) continue;
      return;
    }
    ClearLine(23);
    if (!EprAddress(" End Address inclusive (hexa):", last, empty)) {
      if (empty) continue;
      return;
    }
    TQ27m_I2cEprSave(d.Sx, d.bus, d.device, d.size, first, last, name);
    return;
  }
}

void LoadEpr(const EprDump& d) {
  std::string name;
  for (;;) {
    plat::KeyCode key;
    int clear = 1;
    name.clear();
    FileSel("Select File To Load in EEPR", "", "", "bin", name, 0, key, clear);
    if (key == KeyEsc) return;
    if (key == KeyEnter && !name.empty()) break;
  }
  ClrScr();
  int32_t start = 0;
  bool empty = false;
  plat::KeyCode key;
  // Any failing answer, empty or too long, aborts the load.
  if (!EprAddress("Start Address for load (hexa):", start, empty)) {
    Beep2();
    MsgLineWait(23, 12, 15, "Load EEprom Aborted", key, 1500);
    return;
  }
  MsgLineWait(23, 2, 15, "Load EEprom", key, 1000);
  TQ27m_I2cEprLoad(d.Sx, d.bus, d.device, d.size, start, name);
}

// The moves of the cursor and the page.
void EprMoveKey(EprDump& d, const plat::KeyCode& k) {
  // Row 0 moved up gives 15 and row 15 moved down gives 0; the page stays where it is.
  auto wrap = [](int v) { return (v + kEprRowBytes) % kEprRowBytes; };
  // Wide sums: the size may have been typed at either end of the integer range.
  auto moved = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  if (k == KeyHome || k == KeyEnd) {
    // End aims at the last full page, base 0x1F00 for 8192 bytes; the main loop brings
    // out-of-range bases back.
    d.base = k == KeyHome ? 0 : moved(int64_t(d.size) - kEprPage);
    d.row = d.col = 0;
  } else if (k == KeyRight) {
    if (++d.col > 15) d.col = 0, d.row = wrap(d.row + 1);
  } else if (k == KeyLeft) {
    if (--d.col < 0) d.col = 15, d.row = wrap(d.row - 1);
  } else if (k == KeyDown || k == KeyUp) {
    d.row = wrap(d.row + (k == KeyDown ? 1 : -1));
  } else if (k == KeyPgDn || k == KeyPgUp) {
    d.base = moved(int64_t(d.base) + (k == KeyPgDn ? 0x100 : -0x100));
  } else if (k == KeyCtrlPgDnU || k == KeyCtrlPgUp) {
    d.base = moved(int64_t(d.base) + (k == KeyCtrlPgDnU ? 0x1000 : -0x1000));
  }
}

// The keys that ask something; false when the key is none of them. layout is set when
// the layout must be drawn again.
bool EprAskKey(EprDump& d, const plat::KeyCode& k, bool& layout) {
  int32_t v = 0;
  // Every key handled here asks for the layout to be drawn again; only a key it does not know
  // leaves it.
  layout = true;
  if (k == "X") {
    if (HexValueAnswer(plat::Input(" New Sx Value (hexa):"), v)) d.Sx = v;
  } else if (k == "U") {
    const std::string answer = Trim(plat::Input(" New I2C Bus:"));
    if (!answer.empty()) d.bus = int(std::clamp<int64_t>(ValLng(answer), INT32_MIN, INT32_MAX));
  } else if (k == "N") {
    if (HexValueAnswer(plat::Input(" New I2C Address (8-bit, hexa):"), v)) d.device = v;
  } else if (k == "W") {
    if (HexValueAnswer(plat::Input(" New Data (hexa):"), v)) {
      const int32_t byte[1] = {v & 0xFF};
      // The cursor's offset: base 0x100, row 2, col 3 writes 0x123.
      TQ27m_I2cEprWr(d.Sx, d.bus, d.device, d.size, d.base + kEprRowBytes * d.row + d.col, 1, byte);
    }
  } else if (k == "A") {
    if (HexValueAnswer(plat::Input(" New Address (hexa):"), v)) {
      // 0x1234 gives col 4, row 3, base 0x1200; bits above 0xFFFF are dropped.
      d.col = v & 0x0F;
      d.row = (v & 0xF0) / 16;
      d.base = v & 0xFF00;
    }
  } else if (k == "S") {
    SaveEpr(d);
  } else if (k == "L") {
    LoadEpr(d);
  } else {
    layout = false;
    return false;
  }
  return true;
}

}  // namespace

void TQ27m_I2cEprDump(int& Sx, int& bus, int& device, int& size, const std::string& caption) {
  int present = 0;
  // A device that does not answer its probe gets the message for 3 s, and nothing is drawn.
  if (TQ27m_I2cProbe(Sx, bus, device, present) != 1) {
    Beep2();
    plat::KeyCode key;
    MsgLineWait(24, 12, 15, "q - I2C Device (Add=" + HexByte(device) + ") not responding!", key, kEprNoAckMs);
    return;
  }
  EprDump d{Sx, bus, device, size, caption};
  bool layout = true;
  for (;;) {
    if (layout) DrawEprLayout(d);
    DrawEprPage(d);
    plat::Scr().Locate(23, 1);
    const plat::KeyCode k = UCase(WaitKey());
    if (k == "Q" || k == KeyEsc) return;
    // Z is handled here only, so the two key handlers pass it by and just the page is drawn again;
    // the lower bound keeps a doubled negative size in range.
    if (k == "Z") d.size = d.size >= kEprSizeWrap ? kEprPage : int(std::max<int64_t>(int64_t(d.size) * 2, INT32_MIN));
    if (!EprAskKey(d, k, layout)) EprMoveKey(d, k);
    // After every key a base below 0 becomes 0, and a page ending past the size moves to the last
    // full page: base 0x2000 with 8192 bytes becomes 0x1F00.
    if (d.base < 0) d.base = 0;
    // A size below one page has no page to end on: the base stays 0.
    if (int64_t(d.base) + kEprPage - 1 > d.size) d.base = int(std::max<int64_t>(int64_t(d.size) - kEprPage, 0));
  }
}
