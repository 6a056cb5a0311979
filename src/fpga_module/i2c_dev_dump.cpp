// The live register dump of an I2C device with one-byte sub-addresses.
#include <algorithm>
#include <array>
#include <vector>

#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_dump.h"
#include "fpga_module/i2c_hex_answer.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kDevRegs = 256;
constexpr int kDevReadChunk = 64;
constexpr int kDevSaveChunk = 32;
constexpr int kDevNoAckMs = 3000;
constexpr int kDevDigitPauseMs = 10000;
// With no key the device is read again after this pause: the grid stays live without
// keeping a processor busy.
constexpr int kDevIdleMs = 50;

enum DevDumpMode { kDevWrite, kDevSetBit, kDevResetBit, kDevToggleBit, kDevStep };
constexpr const char* kDevModeNames[] = {"Write", "Set bit", "Reset bit", "Toggle bit", "Inc/Dec Step"};

struct DevDump {
  int Sx;
  int& bus;
  int& device;
  int& count;
  std::array<int32_t, kDevRegs> regs{};
  int cursor = 0;
  int mode = kDevWrite;
  int step = 1;
};

void DevPrint(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

void DrawDevLayout(const DevDump& d) {
  ClrScr();
  std::string head = "    ";
  for (int c = 0; c < 16; ++c) head += " " + HexByte(c);
  DevPrint(1, 1, head);
  for (int r = 0; r < 16; ++r) DevPrint(3 + r, 1, HexByte(r * 16));
  DevPrint(20, 1, "<Home><End> <PgUp><PgDw> <0..7,8..F>  <+> <->  <Q>");
  DevPrint(1, 60, "Dump I2C   ");
  DevPrint(3, 60, kDevModeNames[d.mode]);
  DevPrint(4, 60, "Inc Step: " + StrT(d.step));
  DevPrint(6, 60, "<S> Mode Set Bit");
  DevPrint(7, 60, "<R> Mode Reset Bit");
  DevPrint(8, 60, "<T> Mode Toggle Bit");
  DevPrint(9, 60, "<P> Mode Inc Step");
  DevPrint(11, 60, "<U> I2CBus: " + Hex(uint32_t(d.bus), 1));
  DevPrint(12, 60, "<N> I2CAdd: " + HexByte(d.device));
  DevPrint(14, 60, "<Z> Nbr_Data: " + Hex(uint32_t(d.count), 3));
  DevPrint(15, 60, "<W> Write New Data");
  DevPrint(17, 60, "<I> Input SubAdd");
}

void ReadDevRegs(DevDump& d) {
  std::vector<int32_t> buf(kDevReadChunk, 0);
  for (int at = 0; at < d.count; at += kDevReadChunk) {
    const int n = std::min(kDevReadChunk, d.count - at);
    buf[0] = at;
    int status = 0;
    TQ27m_I2C(d.Sx, d.bus, d.device, 1, n, status, buf);
    std::copy_n(buf.begin(), n, d.regs.begin() + at);
  }
}

void DrawDevCells(const DevDump& d) {
  plat::Screen& s = plat::Scr();
  for (int l = 0; l < kDevRegs; ++l) {
    s.Locate(3 + l / 16, 6 + 3 * (l % 16));
    s.SetFg(l == d.cursor ? 14 : 7);
    s.Print(l < d.count ? HexByte(d.regs[size_t(l)]) : "--");
  }
  s.SetFg(7);
}

void WriteDevReg(const DevDump& d, int sub, int value) {
  int32_t buf[2] = {sub & 0xFF, value & 0xFF};
  int status = 0;
  TQ27m_I2C(d.Sx, d.bus, d.device, 2, 0, status, buf);
}

// A hexadecimal answer on row 22; false when it is not one Hex2Int takes.
bool AskDevHex(const char* prompt, int32_t& value) {
  ClearLine(22);
  return HexAnswer(plat::Input(prompt), value);
}

// The row of the last cell in the cursor's column: (count AND 0x1F0) + column, one row
// higher when that cell is not in use.
int DevLastRowCell(int cursor, int count) {
  const int cell = (count & 0x1F0) + (cursor & 0x0F);
  return cell >= count ? cell - 16 : cell;
}

void DevCursorKey(DevDump& d, const plat::KeyCode& k) {
  int& c = d.cursor;
  const int n = d.count;
  if (k == KeyHome) c &= 0xF0;
  if (k == KeyEnd) c = std::min(c | 0x0F, n - 1);
  if (k == KeyRight) c = c + 1 > n - 1 ? 0 : c + 1;
  if (k == KeyLeft) c = c - 1 < 0 ? n - 1 : c - 1;
  if (k == KeyDown) c = c + 16 >= n ? c & 0x0F : c + 16;
  if (k == KeyUp) c = c - 16 < 0 ? DevLastRowCell(c, n) : c - 16;
  if (k == KeyPgUp) c &= 0x0F;
  if (k == KeyPgDn) c = DevLastRowCell(c, n);
}

// A digit key 0 to F: its value shown in mode Write, else a bit of the cursor's register
// set, reset or toggled, or the step. Returns whether the layout changed.
bool DevBitKey(DevDump& d, int digit) {
  const int32_t last = d.regs[size_t(d.cursor)];
  const int mask = 1 << std::min(digit, 7);
  switch (d.mode) {
    case kDevWrite:
      ClearLine(22);
      plat::Scr().Print(StrT(digit));
      plat::SleepKey(kDevDigitPauseMs);
      return false;
    case kDevSetBit: WriteDevReg(d, d.cursor, last | mask); return false;
    case kDevResetBit: WriteDevReg(d, d.cursor, last & ~mask); return false;
    case kDevToggleBit: WriteDevReg(d, d.cursor, last ^ mask); return false;
    default: d.step = mask; return true;
  }
}

void SaveDevRegs(const DevDump& d) {
  ClearLine(23);
  std::string name = Trim(plat::Input("File name for save data (default ext .BIN):"));
  if (name.empty()) return;
  if (name.find('.') == std::string::npos) name += ".BIN";
  int32_t first = 0, last = 0;
  ClearLine(23);
  if (!HexAnswer(plat::Input("Start Address (hexa):"), first)) return;
  ClearLine(23);
  if (!HexAnswer(plat::Input("End Address inclusive (hexa):"), last)) return;
  if (plat::FileExists(name)) plat::Kill(name);
  std::vector<uint8_t> out;
  std::vector<int32_t> buf(kDevSaveChunk, 0);
  for (int64_t at = first; at <= last; at += kDevSaveChunk) {
    const int n = int(std::min<int64_t>(last - at + 1, kDevSaveChunk));
    buf[0] = int32_t(at & 0xFF);
    int status = 0;
    TQ27m_I2C(d.Sx, d.bus, d.device, 1, n, status, buf);
    for (int i = 0; i < n; ++i) out.push_back(uint8_t(buf[size_t(i)]));
  }
  if (!plat::WriteBytes(name, out)) ErrMsg("TQ27m_I2cDump - File cannot be written: " + name);
}

// One key; false when it leaves the screen. layout is set when the layout must be drawn
// again.
bool DevDumpKey(DevDump& d, const plat::KeyCode& key, bool& layout) {
  const std::string k = UCase(key);
  int32_t v = 0;
  if (k == "Q" || k == KeyEsc) return false;
  DevCursorKey(d, plat::KeyCode(k));
  if (k.size() != 1) return true;
  const char c = k[0];
  const size_t modeKey = std::string_view("YSRTP").find(c);
  if (modeKey != std::string_view::npos) {
    d.mode = int(modeKey);
    layout = true;
  } else if (c == 'W') {
    if (AskDevHex("New Data (hexa):", v)) WriteDevReg(d, d.cursor, v);
    layout = true;
  } else if (c == 'I') {
    if (AskDevHex("Input Sub Address (hexa):", v)) d.cursor = v;
    layout = true;
  } else if (c == 'U') {
    d.bus = d.bus + 1 > 2 ? 0 : d.bus + 1;
    layout = true;
  } else if (c == 'Z') {
    // Beyond 0x100 registers the dump would overrun, at 0 the cursor has no cell.
    if (AskDevHex("Input Nbr of I2C data (hexa):", v) && v >= 1 && v <= kDevRegs) d.count = v;
    layout = true;
  } else if (c == 'N') {
    if (AskDevHex("Input I2C Address (hexa):", v)) d.device = v;
    layout = true;
  } else if (HexDigit(c) >= 0) {
    layout = DevBitKey(d, HexDigit(c));
  } else if (c == '+' || c == '-') {
    const int32_t last = d.regs[size_t(d.cursor)];
    const int32_t next = c == '+' ? last + d.step : last - d.step;
    WriteDevReg(d, d.cursor, next < 0 || next > 255 ? last : next);
  } else if (c == 'V') {
    SaveDevRegs(d);
    layout = true;
  }
  return true;
}

}  // namespace

void TQ27m_I2cDump(int Sx, int& bus, int& device, int& count) {
  int present = 0;
  if (TQ27m_I2cProbe(Sx, bus, device, present) != 1) {
    Beep2();
    plat::KeyCode key;
    MsgLineWait(24, 12, 15, "I2CDump - I2C Device (Add=" + HexByte(device) + ") not responding!", key, kDevNoAckMs);
    return;
  }
  DevDump d{Sx, bus, device, count};
  // A count the grid cannot show is brought into 1 to 0x100 first.
  d.count = std::clamp(d.count, 1, kDevRegs);
  bool layout = true;
  plat::Screen& s = plat::Scr();
  for (;;) {
    if (layout) DrawDevLayout(d);
    layout = false;
    s.Locate(19, 60);
    s.SetFg(12);
    s.Print(std::string(9, ' '));
    s.Locate(19, 60);
    ReadDevRegs(d);
    DrawDevCells(d);
    const plat::KeyCode key = plat::Inkey();
    if (key.empty()) {
      plat::SleepKey(kDevIdleMs);
      continue;
    }
    if (!DevDumpKey(d, key, layout)) return;
    d.cursor = std::clamp(d.cursor, 0, d.count - 1);
  }
}
