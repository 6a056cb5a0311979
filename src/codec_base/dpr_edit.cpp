// The two mailbox memory editors: one editor, the host side (mailbox pages) and the
// module side (module registers) as data.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/dpr_tools.h"
#include "codec_base/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// The view covers 16 rows of 16 bytes, and the byte buffer holds exactly one view.
constexpr int kViewBytes = 0x100;
constexpr int kBigStep = 0x400;
// "CEnd" jumps here, first limited to the size and then by the per-key limits. For example, size
// 0x2000 gives 0x2000 and then 0x1F00.
constexpr int kFarOffset = 100000;
// Byte i is drawn at row 3 + i / 16 and column 7 + 3 * (i % 16).
constexpr int kGridRow = 3, kGridCol = 7, kRightCol = 60;
constexpr int kTitleLen = 19;
constexpr int kCheckPauseMs = 500;
constexpr int kInterrupt = 0x2C;  // the mailbox register that interrupts the module
// A key's index here also gives its bit in the bit modes.
constexpr char kHexKeys[] = "0123456789ABCDEF";
constexpr const char* kModeNames[] = {"Hexa input", "Set bit", "Reset bit", "Toggle bit", "Inc/Dec Step"};
// The same order as DprMode, so a key's index is its mode.
constexpr char kModeKeys[] = "HSRTP";
enum DprMode { kModeHex, kModeSet, kModeReset, kModeToggle, kModeStep };

// What differs between the two sides.
struct DprSide {
  bool host;
  const char* header;
  const char* editHelp;
  int cursorCol;          // where the cursor's number stands on row 1
  const char* cursorTag;  // and what stands before it
};
constexpr DprSide kHostSide{true, "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F      ",
                            "Edit:   <0..7,8..F>  <+><-> <I>                    <Pu><Pd>", 1, ""};
constexpr DprSide kModuleSide{false, "     00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F      ",
                              "Edit:   <0..7,8..F>  <+><-> <I>                    <Pu><Pd> <F9>", 70, "Crs:"};

// One visit of an editor. Offsets and sizes in 64 bits: a size typed at F9 may reach the
// top of the 32-bit range.
struct DprEditor {
  // The offset and module stay tied to the caller's variables.
  DprEditor(const DprSide& s, std::string t, int& off, int& mod, int64_t sz)
      : side(s), title(std::move(t)), offset(off), module(mod), size(sz) {}
  const DprSide& side;
  std::string title;
  int& offset;  // the view: the caller's variable
  // EdRun overwrites it every turn, from DprHostModule() on the host side or G.nMod on the module
  // side.
  int& module;
  // Starts at the side's fixed size; on the module side, F9 may change it.
  int64_t size;
  // An absolute offset, not a position inside the view.
  int64_t cursor = 0;
  int mode = kModeHex;
  int step = 1;
  // The first hex digit, kept until the second arrives.
  std::string pending;
  // A write is only recorded by EdWrite; EdRun carries it out at the start of the next turn,
  // before anything is drawn.
  bool writePending = false;
  uint8_t writeValue = 0;
  bool redraw = true;
  int64_t bufAt = -1;  // the offset of the bytes held, -1 none
  std::array<uint8_t, kViewBytes> buf{};
  // The page at entry, set back when the host side leaves.
  int savedPage = 0;
  // Toggled by "M" between the full and small random test sizes.
  int rndSize = kDprRndBytes;
};

void EdAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// Only the low 16 bits are shown. For example, offset 0x12345 shows as 2345.
std::string Hex4(int64_t v) { return Hex(uint32_t(v) & 0xFFFF, 4); }

uint32_t ModuleReg(int64_t b) { return uint32_t(G.gTq27nDprBase) + uint32_t(b); }

// On the host side, the cursor is split into a page and a place in it: the page is cursor /
// kDprPageBytes and the slot address takes the remainder. The module side writes the byte to its
// register directly.
void EdWriteByte(DprEditor& e) {
  if (e.side.host) {
    VSetPage(int(e.cursor / kDprPageBytes));
    VSetAddInc(VMbxSlotAddr(e.module) + int(e.cursor % kDprPageBytes));
    PortWr8(G.gSelModPort, e.writeValue);
  } else {
    VWr8(ModuleReg(e.cursor), e.writeValue);
  }
  // Patches the held bytes so the new value shows without a reload. This happens only while the
  // held view is the current one and the cursor is inside it.
  if (e.bufAt == e.offset && e.cursor >= e.offset && e.cursor < e.offset + kViewBytes)
    e.buf[size_t(e.cursor - e.offset)] = e.writeValue;
  e.writePending = false;
}

