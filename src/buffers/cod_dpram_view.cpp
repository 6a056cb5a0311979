// The codec DPRAM page viewer and its genlock phase screens.
#include "buffers/cod_dpram_view.h"

#include <span>
#include <string>
#include <vector>

#include "access/channel_cmds.h"
#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "access/mdprv_queue.h"
#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/settings.h"
#include "codec/cod_def_regs.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "platform/io.h"

namespace {

// Every page is read and drawn for all eight modules, whatever the write range; kCdModuleRows
// gives each module its two rows.
constexpr int kCdModules = 8;
constexpr int kCdAll = -1;
constexpr int kCdSendNow = 0, kCdSendAfterPrevious = 2;
constexpr int kCdReg3E3 = 0x3E3;
constexpr int kCdOutAll = 0xFF;
// The key labels start in this column; CdLine pads each of them out to column 80, which is 24
// characters.
constexpr int kCdRightCol = 57;
// Module rows: pairs from 5, with row 13 left empty between modules 3 and 4.
constexpr int kCdModuleRows[kCdModules] = {5, 7, 9, 11, 14, 16, 18, 20};
// Genlock phase registers.
constexpr int kGlkSdLow = 0, kGlkSdHigh = 1, kGlkSdLines = 2, kGlkHdLow = 6, kGlkHdHigh = 7;

// page and address refer to the caller's variables, so every change made here is still there when
// the viewer returns. first and last are module numbers. sync picks the wait in WaitDisplaySync
// (F3 0, F1 1, F2 2). live 1 redraws without waiting for a key.
struct CdView {
  int& page;
  int& address;
  int first = 0, last = 0;  // the write range
  int sync = 0;
  int live = 1;
};

void CdAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// The viewer draws over its caller's screen without clearing it: a line that ends with a
// value is written out to the end of the row, so that nothing of the screen below (or of
// a longer value before) stays beside it.
void CdLine(int row, int col, const std::string& text) {
  // Column 57 gives 24 characters: a 16-character label gets 8 spaces, and a text of 24 or more
  // goes out unchanged.
  const size_t width = size_t(80 - col + 1);
  CdAt(row, col, text.size() < width ? text + std::string(width - text.size(), ' ') : text);
}

// The largest integer not above a / b (b > 0): a negative phase steps down a line.
int CdFloorDiv(int a, int b) { return a >= 0 ? a / b : -((-(a + 1)) / b) - 1; }

// The register index goes out first through PortIdxWr8, then the value on the same port base
// through PortWr8; both are cut to 8 bits.
void GlkWr(int index, int value) {
  PortIdxWr8(G.gGlkIoBase, uint8_t(index));
  PortWr8(G.gGlkIoBase, uint8_t(value));
}

// DrawView calls this just before it reads the modules, so the reads start after the chosen
// genlock wait; 0 and any value other than 1 and 2 take the any-count wait.
void WaitDisplaySync(int sync) {
  if (sync == 1)
    Glk_WaitVcntFld(1, 50);
  else if (sync == 2)
    Glk_WaitVcntFld(0, 50);
  else
    Glk_WaitVcntAny(4);
}

void Set3E3(int value) { WrMDprv8(kCdSendNow, kCdAll, kCdAll, kCdReg3E3, value); }

void DrawView(CdView& v) {
  plat::Screen& s = plat::Scr();
  const int bg = s.Bg();
  s.SetColor(7, bg);
  CdLine(1, 1, "CODEC DPRAM, Page:" + HexByte(v.page) + "    <0-3><P><B><+><-><HOME><END>" + "   Disp Sync:" +
                 Hex(uint32_t(v.sync)) + " <F1/F2/F3>");
  // The column header shows the base of the page's 2 KB quarter, and the row labels below are
  // relative to it: page 0x45 gives 0x0800 here and rows 0x00A0 and 0x00B0, so its bytes are
  // 0x08A0 to 0x08BF.
  std::string cols = Hex(uint32_t((v.page >> 6) * 0x800), 4) + "  ";
  for (int c = 0; c < 16; ++c) cols += HexByte(c) + " ";
  CdAt(3, 1, cols);
  WaitDisplaySync(v.sync);
  std::vector<int32_t> bytes(kCodDprPageBytes);
  const int offset = (v.page & 0x3F) * kCodDprPageBytes;
  for (int m = 0; m < kCdModules; ++m) {
    // Reads the page of module m into bytes, over the previous module's values.
    RdChBlock32(m, v.page, bytes, 0);
    const bool inRange = m >= v.first && m <= v.last;
    for (int half = 0; half < 2; ++half) {
      const int row = kCdModuleRows[m] + half;
      s.SetColor(7, bg);
      CdAt(row, 1, Hex(uint32_t(offset + 16 * half), 4) + "  ");
      for (int c = 0; c < 16; ++c) {
        const int at = 16 * half + c;
        // The write byte is red only in modules of the write range and only when it lies in the
        // shown page: address 0x08A5 marks column 5 of the first row of page 0x45.
        s.SetColor(inRange && v.page * kCodDprPageBytes + at == v.address ? 12 : 7, bg);
        s.Print(HexByte(bytes[size_t(at)]) + " ");
      }
    }
  }
  s.SetColor(7, bg);
  // A range of all modules shows as *. Otherwise only first is shown, which is correct because M
  // sets first and last to the same module.
  const bool whole = v.first == G.gMod0 && v.last == G.gMod1;
  CdLine(3, kCdRightCol, "<L> Dump lp Enb: " + std::to_string(v.live));
  CdLine(4, kCdRightCol, "<M> nMod for WR: " + (whole ? std::string("*") : Hex(uint32_t(v.first))));
  CdLine(6, kCdRightCol, "<A>  Ad for WR: x" + Hex(uint32_t(v.address), 4));
  static constexpr struct {
    int row;
    const char* text;
  } kLabels[] = {{7, "<Rg> Inc Ad WR"},     {8, "<Lf> Dec Ad WR"},    {9, "<Pu> Set Ad WR"},
                 {10, "<Pd> Set Ad WR"},    {12, "<W>  WR data"},     {13, "<Up> WR data inc"},
                 {14, "<Dw> WR data dec"},  {16, "<H> Adj GLK HD Ph"}, {17, "<S> Adj GLK SD Ph"},
                 {18, "<R> Cod Reinit Ch"}, {19, "<Q> Quit"},          {21, "F4=LOCR F5=LOCP F6"}};
  for (const auto& l : kLabels) CdLine(l.row, kCdRightCol, l.text);
}

// The write keys reach the DPRAM only below 0x2000: the host would take the address
// modulo the DPRAM's size and change another byte.
bool WritableAddress(const CdView& v) {
  if (v.address >= 0 && v.address <= kDprLastAddress) return true;
  ErrMsg("CodDpramView - Write address out of range: 0x" + Hex(uint32_t(v.address), 4));
  return false;
}

void SdPhase() {
  plat::Screen& s = plat::Scr();
  s.Cls();
  const int value = int(ValLng(plat::Input("SD Phase:")));
  // The phase is split into whole lines and a remainder, with 1728 a line when g50Hz is 1 and 1716
  // otherwise. For example, 3500 at 1728 gives 2 lines and 44, and -10 at 1716 gives -1 lines
  // (sent as 0xFF) and 1706.
  const int length = G.g50Hz == 1 ? 1728 : 1716;
  const int lines = CdFloorDiv(value, length), offset = value - lines * length;
  GlkWr(kGlkSdLines, lines & 0xFF);
  // The remainder is always below 1728, so its high part fits in the 3 bits kept here: 1706 sends
  // 6 and then 0xAA.
  GlkWr(kGlkSdHigh, (offset >> 8) & 7);
  GlkWr(kGlkSdLow, offset & 0xFF);
  s.Cls();
}

void WrHdPhase(int phase) {
  // The high byte is the floor of phase / 256, so a negative phase goes out as its 16-bit two's
  // complement: 31913 sends 0x7C and 0xA9, and -1 sends 0xFF and 0xFF.
  GlkWr(kGlkHdHigh, CdFloorDiv(phase, 256) & 0xFF);
  GlkWr(kGlkHdLow, phase & 0xFF);
}

void HdPhase() {
  plat::Screen& s = plat::Scr();
  s.Cls();
  // Each entry starts from a default chosen by gn1125 and g50Hz; the adjusted phase is not kept
  // after Q.
  int phase = G.gn1125 == 0 ? (G.g50Hz == 1 ? 31913 : 30719) : (G.g50Hz == 1 ? 31321 : 30787);
  CdAt(1, 1, "HD Phase.....");
  CdAt(4, 1, "Fsync Delay..");
  CdAt(6, 1, "Sbufv-Sbufc..");
  CdAt(15, 1, "Dpram @1F0...");
  std::vector<int32_t> bytes(kCodDprPageBytes);
  for (;;) {
    DisVitfSbuf(0, 0, 4);
    // Page 15 of module 0 holds bytes 0x1E0 to 0x1FF, so elements 16 to 31 are bytes 0x1F0 to
    // 0x1FF, the ones the row-15 label names.
    RdChBlock32(0, 15, bytes, 0);
    std::string line;
    // Four 16-bit values are built from elements 16 to 23, low byte first, followed by elements
    // 24, 25 and 31 in hexadecimal.
    for (int w = 0; w < 4; ++w) line += StrZ(bytes[size_t(16 + 2 * w)] | bytes[size_t(17 + 2 * w)] << 8, 5) + " ";
    line += HexByte(bytes[24]) + " " + HexByte(bytes[25]) + "   " + HexByte(bytes[31]);
    CdAt(15, 15, line);
    CdAt(1, 15, StrZ(phase, 5));
    WrHdPhase(phase);
    plat::SleepKey(20);
    const plat::KeyCode key = plat::Inkey();
    // + and - step by 1, Right and Left by 10; any other key, or no key, leaves the phase
    // unchanged.
    int step = 0;
    if (key == "+") step = 1;
    else if (key == "-") step = -1;
    else if (key == KeyRight) step = 10;
    else if (key == KeyLeft) step = -10;
    else if (key == "Q" || key == "q") break;
    if (step != 0) {
      phase += step;
      // Written at once, so a new phase is already on the board when the next pass reads the
      // buffer values.
      WrHdPhase(phase);
    }
  }
  s.Cls();
}

void LoopF7() {
  plat::Screen& s = plat::Scr();
  s.Cls();
  // The queue length is set to 0 first, so the eight 16-bit writes queued next sit at its start:
  // registers 0x420 to 0x42E get the pairs 0,1 to 14,15.
  gMDprvQLen = 0;
  for (int r = 0; r < 8; ++r) WrMDprv16(4, kCdAll, kCdAll, 0x420 + 2 * r, 2 * r, 2 * r + 1);
  do {
    // Sends again and again, printing a dot each time, until a key is pressed; Inkey takes that
    // key, so it never reaches the viewer.
    SndMDprvCmd(kCdSendAfterPrevious);
    s.Print(".");
  } while (plat::Inkey().empty());
}

// The key's action; false when it leaves the viewer.
bool CdKey(CdView& v, const plat::KeyCode& raw) {
  plat::Screen& s = plat::Scr();
  // Upper-casing lets letters work in either case.
  const plat::KeyCode key = UCase(raw);
  if (key == KeyF3) v.sync = 0;
  else if (key == KeyF1) v.sync = 1;
  else if (key == KeyF2) v.sync = 2;
  else if (key == KeyF4) {
    // F4 to F6 each set the output control of all outputs and register 0x3E3 after a genlock wait;
    // F5 waits again between its two writes and does them in the opposite order to F4.
    Glk_WaitVcntAny(40);
    Set3E3(0x84);
    SetOutCtrl(kCdOutAll, 0x70);
  } else if (key == KeyF5) {
    Glk_WaitVcntAny(40);
    SetOutCtrl(kCdOutAll, 0x50);
    Glk_WaitVcntAny(40);
    Set3E3(0x80);
  } else if (key == KeyF6) {
    Glk_WaitVcntAny(40);
    SetOutCtrl(kCdOutAll, 0);
    Set3E3(0x80);
  } else if (key == KeyF7) {
    LoopF7();
  } else if (key == "M") {
    s.Locate(4, 74);
    // Accepts * for the whole range, or a decimal module from gMod0 to gMod1, which becomes a
    // one-module range; anything else leaves the range as it was. Cls follows because DrawView
    // overwrites only its own fields.
    const std::string in = Trim(plat::Input(""));
    if (in == "*") {
      v.first = G.gMod0;
      v.last = G.gMod1;
    } else if (!in.empty() && in.find_first_not_of("0123456789") == std::string::npos) {
      const int64_t m = ValLng(in);
      if (m >= G.gMod0 && m <= G.gMod1) v.first = v.last = int(m);
    }
    s.Cls();
  } else if (key == "A") {
    s.Locate(6, 74);
    const std::string in = Trim(plat::Input(""));
    // Taken as typed, with no range check and without moving the page. WritableAddress refuses
    // writes above 0x1FFF, and Left or Right bring the address back into range.
    if (!in.empty()) v.address = ValHex(in);
    s.Cls();
  } else if (key == KeyLeft) {
    // Wraps within the DPRAM: 0 - 1 gives 0x1FFF, and 0x1FFF + 1 gives 0. The page does not follow
    // the address.
    v.address = (v.address - 1) & kDprLastAddress;
  } else if (key == KeyRight) {
    v.address = (v.address + 1) & kDprLastAddress;
  } else if (key == KeyPgUp) {
    // PgUp and PgDn put the write byte at the start of the shown page's first or second row: page
    // 0x45 gives 0x08A0 or 0x08B0.
    v.address = v.page * kCodDprPageBytes;
  } else if (key == KeyPgDn) {
    v.address = v.page * kCodDprPageBytes + 16;
  } else if (key == "W") {
    if (WritableAddress(v)) {
      s.Locate(12, 69);
      const std::string in = Trim(plat::Input(": x"));
      if (!in.empty()) SetCodDprByte(v.first, v.last, v.address, ValHex(in) & 0xFF);
    }
    s.Cls();
  } else if (key == KeyUp || key == KeyDown) {
    // Up and Down pass -2 and -1 to SetCodDprByte in place of a byte value, for every module of
    // the write range.
    if (WritableAddress(v)) SetCodDprByte(v.first, v.last, v.address, key == KeyUp ? -2 : -1);
  } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '3') {
    const int k = key[0] - '0';
    // Keeps the page and the address at the same place within their 2 KB quarter and moves both to
    // quarter k: page 0x45 and address 0x08A5 with key 3 become 0xC5 and 0x18A5.
    v.page = (v.page & 0x3F) + 0x40 * k;
    v.address = (v.address & 0x7FF) + 0x800 * k;
  } else if (key == KeyHome) {
    // Home and End go to the first and last page of the current block of 32 pages (1 KB): page
    // 0x45 gives 0x40 and 0x5F.
    v.page &= 0xE0;
  } else if (key == KeyEnd) {
    v.page = (v.page & 0xE0) + 0x1F;
  } else if (key == KeyCtrlPgDnU) {
    // Steps of 32 pages; the step up is taken only from below 0x60, and the step down only from
    // above 0x1F.
    if (v.page < 0x60) v.page += 0x20;
  } else if (key == KeyCtrlPgUp) {
    if (v.page > 0x1F) v.page -= 0x20;
  } else if (key == "Q" || key == KeyEsc) {
    return false;
  } else if (key == "+") {
    if (v.page < 0xFF) ++v.page;
  } else if (key == "-") {
    if (v.page > 0) --v.page;
  } else if (key == "L") {
    v.live ^= 1;
  } else if (key == "P") {
    s.Locate(24, 1);
    const int32_t p = InputNum("Select Page, ");
    // Clamped to 0 to 255: 300 gives 255 and -4 gives 0. The write address stays where it was.
    v.page = p < 0 ? 0 : p > 255 ? 255 : int(p);
    s.Cls();
  } else if (key == "B") {
    s.Locate(24, 1);
    const std::string in = Trim(plat::LineInput("New Address in hexa (0000-1FFF): "));
    if (!in.empty()) {
      const int32_t a = ValHex(in);
      // An address in range also selects its page, 32 bytes a page, so 0x08A5 gives page 0x45; an
      // empty or out-of-range entry changes nothing.
      if (a >= 0 && a <= kDprLastAddress) {
        v.address = a;
        v.page = a >> 5;
      }
    }
    s.Cls();
  } else if (key == "R") {
    Full_Reinit_Ch();
  } else if (key == "S") {
    SdPhase();
  } else if (key == "H") {
    HdPhase();
  }
  return true;
}

}  // namespace

