// The dump screens of an SPI flash (24-bit addresses) and an SPI EEPROM (16-bit).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/files.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "fpga_module/spi_program.h"
#include "fpga_module/spi_tools.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Shows an SPI flash or 16-bit SPI EEPROM as a full-screen hex page of 256 bytes and lets the
// operator move a cursor, jump to an address, save a range to a file or load a file into the
// device. RunSpiDump loops over a redraw, one key and a clamp of the page. The screen and the save
// both read through SpiDumpRead, so the address width always follows the device. A load clears the
// status register, programs through SpiProgramBytes and then writes the protection back.
constexpr int kSpiDumpRowBytes = 16;
constexpr int kSpiDumpPage = 256;

// One session's state: base is the first address of the page shown, row and col place the cursor
// in its 16 x 16 grid, and lastPage is the highest base allowed. RunSpiDump works on its own copy.
struct SpiDump {
  int Sx;
  bool flash;  // else a 16-bit EEPROM
  int32_t lastPage;
  int32_t base = 0;
  int row = 0, col = 0;
};

void SpiDumpRead(const SpiDump& d, int32_t address, int count, std::span<int32_t> data) {
  if (d.flash) SpiRd_Add24(d.Sx, address, count, data);
  else SpiRd_Add16(d.Sx, address, count, data);
}

// Redraws everything from the device on every call. It reads the flash ID (flash only) and the
// status register again, then makes 16 reads of 16 bytes from base. The byte under the cursor is
// drawn in colour 14.
void DrawSpiDump(const SpiDump& d) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, 1);
  s.SetFg(7);
  std::string head;
  if (d.flash) {
    int man = 0, type = 0, size = 0;
    SpiRdId(d.Sx, man, type, size);
    head = "Dump SPI FLASH   Man:" + HexByte(man) + " Type:" + HexByte(type) + " Size:" + HexByte(size);
  } else {
    head = "Dump SPI 16-bit EEPR";
  }
  s.PrintLine(head + "    Status Reg:" + HexByte(SpiRdStatus(d.Sx)));
  s.NewLine();
  s.PrintLine("         00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
  std::array<int32_t, kSpiDumpRowBytes> bytes{};
  for (int r = 0; r < kSpiDumpRowBytes; ++r) {
    // Row r starts r x 16 bytes after base: with base 0x1200, row 3 reads 0x1230 to 0x123F.
    const int32_t at = d.base + kSpiDumpRowBytes * r;
    SpiDumpRead(d, at, kSpiDumpRowBytes, bytes);
    s.SetFg(7);
    s.Print(Hex(uint32_t(at), 6) + "   ");
    for (int c = 0; c < kSpiDumpRowBytes; ++c) {
      s.SetFg(r == d.row && c == d.col ? 14 : 7);
      s.Print(HexByte(bytes[size_t(c)]) + " ");
    }
    s.SetFg(7);
    s.NewLine();
  }
  s.NewLine();
  s.PrintLine("<C-Home><C-End> <C-PU><C-PD> <PgUp><PgDn> <Up><Dn> <A> <S><L> <Home><End>");
  s.NewLine();
}

// An address typed for Hex2Int; false when it would not take the answer (empty, or
// longer than 8 characters), which would end the program there.
bool SpiDumpAddress(const std::string& prompt, int32_t& value) {
  return HexAnswer(plat::Input(prompt), value);
}

// The file name of a save; empty when the operator gave none.
std::string SpiSaveName(const SpiDump& d) {
  std::string name;
  if (d.flash) {
    // The selector opens again after any key other than Esc, and after Enter or Ins with an empty
    // name.
    for (;;) {
      plat::KeyCode key;
      int clear = 1;
      name.clear();
      FileSel("Select File to Save Flash", "", "", "bin", name, 1, key, clear);
      if (key == KeyEsc) return "";
      if ((key == KeyEnter || key == KeyIns) && !name.empty()) break;
    }
    // A name without a dot gets the default extension, so "dump" becomes "dump.bin".
    if (name.find('.') == std::string::npos) name += ".bin";
  } else {
    ClearLine(23);
    name = Trim(plat::Input("File name for save data (default ext .BIN):"));
    if (!name.empty() && name.find('.') == std::string::npos) name += ".BIN";
  }
  return name;
}

void SaveSpiDump(const SpiDump& d) {
  const std::string name = SpiSaveName(d);
  if (name.empty()) return;
  int32_t first = 0, last = 0;
  ClearLine(23);
  bool answered = SpiDumpAddress(d.flash ? " Start Address (hexa):" : "Start Address (hexa):", first);
  if (answered) {
    ClearLine(23);
    answered = SpiDumpAddress(d.flash ? " End Address inclusive (hexa):" : "End Address inclusive (hexa):", last);
  }
  // If either address prompt is refused, the save ends with no file touched. An existing file is
  // deleted only once both addresses are in.
  if (!answered) {
    ClrScr();
    return;
  }
  const int chunk = d.flash ? kSpiFlashChunk : kSpiEeprChunk;
  if (plat::FileExists(name)) plat::Kill(name);
  std::vector<uint8_t> out;
  std::vector<int32_t> bytes(size_t(chunk), 0);
  // The range is walked in 64 bits so that an end near INT32_MAX cannot overflow at. An end below
  // the start reads nothing and writes an empty file. Flash example (chunk 128): 0x10 to 0x9F
  // reads 128 bytes at 0x10 and then 16 at 0x90, 144 in all.
  for (int64_t at = first; int64_t(last) - at + 1 >= 1; at += chunk) {
    const int n = int(std::min<int64_t>(int64_t(last) - at + 1, chunk));
    SpiDumpRead(d, int32_t(at), n, bytes);
    for (int i = 0; i < n; ++i) out.push_back(uint8_t(bytes[size_t(i)]));
  }
  if (!plat::WriteBytes(name, out)) ErrMsg("Spi Dump - File cannot be written: " + name);
  ClrScr();
}