// The host side reads the view page by page, with a single VSetAddInc per page and then byte
// reads. The module side reads 64 words and spreads each low byte first; for example, 0x44332211
// becomes 11 22 33 44.
void EdLoadView(DprEditor& e) {
  if (e.side.host) {
    for (int p = 0; p < kViewBytes / kDprPageBytes; ++p) {
      VSetPage(e.offset / kDprPageBytes + p);
      VSetAddInc(VMbxSlotAddr(e.module));
      for (int j = 0; j < kDprPageBytes; ++j) e.buf[size_t(p * kDprPageBytes + j)] = PortRd8(G.gSelModPort);
    }
  } else {
    for (int w = 0; w < kViewBytes / 4; ++w) {
      const uint32_t word = VRd32(int32_t(ModuleReg(int64_t(e.offset) + 4 * w)));
      for (int k = 0; k < 4; ++k) e.buf[size_t(4 * w + k)] = uint8_t(word >> (8 * k));
    }
  }
  e.bufAt = e.offset;
}

void EdDrawFrame(const DprEditor& e) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  EdAt(1, 1, e.side.header);
  // The row labels start at the view's offset and go up by 16.
  for (int i = 0; i < 16; ++i) EdAt(kGridRow + i, 1, Hex4(int64_t(e.offset) + 16 * i));
  EdAt(20, 1, "Cursor: <Lf><Rg><Up><Dn> <Home><End>   Buf Offset: <CPu><CPd><CHome>");
  EdAt(21, 1, e.side.editHelp);
  s.SetFg(12);
  EdAt(1, kRightCol, e.title.substr(0, kTitleLen));
  s.SetFg(7);
  EdAt(3, kRightCol, kModeNames[e.mode]);
  EdAt(4, kRightCol, "Inc Step: " + StrS(e.step));
  EdAt(6, kRightCol, "<H> Mode Hexa Input");
  EdAt(7, kRightCol, "<S> Mode Set Bit");
  EdAt(8, kRightCol, "<R> Mode Reset Bit");
  EdAt(9, kRightCol, "<T> Mode Toggle Bit");
  EdAt(10, kRightCol, "<P> Mode Inc Step");
  EdAt(12, kRightCol, "<Z> Fill 0");
  EdAt(13, kRightCol, "<N> Fill N");
  EdAt(14, kRightCol, "<X> Fill RND");
  EdAt(15, kRightCol, "<K> Chk RND");
  // The host side offers the interrupt here; the module side shows its random test size instead.
  EdAt(16, kRightCol, e.side.host ? "<I> Gen INT" : std::string("<M> RND TstSz ") + (e.rndSize == kDprRndBytes ? "8064" : "512 "));
  EdAt(18, kRightCol, "<F1-F8> Module " + Hex(uint32_t(e.module + 1)));
}

void EdDrawBytes(const DprEditor& e) {
  plat::Screen& s = plat::Scr();
  for (int i = 0; i < kViewBytes; ++i) {
    const bool atCursor = e.offset + i == e.cursor;
    s.SetFg(atCursor ? 14 : 7);
    EdAt(kGridRow + i / 16, kGridCol + 3 * (i % 16),
         atCursor && !e.pending.empty() ? e.pending + "." : HexByte(e.buf[size_t(i)]));
  }
  s.SetFg(7);
}

void EdWrite(DprEditor& e, int value) {
  e.writeValue = uint8_t(value);
  e.writePending = true;
}

uint8_t EdUnderCursor(const DprEditor& e) {
  // Returns 0 while the held bytes belong to another offset.
  return e.bufAt == e.offset ? e.buf[size_t(e.cursor - e.offset)] : uint8_t(0);
}

void EdEditDigit(DprEditor& e, char key) {
  // The digit's index plus 1, capped at 8. For example, "3" gives k = 4 and mask 0x08, while any
  // of "8" to "F" gives mask 0x80. In step mode, "3" sets the step to 8.
  const int k = std::min(int(std::string_view(kHexKeys).find(key)) + 1, 8);
  const int mask = 1 << (k - 1);
  const uint8_t byte = EdUnderCursor(e);
  switch (e.mode) {
    case kModeHex:
      if (e.pending.empty()) {
        e.pending = std::string(1, key);
        return;
      }
      // The second digit completes the byte. For example, "4" then "2" writes 0x42.
      EdWrite(e, HexDigit(e.pending[0]) * 16 + HexDigit(key));
      e.pending.clear();
      return;
    case kModeSet: EdWrite(e, byte | mask); return;
    case kModeReset: EdWrite(e, byte & ~mask); return;
    case kModeToggle: EdWrite(e, byte ^ mask); return;
    default:
      e.step = mask;
      e.redraw = true;
      return;
  }
}

