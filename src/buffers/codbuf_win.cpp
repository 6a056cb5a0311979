// The generation-3 codec buffer register windows and the viewer built on them.
#include <algorithm>
#include <string>

#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/n3m_codbuf.h"
#include "buffers/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Address registers: internal B + 4 to B + 6, external E + 2 and E + 3.
constexpr int kCwAddrHigh = 4, kCwAddrMid = 5, kCwAddrLow = 6, kCwEAddr1 = 2, kCwEAddr2 = 3;
// Written to the window's control register: the set-up code goes before the address and the read
// or write code after it.
constexpr int kCwCtlReadSetUp = 0, kCwCtlWriteSetUp = 1, kCwCtlRead = 2, kCwCtlWrite = 3;
constexpr int kCwRead = 1, kCwWrite = 0, kCwInternal = 0;

// A screen is 16 lines of 8 words, 128 words in all, so PgDn and + move by one screen and Down
// moves by one line.
constexpr int kCwLines = 16, kCwLineWords = 8, kCwFirstRow = 3, kCwKeyRow = 20, kCwAskRow = 23;
constexpr int kCwLineCount = 10;  // the genlock's vertical count each line waits for
constexpr int kCwPlain = 7, kCwMarked = 12;
constexpr int kCwClearByte = 0x11;
constexpr const char* kCwMarker = "FFD9";
constexpr const char* kCwKeys = "<ESC> <Up><Dn><Pu><Pd><CPu><CPd><Ho><End> <I>    <Z>Clear";

// address is the word address of the first line, kept within 0 to kCodbufViewLast by
// Cod16AccessView. external picks the window (0 internal, 1 external), and live 1 redraws without
// waiting for a key.
struct CwView {
  uint32_t address = 0;
  int module = 0;
  int external = 0;
  int live = 0;
  std::string carry = "  ";  // the last two digits of the word before
};

struct CwStep {
  KeyConst key;
  int64_t words;
};
// Steps are in words and are added to a 64-bit copy of the address, which Cod16AccessView then
// clamps: 0x40 with PgUp gives -0x40, which becomes 0.
constexpr CwStep kCwSteps[] = {
    {KeyPgDn, 0x80},         {KeyPgUp, -0x80},      {KeyRight, 0x100000}, {KeyLeft, -0x100000},
    {KeyCtrlPgDnU, 0x800},   {KeyCtrlPgUp, -0x800}, {KeyDown, 8},         {KeyUp, -8},
    {KeyConst("+"), 0x80},   {KeyConst("-"), -0x80},
};

void CwAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// The bases are read from the settings on every call, so keys 1, 2 and T take effect on the next
// draw.
uint32_t CwBase() { return uint32_t(G.gN3mCodBuf); }
uint32_t CwBaseE() { return uint32_t(G.gN3mCodBufE); }
uint32_t CwControl(int external) { return external != 0 ? CwBaseE() + kCodbufWinECtl : CwBase() + kCodbufWinCtl; }

// Searches the window list by internal base; an unlisted base gives nullptr, so no label is shown
// and the external base stays as it was.
const CodbufWinBase* CwFind(int internalBase) {
  for (const CodbufWinBase& b : kCodbufWinBases)
    if (b.internal == internalBase) return &b;
  return nullptr;
}

// One word of an open read window, as 8 hexadecimal digits.
std::string CwReadWord(const CwView& v) {
  // External: two 16-bit reads of the same data register, the first read's digits first. Internal:
  // one read of each data byte register, in address order.
  std::string word, part;
  if (v.external != 0) {
    for (int half = 0; half < 2; ++half) {
      RdCod16Hex(CwBaseE() + kCodbufWinData, part, v.module);
      word += part;
    }
  } else {
    for (int k = kCodbufWinData; k <= kCodbufWinLastByte; ++k) {
      RdCod(CwBase() + uint32_t(k), part, v.module);
      word += part;
    }
  }
  return word;
}

// Whether the word's digits, after the two of the word before, hold the marker on a byte
// boundary; the carry moves on to this word's last two.
bool CwMarked(CwView& v, const std::string& digits) {
  // The run is 10 digits, and the marker is tried at digit offsets 0, 2, 4 and 6, so a marker that
  // starts in the last byte of the previous word is still found: FF followed by D9001234 marks
  // this word.
  const std::string run = v.carry + digits;
  v.carry = run.substr(run.size() - 2);
  for (size_t at = 0; at + 4 <= run.size(); at += 2)
    if (run.compare(at, 4, kCwMarker) == 0) return true;
  return false;
}

void CwDraw(CwView& v) {
  plat::Screen& s = plat::Scr();
  const int bg = s.Bg();
  s.SetColor(kCwPlain, bg);
  CwAt(1, 1, "<M> nMod:" + Hex(uint32_t(v.module)));
  const CodbufWinBase* base = CwFind(G.gN3mCodBuf);
  CwAt(1, 20, std::string("<1><2><T>") + (base ? base->label : ""));
  CwAt(1, 40, Hex(CwBaseE(), 8));
  CwAt(1, 55, "<E> Ext:" + StrS(v.external));
  CwAt(1, 70, "<L> Lp:" + StrS(v.live));
  uint32_t at = v.address;
  for (int line = 0; line < kCwLines; ++line, at += kCwLineWords) {
    // Each line opens a read window at its own word address after a genlock wait and closes it
    // with the stop code before the next line, so a line's 8 words come from consecutive reads of
    // one window.
    Glk_WaitVcntAny(kCwLineCount);
    SelCodbufWin(at, kCwRead, v.module, v.external);
    s.SetColor(kCwPlain, bg);
    // Only the low 24 bits of the address are shown.
    CwAt(kCwFirstRow + line, 1, Hex(at & 0xFFFFFF, 6) + " ");
    for (int w = 0; w < kCwLineWords; ++w) {
      const std::string word = CwReadWord(v);
      s.SetColor(CwMarked(v, word) ? kCwMarked : kCwPlain, bg);
      s.Print(word + " ");
    }
    WrCod(CwControl(v.external), kCodbufWinStop, v.module);
  }
  s.SetColor(kCwPlain, bg);
  CwAt(kCwKeyRow, 1, kCwKeys);
}

