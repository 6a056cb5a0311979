// The live register screen of an I2C device behind an SDI I/O board PIC.
#include "pic/sdi_i2c_dump.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/sdi_bridge.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kRegDumpMax = 256;
constexpr int kRegDumpIdleMs = 50;       // between passes while no key comes
constexpr int kRegDumpDigitMs = 10000;   // a digit shown in mode Write
constexpr size_t kRegDumpLineFull = 46;  // a file line goes out once longer: 16 registers

enum RegDumpMode { kRegWrite, kRegSetBit, kRegResetBit, kRegToggleBit, kRegStep };
constexpr const char* kRegModeNames[] = {"Write", "Set bit", "Reset bit", "Toggle bit", "Inc/Dec Step"};

struct RegDump {
  SdiI2c i2c;
  bool fileDump;  // the Zulp layer's screen: the U key and its line
  int& address;
  int& count;
  std::array<int32_t, kRegDumpMax> regs{};
  int cursor = 0, mode = kRegWrite, step = 1, pass = 0;
};

void RegAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

void DrawRegLayout(const RegDump& d) {
  ClrScr();
  std::string head = "    ";
  for (int c = 0; c < 16; ++c) head += " " + HexByte(c);
  RegAt(1, 1, head);
  for (int r = 0; r < 16; ++r) RegAt(3 + r, 1, HexByte(16 * r));
  RegAt(20, 1, "<Home><End> <PgUp><PgDw> <0..7,8..F>  <+> <->  <Q>");
  RegAt(1, 60, "Dump I2C   ");
  RegAt(3, 60, kRegModeNames[d.mode]);
  RegAt(4, 60, "Inc Step: " + StrS(d.step));
  RegAt(6, 60, "<S> Mode Set Bit");
  RegAt(7, 60, "<R> Mode Reset Bit");
  RegAt(8, 60, "<T> Mode Toggle Bit");
  RegAt(9, 60, "<P> Mode Inc Step");
  RegAt(11, 60, "<Z> I2CAdd: " + HexByte(d.address));
  RegAt(13, 60, "<N> Nbr_Data: " + Hex(uint32_t(d.count), d.fileDump ? 3 : 2));
  RegAt(15, 60, "<W> Write New Data");
  if (d.fileDump) {
    RegAt(16, 60, "<I> Input SubAdd");
    RegAt(17, 60, "<U> Dump in File");
  } else {
    RegAt(17, 60, "<I> Input SubAdd");
  }
}

int ReadDumpReg(const RegDump& d, int reg) {
  std::array<int32_t, 1> data{reg};
  BridgeI2cXfer(d.i2c, d.address, 1, 1, data);
  return data[0];
}

void WriteReg(const RegDump& d, int reg, int value) {
  std::array<int32_t, 2> data{reg & 0xFF, value & 0xFF};
  BridgeI2cXfer(d.i2c, d.address, 2, 0, data);
}

// One pass: a quarter of the registers read, the pass counter and the grid shown.
void RegPass(RegDump& d) {
  for (int reg = d.pass & 3; reg - (d.pass & 3) <= d.count - 1; reg += 4) d.regs[size_t(reg)] = ReadDumpReg(d, reg);
  d.pass = (d.pass + 1) & 0xFF;
  plat::Screen& s = plat::Scr();
  s.SetFg(7);
  RegAt(1, 75, HexByte(d.pass));
  for (int i = 0; i < kRegDumpMax; ++i) {
    s.SetFg(i == d.cursor ? 14 : 7);
    RegAt(3 + i / 16, 6 + 3 * (i % 16), i < d.count ? HexByte(d.regs[size_t(i)]) : "--");
  }
  s.SetFg(7);
}

// The cell of the cursor's column in the row of (count AND 0xF0), one row up when that
// cell is not in use.
int LastRowCell(int cursor, int count) {
  const int cell = (count & 0xF0) + (cursor & 0x0F);
  return cell >= count ? cell - 16 : cell;
}

void RegCursorKey(RegDump& d, const plat::KeyCode& k) {
  int& c = d.cursor;
  const int n = d.count;
  if (k == KeyHome) c &= 0xF0;
  else if (k == KeyEnd) c = (c | 0x0F) >= n ? n - 1 : c | 0x0F;
  else if (k == KeyRight) c = c + 1 >= n ? 0 : c + 1;
  else if (k == KeyLeft) c = c - 1 < 0 ? n - 1 : c - 1;
  else if (k == KeyDown) c = c + 16 >= n ? c & 0x0F : c + 16;
  else if (k == KeyUp) c = c - 16 < 0 ? LastRowCell(c, n) : c - 16;
  else if (k == KeyPgUp) c &= 0x0F;
  else if (k == KeyPgDn) c = LastRowCell(c, n);
}

// A hexadecimal answer at row 22; false when it is empty or too long for Hex2Int.
bool AskRegHex(const char* prompt, int32_t& value) {
  plat::Scr().Locate(22, 1);
  return HexAnswer(plat::Input(prompt), value);
}