// The file of a load; empty when the operator chose none (or an EEPROM's file is missing).
std::string SpiLoadName(const SpiDump& d) {
  std::string name;
  if (d.flash) {
    for (;;) {
      plat::KeyCode key;
      int clear = 1;
      name.clear();
      FileSel("Select File To Load in EEPR", "", "", "bin", name, 0, key, clear);
      if (key == KeyEsc) return "";
      if (key == KeyEnter && !name.empty() && FileExist(name) != 0) return name;
    }
  }
  ClearLine(23);
  name = Trim(plat::Input("File name for load data (default ext .BIN):"));
  if (name.empty()) return "";
  if (name.find('.') == std::string::npos) name += ".BIN";
  return FileExist(name) != 0 ? name : "";
}

void ShowSpiDumpErase(int32_t sector) {
  ClearLine(23);
  plat::Scr().Print("Erase sector: " + Hex(uint32_t(sector), 6));
}

void LoadSpiDump(const SpiDump& d) {
  const std::string name = SpiLoadName(d);
  std::vector<uint8_t> bytes;
  if (name.empty() || !plat::ReadBytes(name, bytes)) return;
  ClearLine(23);
  plat::Scr().Print("File length:" + StrS(int32_t(bytes.size())));
  int32_t start = 0;
  if (!SpiDumpAddress(" -  Start Address for load (hexa):", start)) {
    ClrScr();
    return;
  }
  // Protection is cleared only after a file and a start address are in. After programming it is
  // set again: 0x1C for a flash, 0x8C for an EEPROM.
  SpiWrStatus(d.Sx, 0);
  SpiProgramBytes(d.Sx, d.flash, start, bytes, ShowSpiDumpErase);
  SpiWrStatus(d.Sx, d.flash ? 0x1C : 0x8C);
  ClrScr();
}

// The moves of the cursor and the page; false when the key is none of them.
bool MoveSpiDump(SpiDump& d, const plat::KeyCode& k) {
  // wrap folds -1 to 15 and 16 to 0, so the cursor wraps within the page and never changes base.
  auto wrap = [](int v) { return (v + kSpiDumpRowBytes) % kSpiDumpRowBytes; };
  struct BaseStep {
    KeyConst key;
    int32_t step;
  };
  // Ctrl-PgDn, Ctrl-End and Ctrl-Home as they read upper-cased.
  static constexpr BaseStep steps[] = {{KeyPgDn, 0x100},       {KeyPgUp, -0x100},       {KeyCtrlPgDnU, 0x1000},
                                       {KeyCtrlPgUp, -0x1000}, {KeyCtrlEndU, 0x10000},  {KeyCtrlHomeU, -0x10000}};
  for (const BaseStep& s : steps) {
    if (k != s.key) continue;
    // Page keys move base by 256 bytes, 4 KB or 64 KB and leave the cursor where it is. The sum is
    // clamped to int32 here; RunSpiDump then holds it within 0 to lastPage.
    d.base = int32_t(std::clamp<int64_t>(int64_t(d.base) + s.step, INT32_MIN, INT32_MAX));
    return true;
  }
  if (k == KeyHome || k == KeyEnd) {
    d.base = k == KeyHome ? 0 : d.lastPage;
    d.row = d.col = 0;
  } else if (k == KeyRight) {
    // Right past column 15 goes to column 0 of the next row; from row 15 it goes back to row 0 of
    // the same page.
    if (++d.col > 15) d.col = 0, d.row = wrap(d.row + 1);
  } else if (k == KeyLeft) {
    if (--d.col < 0) d.col = 15, d.row = wrap(d.row - 1);
  } else if (k == KeyDown || k == KeyUp) {
    d.row = wrap(d.row + (k == KeyDown ? 1 : -1));
  } else {
    return false;
  }
  return true;
}

void RunSpiDump(SpiDump d) {
  ClrScr();
  for (;;) {
    DrawSpiDump(d);
    // Keys are upper-cased before any test, so q, a, s and l act as Q, A, S and L.
    const plat::KeyCode k = UCase(WaitKey());
    if (k == "Q" || k == KeyEsc) return;
    if (!MoveSpiDump(d, k)) {
      if (k == "A") {
        int32_t v = 0;
        // The page holding the address, with the cursor on it.
        if (SpiDumpAddress("New Address (hexa):", v)) {
          // Example 0x12345: base 0x12300, row 4, col 5. For an address past lastPage, the clamp
          // below pulls base back to lastPage and keeps row and col.
          d.base = v & ~0xFF;
          d.col = v & 0x0F;
          d.row = v >> 4 & 0x0F;
        }
        ClrScr();
      } else if (k == "S") {
        SaveSpiDump(d);
      } else if (k == "L") {
        LoadSpiDump(d);
      }
    }
    if (d.base < 0) d.base = 0;
    if (d.base > d.lastPage) d.base = d.lastPage;
  }
}

}  // namespace

// lastPage is the page base of the last byte, kept to 24 bits: size 0x100000 (16 sectors) gives
// 0xFFF00.
void SpiFlashDump(int Sx, int size) { RunSpiDump({Sx, true, int32_t((int64_t(size) - 1) & 0xFFFF00)}); }

// The EEPROM keeps 16 bits: size 0x8000 gives 0x7F00, and size 0x100000 gives 0xFF00.
void SpiEeprDump16(int Sx, int size) { RunSpiDump({Sx, false, int32_t((int64_t(size) - 1) & 0xFF00)}); }