void CodDpramView(int& page, int& writeAddress) {
  // The write range starts as all modules on every call; only page and address carry over between
  // calls.
  CdView v{page, writeAddress};
  v.first = G.gMod0;
  v.last = G.gMod1;
  for (;;) {
    DrawView(v);
    plat::KeyCode key;
    // With live 1 the loop ends after one short pause even with no key, so the page is read and
    // redrawn continually; with live 0 it waits here for a key.
    do {
      plat::SleepKey(10);
      key = plat::Inkey();
    } while (v.live == 0 && key.empty());
    // An empty key, which only occurs in live mode, just leads to the next redraw.
    if (!key.empty() && !CdKey(v, key)) return;
  }
}

void DisVitfSbuf(int module, int channel, int row) {
  plat::Screen& s = plat::Scr();
  Glk_WaitVcntAny(10);
  int count = 0, fields = 0;
  // gEnN4M selects the register layout. One layout has channels 0x200 apart and the count in two
  // 8-bit registers. The other has channels 0x800 apart, with count and fields in one 32-bit
  // register.
  if (G.gEnN4M == 0) {
    const uint32_t b = uint32_t(channel) * 0x200;
    std::string low, high, f;
    // 0 is written to 0x102C before both count bytes are read, and to 0x102E before the fields are
    // read.
    WrCod16W(b + 0x102C, 0, module);
    RdCod16Hex(b + 0x102C, low, module);
    RdCod16Hex(b + 0x102D, high, module);
    // Only the low byte of each read counts: high 0x12 and low 0x34 give 0x1234.
    count = (ValHex(high) & 0xFF) * 256 + (ValHex(low) & 0xFF);
    WrCod16W(b + 0x102E, 0, module);
    RdCod16Hex(b + 0x102E, f, module);
    fields = ValHex(f);
  } else {
    const uint32_t b = uint32_t(channel) * 0x800;
    WrCod(b + 0x205C, 0, module);
    int32_t value = 0;
    RdCod32(b + 0x2070, value, module);
    // The raw 32-bit word goes to row 15, column 1, whatever row was passed; count is its bits
    // 15-0, and fields is bits 21-16.
    CdAt(15, 1, Hex(uint32_t(value), 8));
    count = value & 0xFFFF;
    fields = (value >> 16) & 0x3F;
  }
  // Scaled by 0.646 in 64-bit arithmetic, truncating: 1000 gives 646, and 65535 gives 42335.
  const int scaled = int(int64_t(count) * 646 / 1000);
  CdAt(row, 15, StrZ(count, 5) + "  " + StrZ(scaled, 5));
  s.NewLine();
  const int low = fields & 7, high = (fields >> 3) & 7;
  // The low three field bits pick the row, from row + 2 to row + 9. Nothing clears the other seven
  // rows, so they keep what was printed there earlier.
  CdAt(row + 2 + low, 15, Hex(uint32_t(low)) + "-" + Hex(uint32_t(high)) + "  ");
}
