// The MVP DDR viewer: 4 units of 128 bytes a screen, taken as one stream from the DDR
// data register after one read start, with the byte searches and the binary save.
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "access/codec_mx.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/settings.h"
#include "buffers/torm_mvp.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/mem_page_view.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// Four units fill a screen, each shown as four rows of 32 bytes.
constexpr int kMvpScreenUnits = 4;
constexpr int kMvpWidth16 = 1;

using MvpUnit = std::array<int32_t, kMvpUnitBytes>;

// unit and module refer to the caller's variables, so moves, searches and module changes stay with
// the caller after the viewer ends.
struct MvpView {
  int& unit;
  int& module;
  // When nonzero, the viewer polls the keyboard instead of waiting and rereads memory on every
  // pass. L toggles it and a search hit clears it.
  int live = 0;
  std::string search2, search3;  // the texts typed last, for the viewer's run
  // Set by a search hit and cleared by the next draw, which shows the hit.
  bool hitPending = false;
  int hit = 0;        // byte position in the unit; -1 and -2 lie in the unit before
  int hitByte = 0;    // the first byte of the value found
};

// The next 128 bytes of the stream started by MvpDdrRdStart.
MvpUnit MvpReadUnit(int module) {
  // Each element holds one byte read from the stream; callers keep only its low eight bits.
  MvpUnit bytes{};
  // Each call continues where the previous read stopped, so calls follow MvpDdrRdStart in unit
  // order.
  RdCodMXReg(G.gN3mAMvp + kMvpDdrData, kMvpWidth16, kMvpUnitBytes, 0, bytes, module);
  return bytes;
}

void MvpNextModule(int& module) {
  // Cycles from gMod0 to gMod1 and wraps back to gMod0 after the last.
  if (++module > G.gMod1) module = G.gMod0;
}

void MvpDraw(MvpView& v) {
  plat::Screen& s = plat::Scr();
  if (v.hitPending) {
    v.live = 0;
    // A hit of -1 or -2 starts in the unit before, so the view steps back one unit: hit -2 becomes
    // byte 126 of unit - 1.
    if (v.hit < 0) {
      --v.unit;
      v.hit += kMvpUnitBytes;
    }
    s.Cls();
  }
  PrintAt(1, 1, 7, "MVP DDR2 MEM           nMod:" + Hex(uint32_t(v.module)) + "        Loop:" + std::to_string(v.live));
  std::string heading;
  // The heading shows byte offsets 00 to 1C, one for each group of four bytes.
  for (int off = 0; off < 32; off += 4) heading += "       " + HexByte(off);
  PrintAt(3, 1, 14, heading);
  // The stream restarts at the first unit on every draw, so each redraw shows current memory.
  MvpDdrRdStart(v.unit, v.module);
  for (int u = 0; u < kMvpScreenUnits; ++u) {
    const MvpUnit bytes = MvpReadUnit(v.module);
    for (int line = 0; line < 4; ++line) {
      const int row = 4 + 4 * u + line;
      // Only the low 24 bits of the unit address are shown.
      if (line == 0) PrintAt(row, 1, 14, Hex(uint32_t(v.unit + u) & 0xFFFFFF, 6));
      else PrintAt(row, 1, 7, std::string(6, ' '));
      std::string text;
      for (int g = 0; g < 8; ++g) {
        text += " ";
        for (int k = 0; k < 4; ++k) text += HexByte(bytes[size_t(32 * line + 4 * g + k)]);
      }
      PrintAt(row, 7, 7, text);
    }
  }
  PrintAt(21, 1, 7, "Add: <+><Dn><Pd><Lf><C-Pd>    Module: <M>         Search-2B: <2>");
  PrintAt(22, 1, 7, "     <-><Up><Pu><Rg><C-Pu>      Loop: <L>         Search-3B: <3>");
  PrintAt(23, 1, 7, "     <Home><End><C-End><I>      Quit: <Q><ESC>         Save: <S>");
  if (v.hitPending) {
    const int p = v.hit;
    // Group g of a row starts at column 8 + 9g and each byte takes two columns, so byte 37 lies at
    // row 5, column 8 + 9 + 2 = 19. Only the value's first byte is recoloured, always in the first
    // unit shown.
    PrintColorAt(4 + p / 32, 8 + 9 * (p % 32 / 4) + 2 * (p % 4), 12, HexByte(v.hitByte));
    v.hitPending = false;
  }
}