// A digit key: shown in mode Write, else a bit of the cursor's register or the step.
// Returns whether the screen is to be drawn again.
bool RegDigitKey(RegDump& d, int digit) {
  const int value = d.regs[size_t(d.cursor)];
  const int bit = 1 << std::min(digit, 7);
  switch (d.mode) {
    case kRegWrite:
      RegAt(22, 1, StrT(digit));
      plat::SleepKey(kRegDumpDigitMs);
      return false;
    case kRegSetBit: WriteReg(d, d.cursor, value | bit); return false;
    case kRegResetBit: WriteReg(d, d.cursor, value & ~bit); return false;
    case kRegToggleBit: WriteReg(d, d.cursor, value ^ bit); return false;
    default: d.step = bit; return true;
  }
}

// Every register in use, read afresh, to a new text file of 16 registers a line.
void DumpRegsToFile(const RegDump& d) {
  std::string name, err;
  int first = 1;
  for (;;) {
    plat::KeyCode key;
    FileSel("File name for I2C Dump                                     <F1> ExePth", "", err, "txt", name, 1, key,
            first);
    if (key == KeyEsc) return;
    if (key == KeyF1) plat::ChDir(plat::ExePath());
    else if ((key == KeyEnter || key == KeyIns) && !Trim(name).empty()) break;
  }
  name = Trim(name);
  if (name.find('.') == std::string::npos) name += ".txt";
  std::vector<std::string> lines{
      "Dump I2C - I2CAdd=" + HexByte(d.address) + " - " + plat::DateText() + " " + plat::TimeText(), ""};
  std::string line;
  for (int reg = 0; reg < d.count; ++reg) {
    line += " " + HexByte(ReadDumpReg(d, reg));
    if (line.size() > kRegDumpLineFull) lines.push_back(std::exchange(line, ""));
  }
  if (!line.empty()) lines.push_back(line);
  if (!plat::WriteLines(name, lines)) ErrMsg("I2CDump - File cannot be written: " + name);
}

// One key; false when it leaves the screen. layout is set when the screen is to be drawn
// again.
bool RegDumpKey(RegDump& d, const plat::KeyCode& key, bool& layout) {
  const std::string k = UCase(key);
  if (k == "Q" || k == KeyEsc) return false;
  if (k.size() != 1) {
    RegCursorKey(d, plat::KeyCode(k));
    return true;
  }
  const char c = k[0];
  int32_t v = 0;
  const size_t modeKey = std::string_view("YSRTP").find(c);
  if (c == 'W') {
    if (AskRegHex("New Data (hexa):", v)) WriteReg(d, d.cursor, v);
    layout = true;
  } else if (c == 'I') {
    if (AskRegHex("Input Sub Address (hexa):", v)) d.cursor = v;
    layout = true;
  } else if (c == 'N') {
    // The table and the grid hold 0x100 registers, and the cursor needs one.
    if (AskRegHex("Input Nbr of I2C data (hexa):", v)) d.count = std::clamp(v, 1, kRegDumpMax);
    layout = true;
  } else if (c == 'Z') {
    if (AskRegHex("Input I2C Address (hexa):", v)) d.address = v;
    layout = true;
  } else if (c == 'U' && d.fileDump) {
    DumpRegsToFile(d);
    layout = true;
  } else if (modeKey != std::string_view::npos) {
    d.mode = int(modeKey);
    layout = true;
  } else if (HexDigit(c) >= 0) {
    layout = RegDigitKey(d, HexDigit(c));
  } else if (c == '+' || c == '-') {
    const int value = d.regs[size_t(d.cursor)];
    const int next = c == '+' ? value + d.step : value - d.step;
    WriteReg(d, d.cursor, next < 0 || next > 255 ? value : next);
  }
  return true;
}

void RunRegDump(RegDump& d) {
  int present = 0;
  BridgeI2cProbe(d.i2c, d.address, present);
  if (present == 0) {
    ErrMsg("I2CDump - I2C Device (Add=" + HexByte(d.address) + ") not responding!");
    return;
  }
  d.count = std::clamp(d.count, 1, kRegDumpMax);
  bool layout = true;
  for (;;) {
    if (layout) DrawRegLayout(d);
    layout = false;
    RegPass(d);
    const plat::KeyCode key = plat::Inkey();
    if (key.empty()) {
      plat::SleepKey(kRegDumpIdleMs);
      continue;
    }
    if (!RegDumpKey(d, key, layout)) return;
    d.cursor = std::clamp(d.cursor, 0, d.count - 1);
  }
}

}  // namespace

void I2CDump(int Sx, int bus, int& address, int& count) {
  RegDump d{ZulpI2c(Sx, bus), true, address, count};
  RunRegDump(d);
}

void Tulp_I2cDump(int& address, int& count) {
  RegDump d{TulpI2c(), false, address, count};
  RunRegDump(d);
}