void EdFill(DprEditor& e, int kind) {
  if (e.side.host) DprFill_Qmm(kind, e.module);
  else DprFill_Tq27n(kind == kDprRandom && e.rndSize != kDprRndBytes ? kDprRandomSmall : kind, e.module);
  // Drops the held bytes so the next turn rereads the filled memory.
  e.bufAt = -1;
  e.redraw = true;
}

void EdReport(int errors) {
  plat::Screen& s = plat::Scr();
  // A failure waits for a key, while success shows for 500 ms and returns.
  if (errors != 0) {
    s.PrintLine("Test Fail - Ner:" + StrS(errors));
    PressAnyKey();
  } else {
    s.PrintLine("Test OK");
    plat::SleepFixed(kCheckPauseMs);
  }
}

void EdCheckRandom(DprEditor& e) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Check Dpr Rnd pattern");
  int errors = 0;
  if (e.side.host) DprChkRnd_Qmm(e.module, errors);
  else DprChk_Tq27n(e.rndSize == kDprRndBytes ? kDprRandom : kDprRandomSmall, e.module, errors);
  s.NewLine();
  EdReport(errors);
  e.bufAt = -1;
  e.redraw = true;
}

// "I" on the host side: a write of 0 and then 1 to the mailbox's interrupt register.
void EdInterrupt() {
  VSetAdd(kInterrupt);
  PortWr8(G.gSelModPort, 0);
  PortWr8(G.gSelModPort, 1);
}

void EdTypeByte(DprEditor& e) {
  plat::Scr().Locate(23, 1);
  const std::string answer = plat::Input("New Data (decimal, &H hexadecimal or &B binary):");
  // DprTypedNumber reads the answer, and only its low byte is written.
  if (!Trim(answer).empty()) EdWrite(e, DprTypedNumber(answer) & 0xFF);
  e.redraw = true;
}

void EdNewSize(DprEditor& e) {
  plat::Screen& s = plat::Scr();
  s.Locate(24, 1);
  s.Print("Dpr Size=" + StrS(int32_t(e.size)));
  int32_t value = int32_t(e.size);
  int empty = 0;
  // Marks an answer left empty, which keeps the old size.
  InputHex(" - New Value", value, empty);
  // A memory smaller than the view would leave cells of the view without a byte.
  if (empty == 0 && (value < kViewBytes))
    ErrMsg("DprEdit_Tq27n - Dpr Size below 0x100 refused: 0x" + Hex(uint32_t(value)));
  else if (empty == 0)
    e.size = value;
  e.redraw = true;
}

// "*": fill and check of the small random range until a key.
void EdRandomLoop(DprEditor& e) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  int passes = 0;
  do {
    ++passes;
    int errors = 0;
    // Each pass fills and then checks, printing the pass count and its error count; a failure
    // waits for a key before the next pass.
    DprFill_Tq27n(kDprRandomSmall, e.module);
    DprChk_Tq27n(kDprRandomSmall, e.module, errors);
    s.PrintLine(StrS(passes) + " " + StrS(errors));
    if (errors != 0) {
      s.PrintLine("Test Fail - Ner:" + StrS(errors));
      PressAnyKey();
    }
  } while (plat::Inkey().empty());
  e.bufAt = -1;
  e.redraw = true;
}

// Accepts only the two-character codes from F1 to F8. The module comes from the second character's
// distance from F1's; for example, F3 gives 2.
bool EdModuleKey(const plat::KeyCode& k) { return k.size() == 2 && k >= KeyF1.View() && k <= KeyF8.View(); }