// 0x11 bytes over the screen's words, always through the internal window.
void CwClear(const CwView& v) {
  uint32_t at = v.address;
  for (int line = 0; line < kCwLines; ++line, at += kCwLineWords) {
    Glk_WaitVcntAny(kCwLineCount);
    SelCodbufWin(at, kCwWrite, v.module, kCwInternal);
    for (int w = 0; w < kCwLineWords; ++w)
      for (int k = kCodbufWinData; k <= kCodbufWinLastByte; ++k) WrCod(CwBase() + uint32_t(k), kCwClearByte, v.module);
    WrCod(CwControl(kCwInternal), kCodbufWinStop, v.module);
  }
}

// Acts on the key (upper-cased); false for Esc.
bool CwKey(CwView& v, const plat::KeyCode& key, int64_t& address) {
  for (const CwStep& step : kCwSteps)
    if (key == step.key) {
      // A step key returns at once; Cod16AccessView keeps the result in range.
      address += step.words;
      return true;
    }
  if (key == KeyHome) {
    address = 0;
  } else if (key == KeyEnd) {
    address = kCodbufViewLast;
  } else if (key == "I") {
    plat::Scr().Locate(kCwAskRow, 1);
    // Not checked here: Cod16AccessView clamps the typed value to 0 through kCodbufViewLast.
    address = InputNum("New add");
    CwAt(kCwAskRow, 1, std::string(79, ' '));
  } else if (key == "M") {
    // Past gMod1, Cod16AccessView wraps the module back to gMod0.
    ++v.module;
  } else if (key == "E") {
    v.external ^= 1;
  } else if (key == "L") {
    v.live ^= 1;
  } else if (key == "Z") {
    CwClear(v);
  } else if (key == "1") {
    // 1 and 2 clear and set bit 9 of the internal base. T moves its low byte between 0x40 and
    // 0xC0, so 0x1240 becomes 0x12C0 and back again. All three are undone when the viewer returns.
    G.gN3mCodBuf &= 0xFDFF;
  } else if (key == "2") {
    G.gN3mCodBuf |= 0x200;
  } else if (key == "T") {
    G.gN3mCodBuf += (G.gN3mCodBuf & 0xFF) == 0x40 ? 0x80 : -0x80;
  } else if (key == KeyEsc) {
    return false;
  }
  return true;
}

}  // namespace

void SelCodbufWin(uint32_t wordAddress, int direction, int module, int external) {
  const bool read = direction == kCwRead;
  const uint32_t control = CwControl(external);
  WrCod(control, read ? kCwCtlReadSetUp : kCwCtlWriteSetUp, module);
  if (external == 0) {
    // The word address times 8 goes out in three bytes. Its bit 24 rides in bit 0 of the low byte,
    // which is free because multiplying by 8 clears bits 0-2: word 0x200001 gives 0x00, 0x00 and
    // 0x09.
    const uint32_t b = CwBase(), w = wordAddress * 8;
    WrCod(b + kCwAddrHigh, int(w >> 16 & 0xFF), module);
    WrCod(b + kCwAddrMid, int(w >> 8 & 0xFF), module);
    WrCod(b + kCwAddrLow, int((w & 0xFE) | (w >> 24 & 1)), module);
  } else {
    // Split into word / 32 and word % 32. The low 16 bits of the quotient go to E + 2. Its bit 16
    // goes to bit 0 of E + 3, and the remainder to bits 15-11 of E + 3. For example, word 0x12345
    // gives 0x091A and 0x2800.
    const uint32_t e = CwBaseE(), u = wordAddress / 32, r = wordAddress % 32;
    WrCod16W(e + kCwEAddr1, int(u & 0xFFFF), module);
    WrCod16W(e + kCwEAddr2, int((u >> 16 & 1) + r * 2048), module);
  }
  WrCod(control, read ? kCwCtlRead : kCwCtlWrite, module);
  // For an internal read, one data byte is read and discarded before the caller's reads begin.
  if (read && external == 0) {
    std::string dummy;
    RdCod(CwBase() + kCodbufWinLastByte, dummy, module);
  }
}

void Cod16AccessView() {
  // Saved here and restored on return, so 1, 2 and T last only while the viewer is open.
  const int entryBase = G.gN3mCodBuf, entryBaseE = G.gN3mCodBufE;
  CwView v;
  v.module = G.gMod0;
  ClrScr();
  for (;;) {
    CwDraw(v);
    plat::KeyCode key = plat::Inkey();
    // With live 1 an empty key just leads to a redraw; with live 0 the loop waits for a key.
    if (v.live == 0)
      while (key.empty()) key = WaitKey();
    int64_t address = v.address;
    const bool stay = CwKey(v, UCase(key), address);
    // After every key, the external base follows the internal base whenever that base is listed.
    if (const CodbufWinBase* base = CwFind(G.gN3mCodBuf)) G.gN3mCodBufE = base->external;
    v.address = uint32_t(std::clamp<int64_t>(address, 0, kCodbufViewLast));
    if (v.module > G.gMod1) v.module = G.gMod0;
    if (!stay) break;
  }
  G.gN3mCodBuf = entryBase;
  G.gN3mCodBufE = entryBaseE;
}
