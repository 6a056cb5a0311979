/*
 * Shows 512 bytes of a module's codec buffer at a time and lets keys move the window, write a
 * ramp, save and load. The module field of ViewState refers to the caller's argument, so every
 * selection change made here reaches the caller. Each turn reads both bursts again and draws them,
 * then takes one upper-cased key and hands it to ViewKey. After that it clamps the address to the
 * range 0 to kCodBufViewLast. Saves and loads go through the burst-file routines of codbuf.h.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "access/codec_mbx.h"
#include "app/ddr_cal.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/codbuf.h"
#include "codec_base/settings.h"
#include "console/file_selector.h"
#include "console/files.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kViewDirectPath = 1;
constexpr int kViewRows = 8, kViewRowBytes = 32, kViewGroups = 8;
constexpr int kViewFirstRow = 4;
constexpr int kAskRow = 23;
constexpr int kAskColour = 10;
constexpr int kLoopPauseMs = 20;
constexpr const char* kViewHelp = "CodBuf.hlp";
constexpr const char* kViewExt = "Bin";
constexpr const char* kViewKeys = "<ESC> <Rg><Lf><Up><Dn><Pu><Pd><CPu><CPd><Ho><End>  <S><L>  <I>  <H>  <Z>Clear";

// read holds the burst being drawn and write holds the ramp of Z. lastCount starts at 0 and is
// offered again as the default of the next save.
struct ViewState {
  int& module;
  int64_t address = 0;
  int loop = 0;
  int64_t lastCount = 0;  // byte count of the last save
  CodBufBurst read{}, write{};
};

// The address steps of the moving keys, as the keys read upper-cased.
struct ViewStep {
  KeyConst key;
  int64_t bytes;
};
// PgDn and + move one window (512 bytes) and Down and Up one row (32 bytes). Ctrl-PgDn and
// Ctrl-PgUp move 16 KB, Ctrl-Right and Ctrl-Left 512 KB, and Right and Left 4 MB.
constexpr ViewStep kViewSteps[] = {
    {KeyPgDn, 0x200},          {KeyConst("+"), 0x200},       {KeyPgUp, -0x200},
    {KeyConst("-"), -0x200},   {KeyRight, 0x400000},         {KeyLeft, -0x400000},
    {KeyCtrlRightU, 0x80000},  {KeyCtrlLeftU, -0x80000},     {KeyCtrlPgDnU, 0x4000},
    {KeyCtrlPgUp, -0x4000},    {KeyDown, 0x20},              {KeyUp, -0x20},
};

void ViewAt(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(fg);
  s.Print(text);
}

// One 256-byte burst on eight rows from the row given.
void DrawBurst(int firstRow, int64_t address, const CodBufBurst& bytes) {
  for (int r = 0; r < kViewRows; ++r) {
    ViewAt(firstRow + r, 1, 14, Hex(uint32_t(address + r * kViewRowBytes), 8));
    std::string line;
    for (int g = 0; g < kViewGroups; ++g) {
      line += ' ';
      for (int k = 0; k < 4; ++k) line += HexByte(bytes[size_t(r * kViewRowBytes + 4 * g + k)]);
    }
    ViewAt(firstRow + r, 9, 7, line);
  }
}

void DrawView(ViewState& v) {
  // For example, address 0x512345 shows MB 5 and KB 72, since 0x12345 / 1024 is 72 within the
  // megabyte.
  ViewAt(1, 1, 15, "Add MB:" + StrZ(int32_t(v.address >> 20), 3) + " KB:" + StrZ(int32_t(v.address / 1024 & 0x3FF), 4));
  ViewAt(1, 30, 15, "<F1-F8><M> Module (1-8): " + Hex(uint32_t(G.nMod + 1)));
  ViewAt(1, 64, 15, "<O> Lp:" + StrS(v.loop));
  // Each group's offsets and a blank; the last blank would fall past column 80.
  std::string header;
  for (int g = 0; g < kViewGroups; ++g) {
    for (int k = 0; k < 4; ++k) header += HexByte(4 * g + k);
    if (g + 1 < kViewGroups) header += ' ';
  }
  ViewAt(3, 10, 14, header);
  // Both bursts are read again on every draw, so the rows follow the memory even while no key is
  // typed.
  for (int half = 0; half < 2; ++half) {
    const int64_t at = v.address + half * kCodBufBurst;
    CodBuf_RdBlk(v.module, kCodBufBurst, uint32_t(at), v.read);
    DrawBurst(kViewFirstRow + half * kViewRows, at, v.read);
  }
  ViewAt(20, 1, 15, kViewKeys);
  plat::Scr().SetFg(7);
}

// A typed line at row 23 in colour 10.
std::string AskAtRow23(const std::string& prompt) {
  plat::Screen& s = plat::Scr();
  s.Locate(kAskRow, 1);
  s.SetFg(kAskColour);
  return plat::Input(prompt);
}

// A file chosen in the selector: Esc gives "", Enter or Insert with a name gives it, any
// other outcome opens the selector again.
std::string ChooseBinFile(const char* title, int mode) {
  for (;;) {
    std::string name;
    plat::KeyCode key;
    FileSel(title, "", "", kViewExt, name, mode, key, 1);
    if (key == KeyEsc) return "";
    if ((key == KeyEnter || key == KeyIns) && !name.empty()) return name;
  }
}

void SaveRange(ViewState& v) {
  plat::Screen& s = plat::Scr();
  s.Locate(kAskRow, 1);
  s.SetFg(kAskColour);
  s.Print("Nbr of byte to save from current address in hexa [" + Hex(uint32_t(v.lastCount)) + "]? ");
  const std::string answer = plat::Input("");
  if (!Trim(answer).empty()) v.lastCount = int64_t(ValHex(answer)) & ~int64_t(0xFF);
  const int64_t start = v.address & ~int64_t(0xFF);
  // end is the burst that holds the last byte. Address 0x1080 with count 0x300 gives start 0x1000,
  // end 0x1300 and four bursts, covering 0x1000 to 0x13FF. A count of 0 at a burst-aligned address
  // puts end below start and saves no burst, but at 0x1080 it still saves one.
  const int64_t end = (v.lastCount + v.address - 1) & ~int64_t(0xFF);
  const std::string name = ChooseBinFile("Save CodBuf data to file", 1);
  if (name.empty()) return;
  s.SetFg(kAskColour);
  s.PrintLine("Save from 0x" + Hex(uint32_t(start)) + " To 0x" + Hex(uint32_t(end + 255)) + " in file " + name);
  plat::Present();  // also when no burst follows
  if (FileExist(name)) plat::Kill(name);
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "wb");
  if (!f) {
    ErrMsg("CodBuf_View - Cannot create file: " + name);
    return;
  }
  CodBufToFile(v.module, f, start, end >= start ? (end - start) / kCodBufBurst + 1 : 0, true);
  std::fclose(f);
}

// A typed hexadecimal address rounded down to a burst; false when the answer is empty.
bool AskBurstAddress(const char* prompt, int64_t& address) {
  const std::string answer = AskAtRow23(prompt);
  if (Trim(answer).empty()) return false;
  address = int64_t(ValHex(answer)) & ~int64_t(0xFF);
  return true;
}

void LoadRange(ViewState& v) {
  int64_t start = 0, end = 0;
  if (!AskBurstAddress("Load BIN File, Sta Add byte - Managed by 256 byte burst (hexa)", start)) return;
  if (!AskBurstAddress("Load BIN File, End Add byte - Managed by 256 byte burst (hexa)", end)) return;
  const std::string name = ChooseBinFile("Load CodBuf data from file", 0);
  if (name.empty()) return;
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "rb");
  if (!f) {
    ErrMsg("CodBuf_View - Cannot open file: " + name);
    return;
  }
  // This load is unwatched, so it shows no progress and does not check Esc. The end address is
  // inclusive: start 0x1000 and end 0x1300 load up to four bursts, and an end below start loads
  // none.
  CodBufFromFile(v.module, f, start, end >= start ? (end - start) / kCodBufBurst + 1 : 0, false);
  std::fclose(f);
}

void NewAddress(ViewState& v) {
  const std::string answer = LTrim(AskAtRow23("New add in hexa"));
  // The address is rounded down to a 32-byte row, so the window starts on a row but not
  // necessarily on a burst.
  if (!answer.empty()) v.address = int64_t(ValHex(answer)) & ~int64_t(kViewRowBytes - 1);
  ViewAt(kAskRow, 1, 7, std::string(40, ' '));
}

// After a module was chosen on the direct path: its DDR calibration.
void CheckCalibration() {
  if (G.gNmmBrdCache == kViewDirectPath) Tq27n_ChkDdrCalAll(0);
}

// The next present module, wrapping past gModMax; with none present the selection stays.
void NextModule(ViewState& v) {
  const int before = G.nMod;
  int m = G.nMod;
  for (int tries = 0; tries <= G.gModMax; ++tries) {
    // Each module is tried once, with the current one last. With gModMax 3 and module 2 selected,
    // the order is 3, 0, 1, 2; a negative selection starts at 0.
    m = m + 1 > G.gModMax || m + 1 < 0 ? 0 : m + 1;
    if (VSelMod(m) == 0) {
      v.module = G.nMod;
      CheckCalibration();
      return;
    }
  }
  VSelMod(before);
  v.module = G.nMod;
}

void WriteRamp(ViewState& v) {
  // The ramp 0 to 255 goes to both bursts of the window, and the next draw reads it back.
  for (int k = 0; k < kCodBufBurst; ++k) v.write[size_t(k)] = k;
  CodBuf_WrBlk(v.module, kCodBufBurst, uint32_t(v.address), v.write);
  CodBuf_WrBlk(v.module, kCodBufBurst, uint32_t(v.address + kCodBufBurst), v.write);
}

// Acts on a key; false for Esc.
bool ViewKey(ViewState& v, const plat::KeyCode& key) {
  const std::string_view k = key;
  // F1 to F8 are compared as strings. The distance of the key's last character from F1's gives the
  // module, and a module above gModMax falls back to 0. Unlike M, this path runs no calibration
  // check.
  if (k >= std::string_view(KeyF1) && k <= std::string_view(KeyF8)) {
    int m = uint8_t(k.back()) - uint8_t(std::string_view(KeyF1).back());
    if (m > G.gModMax) m = 0;
    VSelMod(m);
    v.module = G.nMod;
    return true;
  }
  for (const ViewStep& step : kViewSteps)
    if (key == step.key) {
      v.address += step.bytes;
      return true;
    }
  if (key == KeyHome) {
    v.address = 0;
  } else if (key == KeyEnd) {
    // This address is past the buffer; the clamp after each key brings it down to kCodBufViewLast,
    // just as it brings negative addresses up to 0.
    v.address = 0x7FFFFFFF;
  } else if (key == "S") {
    SaveRange(v);
    ClrScr();
  } else if (key == "L") {
    LoadRange(v);
    ClrScr();
  } else if (key == "I") {
    NewAddress(v);
  } else if (key == "M") {
    NextModule(v);
  } else if (key == "O") {
    v.loop ^= 1;
  } else if (key == "Z") {
    WriteRamp(v);
  } else if (key == "H") {
    ViewHelpFile(kViewHelp);
    ClrScr();
  } else if (key == KeyEsc) {
    return false;
  }
  return true;
}

plat::KeyCode NextViewKey(const ViewState& v) {
  if (v.loop == 0) return WaitKey();
  // With loop on, an empty key matches nothing in ViewKey, so the view is simply drawn again.
  plat::SleepKey(kLoopPauseMs);
  return plat::Inkey();
}

}  // namespace

void CodBuf_View(int& module) {
  if (module >= 0) VSelMod(module);
  module = G.nMod;
  CheckCalibration();
  ViewState v{module};
  ClrScr();
  for (;;) {
    DrawView(v);
    // The key is upper-cased, so lower-case letters also match the S, L, I, M, O, Z and H
    // branches.
    if (!ViewKey(v, UCase(NextViewKey(v)))) return;
    v.address = std::clamp<int64_t>(v.address, 0, kCodBufViewLast);
  }
}