// One key; false when it leaves.
bool EdTakeKey(DprEditor& e, const plat::KeyCode& k) {
  // The view ends at the memory size when less than a full view is left.
  const int64_t viewEnd = std::min(e.size, int64_t(e.offset) + kViewBytes);
  bool digit = false;
  if (k == " ") {
    e.bufAt = -1;
  } else if (k == KeyHome) {
    // Home and End go to the start and end of the cursor's row. For example, 0x125 gives 0x120 or
    // 0x12F.
    e.cursor = std::min(e.cursor & ~int64_t(0xF), viewEnd - 1);
  } else if (k == KeyEnd) {
    e.cursor = std::min(e.cursor | 0xF, viewEnd - 1);
  } else if (k == KeyRight) {
    // Moving right or left wraps around within the view.
    if (++e.cursor >= viewEnd) e.cursor = e.offset;
  } else if (k == KeyLeft) {
    if (--e.cursor < e.offset) e.cursor = viewEnd - 1;
  } else if (k == KeyDown) {
    // Up and Down move only when the cursor stays inside the view.
    if (e.cursor + 16 < viewEnd) e.cursor += 16;
  } else if (k == KeyUp) {
    if (e.cursor - 16 >= e.offset) e.cursor -= 16;
  } else if (k == KeyPgDn || k == KeyPgUp || k == KeyCtrlPgDnU || k == KeyCtrlPgUp) {
    const int64_t by = k == KeyPgDn ? kViewBytes : k == KeyPgUp ? -kViewBytes : k == KeyCtrlPgDnU ? kBigStep : -kBigStep;
    // The offset is clamped between 0 and the size here, and further limited after the key.
    e.offset = int(std::clamp(int64_t(e.offset) + by, int64_t(0), e.size));
    e.redraw = true;
  } else if (k == KeyCtrlHomeU || k == KeyCtrlEndU) {
    e.offset = k == KeyCtrlHomeU ? 0 : int(std::min(int64_t(kFarOffset), e.size));
    e.redraw = true;
  } else if (k.size() == 1 && std::string_view(kModeKeys).find(k[0]) != std::string_view::npos) {
    e.mode = int(std::string_view(kModeKeys).find(k[0]));
    e.redraw = true;
  } else if (k.size() == 1 && std::string_view(kHexKeys).find(k[0]) != std::string_view::npos) {
    digit = true;
    EdEditDigit(e, k[0]);
  } else if (k == "+") {
    // "+" stops at 0xFF and "-" at 0 instead of wrapping.
    EdWrite(e, std::min(EdUnderCursor(e) + e.step, 0xFF));
  } else if (k == "-") {
    EdWrite(e, std::max(EdUnderCursor(e) - e.step, 0));
  } else if (EdModuleKey(k)) {
    VSelMod(uint8_t(k[1]) - uint8_t(KeyF1.View()[1]));
    e.bufAt = -1;
    e.redraw = true;
  } else if (k == "Z" || k == "N" || k == "X") {
    EdFill(e, k == "Z" ? kDprZero : k == "N" ? kDprAddress : kDprRandom);
  } else if (k == "K") {
    EdCheckRandom(e);
  } else if (k == "I") {
    // "I" interrupts the module on the host side; on the module side it asks for a byte.
    if (e.side.host) EdInterrupt();
    else EdTypeByte(e);
  } else if (!e.side.host && k == "M") {
    e.rndSize = e.rndSize == kDprRndBytes ? kDprRndSmallBytes : kDprRndBytes;
    e.bufAt = -1;
    e.redraw = true;
  } else if (!e.side.host && k == KeyF9) {
    EdNewSize(e);
  } else if (!e.side.host && (k == KeyCtrlF1 || k == KeyCtrlF2 || k == KeyCtrlF3)) {
    DprTopPattern_Tq27n(k == KeyCtrlF1 ? 1 : k == KeyCtrlF2 ? 2 : 3);
  } else if (!e.side.host && k == "*") {
    EdRandomLoop(e);
  } else if (k == "Q" || k == KeyEsc) {
    // The host side sets the saved page back before leaving.
    if (e.side.host) VSetPage(e.savedPage);
    return false;
  }
  // The limits after every key.
  e.offset = int(std::max(std::min(int64_t(e.offset), e.size - kViewBytes), int64_t(0)));
  // Any key other than a hex digit drops a half-typed byte.
  if (!digit) e.pending.clear();
  // The cursor is pulled into the view, and then below the size.
  e.cursor = std::clamp(e.cursor, int64_t(e.offset), int64_t(e.offset) + kViewBytes - 1);
  e.cursor = std::min(e.cursor, e.size - 1);
  return true;
}

void EdRun(DprEditor& e) {
  // The caller's offset restarts at 0 on each visit and holds the last view when the editor
  // returns.
  e.offset = 0;
  e.savedPage = G.gNmmPageCache;
  plat::Screen& s = plat::Scr();
  for (;;) {
    e.module = e.side.host ? DprHostModule() : G.nMod;
    // Writing before drawing lets the new byte show on this turn.
    if (e.writePending) EdWriteByte(e);
    if (e.redraw) {
      EdDrawFrame(e);
      e.redraw = false;
    }
    s.SetFg(7);
    EdAt(1, e.side.cursorCol, e.side.cursorTag + StrZ(int32_t(e.cursor), 4));
    // The view is reread only when its offset changed or the held bytes were dropped.
    if (e.bufAt != e.offset) EdLoadView(e);
    EdDrawBytes(e);
    // The key is upper-cased, so letters work in either case.
    if (!EdTakeKey(e, UCase(WaitKey()))) return;
  }
}

}  // namespace

void DprEdit_Qmm(const std::string& title, int& offset, int& module) {
  // The host side, sized kDprHostSize.
  DprEditor e{kHostSide, title, offset, module, kDprHostSize};
  EdRun(e);
}

void DprEdit_Tq27n(int& offset, int& module) {
  // The module side, sized kDprModuleSize until F9 changes it.
  DprEditor e{kModuleSide, "TQ27N", offset, module, kDprModuleSize};
  EdRun(e);
}