void MvpSearch(MvpView& v, int n) {
  plat::Screen& s = plat::Scr();
  std::string& memory = n == 2 ? v.search2 : v.search3;
  s.Cls();
  s.PrintLine(n == 2 ? "Search-2 Byte" : "Search-3 Byte");
  s.Print("Search value hexa (24-bit) [" + memory + "] ? ");
  const std::string typed = Trim(plat::Input(""));
  // An empty answer reuses the text remembered from the last search of that width.
  if (!typed.empty()) memory = typed;
  const uint32_t value = uint32_t(ValHex(memory));
  std::vector<int> want;
  // The bytes are wanted most significant first, and bits above the width are dropped. 0xABCDEF at
  // three bytes wants AB CD EF; 0x12345 at two bytes wants 23 45.
  for (int k = n - 1; k >= 0; --k) want.push_back(int(value >> (8 * k) & 0xFF));
  MvpDdrRdStart(v.unit, v.module);
  std::vector<int> carry;  // the last bytes of the unit before, none at first
  for (;;) {
    const MvpUnit bytes = MvpReadUnit(v.module);
    // The previous unit's last n - 1 bytes come first, so a value split across two units is found.
    // Only the lowest match of a unit is taken.
    std::vector<int> seen = carry;
    for (const int32_t b : bytes) seen.push_back(b & 0xFF);
    const int before = int(carry.size());
    bool found = false;
    for (int at = 0; at + n <= int(seen.size()) && !found; ++at) {
      bool match = true;
      for (int k = 0; k < n && match; ++k) match = seen[size_t(at + k)] == want[size_t(k)];
      if (match) {
        found = true;
        // Subtracting the carried bytes makes a match that starts in the carry negative, -1 or -2,
        // which MvpDraw resolves.
        v.hit = at - before;
      }
    }
    if (found) {
      v.hitPending = true;
      v.hitByte = want[0];
      break;
    }
    // v.unit follows the stream. On a hit it names the unit that holds the match; after a key it
    // names the next unit not yet searched.
    ++v.unit;
    // n - 1 bytes are kept: one for two-byte values, two for three-byte values.
    carry.assign(seen.end() - (n - 1), seen.end());
    if (!plat::Inkey().empty()) break;
  }
  s.Cls();
}

void MvpSave(MvpView& v) {
  plat::Screen& s = plat::Scr();
  // Rows 21 to 25 are blanked for the prompts.
  for (int r = 21; r <= 25; ++r) PrintAt(r, 1, 7, std::string(79, ' '));
  s.Locate(21, 1);
  int start = ValHex(plat::Input("Sta add for save in BU128 (hexa)"));
  const int end = ValHex(plat::Input("End add for save in BU128 (hexa)"));
  std::string name;
  int clr = 1;
  for (;;) {
    const std::string title = "Save data in File     Module =" + std::to_string(v.module) + "     StaAdd = " +
                              Hex(uint32_t(start), 6) + "   EndAdd = " + Hex(uint32_t(end), 6);
    plat::KeyCode key;
    std::string err;
    // Esc leaves without saving, F1 moves to the next module and redraws the title, and an empty
    // name asks again.
    FileSel(title, "<F1> Select Module", err, "BinMvp", name, 1, key, clr);
    if (key == KeyEsc) {
      s.Cls();
      return;
    }
    if (key == KeyF1) {
      MvpNextModule(v.module);
      continue;
    }
    if (!name.empty()) break;
  }
  if (plat::FileExists(name)) plat::Kill(name);
  // These are copies, so whatever MvpDdrToFile does to first and module does not reach the view.
  int first = start, module = v.module;
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "wb");
  if (!f) {
    ErrMsg("MvpDdrDump - Cannot create file: " + name);
    s.Cls();
    return;
  }
  MvpDdrToFile(first, end, module, f);
  std::fclose(f);
  s.Cls();
}

// The key's action, the key as typed; false when it leaves the viewer.
bool MvpKey(MvpView& v, const plat::KeyCode& key) {
  int& a = v.unit;
  // The key comes as typed, so letters are tested in both cases. MvpDdrDump applies the range
  // limits afterwards.
  if (key == "L" || key == "l") v.live ^= 1;
  else if (key == "M" || key == "m") MvpNextModule(v.module);
  else if (key == "+") ++a;
  else if (key == "-") --a;
  else if (key == KeyDown) a += 4;
  else if (key == KeyUp) a -= 4;
  else if (key == KeyPgDn) a += 0x80;
  else if (key == KeyPgUp) a -= 0x80;
  else if (key == KeyRight) a += 0x800;
  else if (key == KeyLeft) a -= 0x800;
  else if (key == KeyCtrlPgUp) a += 0x8000;
  else if (key == KeyCtrlPgDn) a -= 0x8000;
  else if (key == KeyHome) a = 0;
  else if (key == KeyEnd) a = 0x20000;
  else if (key == KeyCtrlEnd) a = 0x3F8000;
  else if (key == "I" || key == "i") {
    plat::Scr().Locate(24, 1);
    a = ValHex(plat::Input("New Add in BU128 (hexa)"));
    // Blanks the prompt row once the address is taken.
    PrintAt(24, 1, 7, std::string(79, ' '));
  } else if (key == "2") MvpSearch(v, 2);
  else if (key == "3") MvpSearch(v, 3);
  else if (key == "S" || key == "s") MvpSave(v);
  else if (key == "Q" || key == "q" || key == KeyEsc) return false;
  return true;
}

}  // namespace

void MvpDdrToFile(int& first, int last, int& module, std::FILE* file) {
  // The stream starts once, and each pass reads the next unit, so the file holds the units from
  // first to last in order: first 0x10 and last 0x12 write three units.
  MvpDdrRdStart(first, module);
  // Unsigned units: an end unit below the start unit saves nothing.
  for (uint32_t u = uint32_t(first); u <= uint32_t(last); ++u) {
    PrintAt(1, 70, 7, Hex(u, 6));
    const MvpUnit bytes = MvpReadUnit(module);
    uint8_t raw[kMvpUnitBytes];
    // Only the low byte of each element is written.
    for (int i = 0; i < kMvpUnitBytes; ++i) raw[i] = uint8_t(bytes[size_t(i)]);
    std::fwrite(raw, 1, sizeof raw, file);
    // Stops after unit 0xFFFFFFFF, where ++u would wrap to 0 and the loop would never end.
    if (u == 0xFFFFFFFFu) break;
  }
}

void MvpDdrDump(int& unitAddress, int& module) {
  MvpView v{unitAddress, module, 0, "", "", false, 0, 0};
  plat::Scr().Cls();
  for (;;) {
    MvpDraw(v);
    // In live mode an empty Inkey result skips the key handling, and the loop redraws at once.
    const plat::KeyCode key = v.live ? plat::Inkey() : WaitKey();
    if (!key.empty() && !MvpKey(v, key)) return;
    // The clamp runs after every pass, including searches and typed addresses, and keeps the first
    // unit between 0 and kMvpLastScreenUnit.
    if (v.unit < 0) v.unit = 0;
    if (v.unit > kMvpLastScreenUnit) v.unit = kMvpLastScreenUnit;
  }
}
