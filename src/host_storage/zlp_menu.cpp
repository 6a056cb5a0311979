/*
 * Runs an interactive register window over the host processor's space through the RdQmm and WrQmm
 * accessors. RunMenu drives one ZlpState. Some keys set the base (one of four regions, one of the
 * host FPGA blocks held in G, or a typed address) or the offset; the others read or write at base
 * + offset, once or in loops that run until a key. ZlpHead and ZlpKeyRead keep baseBefore so that
 * a changed base drops the offset. ZlpValues draws the blocks, a marker on the chosen one, the
 * offset and the current address.
 */
#include "host_storage/zlp_menu.h"

#include <array>
#include <initializer_list>
#include <cstdint>
#include <string>

#include "access/host_qmm.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/dump_helpers.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/settings.h"
#include "platform/io.h"

// Current wraps in 32 bits: base 0x60000000 plus offset 0xA0000000 gives 0.
struct ZlpState {
  uint32_t base = 0, offset = 0;
  uint32_t baseBefore = 0;  // the base when the last key came
  uint32_t Current() const { return base + offset; }
};

namespace {

constexpr int kZlpMsgRow = 21;
constexpr int kZlpValueCol = 19;
constexpr int kZlpBlockCol = 6;
constexpr std::array<uint32_t, 4> kRegions = {0x00000000u, 0x20000000u, 0x40000000u, 0x60000000u};
constexpr int kDumpLongs = 16;
constexpr uint32_t kLongLoopFrom = 0x40;
constexpr int kLongLoopReads = 32;

constexpr MenuRow kZlpRows[] = {
    {1, 1, "                                                   Test Q4M ZLP             "},
    {2, 1, "  F             FPGA HBUF base add                 -------------             "},
    {3, 1, "  P             PC DPRAM base add                                       "},
    {4, 1, "  V             CODEC Video base add               B   write byte       "},
    {5, 1, "  A             FPGA CTL data register             C   write byte loop  "},
    {6, 1, "  I             FPGA CTL idx register              D   write byte 0-255 "},
    {8, 1, "                                                   W   write word       "},
    {9, 1, "                                                   X   write word loop  "},
    {10, 1, "                                                   L   write long       "},
    {11, 1, "                                                   M   write long loop  "},
    {13, 1, "                                                   R   read byte        "},
    {14, 1, "                                                   S   read byte loop   "},
    {15, 1, "                                                   Y   read word        "},
    {16, 1, "                                                   Z   read word loop   "},
    {17, 1, "                                                   O   read long        "},
    {18, 1, "  U  User Offset:                                  0   read long loop   "},
    {19, 1, "  E  Current add:                                  G   FPGA Reg Dump    "},
};

// The host FPGA's blocks of rows 2 to 6 (keys F, P, V, A, I).
std::array<uint32_t, 5> ZlpBlocks() {
  const auto ctl = uint32_t(G.gFpgaCtlReg);
  return {uint32_t(G.gFpgaHbufBase), uint32_t(G.gPcDprBase), uint32_t(G.gCodVidBase), ctl, ctl + 1};
}

void ZlpPut(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// The message row blanked with n blanks; the cursor back at its start.
void ZlpBlank(int n, int row = kZlpMsgRow) {
  ZlpPut(row, 1, std::string(size_t(n), ' '));
  plat::Scr().Locate(row, 1);
}

// A new base takes the offset back to 0; the same base again keeps it.
void ZlpHead(ZlpState& st) {
  // A typed offset thus survives only while the base stays the one it was typed for; picking the
  // same block or region again keeps it.
  if (st.base != st.baseBefore) st.offset = 0;
  st.baseBefore = st.base;
}

void ZlpValues(ZlpState& st) {
  const std::array<uint32_t, 5> blocks = ZlpBlocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    ZlpPut(int(i) + 2, kZlpBlockCol, Hex8Dot(int32_t(blocks[i])));
    // Every block equal to the base gets the marker, so two blocks with the same value are both
    // marked, and a base typed with E that matches none marks no row.
    if (blocks[i] == st.base) ZlpPut(int(i) + 2, 1, ">");
  }
  // Offset on row 18 and base + offset on row 19, both as 8 hex digits from column 19.
  ZlpPut(18, kZlpValueCol, Hex(st.offset, 8));
  ZlpPut(19, kZlpValueCol, Hex(st.Current(), 8));
}

void ZlpKeyRead(ZlpState& st) {
  // Records the base as it stands and clears 64 columns of the message row.
  st.baseBefore = st.base;
  ZlpBlank(64);
}

int KeyIndex(std::initializer_list<KeyConst> keys) {
  int i = 0;
  for (const KeyConst& k : keys) {
    // For example, "v" upper-cases to "V", index 2 of F, P, V, A, I, so the base becomes
    // gCodVidBase. A key in none of the list gives 0.
    if (UCase(MenuKeyPressed()) == k) return i;
    ++i;
  }
  return 0;
}

void ZlpRegionBase(ZlpState& st) { st.base = kRegions[size_t(KeyIndex({KeyF1, KeyF2, KeyF3, KeyF4}))]; }

void ZlpBlockBase(ZlpState& st) {
  st.base = ZlpBlocks()[size_t(
      KeyIndex({KeyConst("F"), KeyConst("P"), KeyConst("V"), KeyConst("A"), KeyConst("I")}))];
}

// F5: the first 16 longs of each region.
void ZlpRegionDump() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  // Prints each region's address on its own line, then its 16 longs read with RdQmm32 at start + 4
  // * j.
  for (uint32_t start : kRegions) {
    s.PrintLine(Hex(start, 8));
    for (int j = 0; j < kDumpLongs; ++j) {
      uint32_t v = 0;
      RdQmm32(start + 4 * uint32_t(j), v);
      s.Print(Hex(v, 8) + "  ");
    }
  }
  PressAnyKey();
}

// F6 and F7: the first 16 longs of a region hold their own addresses.
void ZlpDdrFill(uint32_t start) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  // Any answer but "Y" leaves memory untouched.
  if (plat::Input("Write in DDR @0x" + Hex(start, 8) + " - Sure [Y]") != "Y") return;
  s.PrintLine(Hex(start, 8));
  for (int j = 0; j < kDumpLongs; ++j) {
    const uint32_t address = start + 4 * uint32_t(j);
    // For example, start 0x40000000 writes 0x40000000 at 0x40000000 and 0x40000004 at 0x40000004,
    // up to 0x4000003C.
    WrQmm32(address, int32_t(address));
  }
  s.NewLine();
  PressAnyKey();
}

uint32_t ZlpAskHex(const std::string& prompt) {
  plat::Scr().Locate(kZlpMsgRow, 1);
  const std::string answer = Trim(plat::LineInput(prompt));
  // A blank answer gives 0, so E with nothing typed sets base 0.
  return answer.empty() ? 0 : uint32_t(ValHex(answer));
}

void ZlpAskOffset(ZlpState& st) { st.offset = ZlpAskHex("  Select offset (hexa):"); }
void ZlpAskAddress(ZlpState& st) { st.base = ZlpAskHex("  Select Address (hexa):"); }

// R, Y, O: one read, shown until a key.
void ZlpReadOnce(ZlpState& st) {
  const std::string key = UCase(MenuKeyPressed());
  const uint32_t at = st.Current();
  ZlpBlank(70);
  std::string text;
  // R reads a byte, Y a word, and the row's other key, O, a long.
  if (key == "R") {
    text = "  Read byte: " + Hex(uint32_t(RdQmm8(at)), 2);
  } else if (key == "Y") {
    int v = 0;
    RdQmm16(at, v);
    text = "  Read word: " + Hex(uint32_t(v), 4);
  } else {
    uint32_t v = 0;
    RdQmm32(at, v);
    text = "  Read long: " + Hex(v, 8);
  }
  plat::Scr().Locate(kZlpMsgRow, 1);
  plat::Scr().Print(text);
  WaitKey();
}

void ZlpReadByteLoop(ZlpState& st) {
  ZlpBlank(70);
  plat::KeyCheck key;
  // Keeps overwriting columns 1 and 2 of row 21 with the latest byte until KeyCheck reports a key.
  do ZlpPut(kZlpMsgRow, 1, Hex(uint32_t(RdQmm8(st.Current())), 2));
  while (!key.Hit());
}

void ZlpReadWordLoop(ZlpState& st) {
  ZlpBlank(70);
  plat::Scr().Print("  Read Word loop:");
  int v = 0;
  // RdQmm16Loop runs the loop itself and decides when it ends.
  RdQmm16Loop(st.Current(), v);
}

// 0: 32 longs at every byte address from current + 0x40, again and again; nothing shown.
void ZlpReadLongLoop(ZlpState& st) {
  ZlpBlank(70);
  plat::Scr().Print("  Read long loop:");
  do {
    for (int i = 0; i < kLongLoopReads; ++i) {
      uint32_t v = 0;
      // i steps by 1, so with current 0x1000 the reads go to 0x1040 through 0x105F. The values are
      // dropped, and Inkey consumes the key that stops the loop.
      RdQmm32(st.Current() + kLongLoopFrom + uint32_t(i), v);
    }
  } while (plat::Inkey().empty());
}

int32_t ZlpAskValue(const char* prompt) {
  plat::Scr().Locate(kZlpMsgRow, 1);
  return InputNum(prompt);
}

void ZlpWriteByte(ZlpState& st) {
  const int32_t v = ZlpAskValue("  WrB");
  // Only the byte write clears the prompt; the word and long writes leave it on the row.
  ZlpBlank(64);
  WrQmm8(st.Current(), v);
}

void ZlpWriteWord(ZlpState& st) { WrQmm16(st.Current(), ZlpAskValue("  WrW")); }
void ZlpWriteLong(ZlpState& st) { WrQmm32(st.Current(), ZlpAskValue("  WrL")); }

// The value of a write loop, and its line at row 21.
int32_t ZlpLoopValue(const char* prompt, const char* line) {
  const int32_t v = ZlpAskValue(prompt);
  // Clears row 22 as well as row 21 before the loop's line is printed.
  ZlpBlank(64, kZlpMsgRow + 1);
  ZlpBlank(64);
  plat::Scr().Print(line);
  return v;
}

void ZlpWriteByteLoop(ZlpState& st) {
  WrQmm8Loop(st.Current(), ZlpLoopValue("  WrB Lp", "  Byte WR LOOP ----->  "));
  ZlpBlank(64);
}

void ZlpWriteWordLoop(ZlpState& st) {
  WrQmm16Loop(st.Current(), ZlpLoopValue("  WrW Lp", "  Word WR LOOP ----->  "));
}

// M: the typed value takes no part; the longs 0 to 255 go to the address in turn.
void ZlpWriteLongLoop(ZlpState& st) {
  ZlpLoopValue("  WrL Lp", "  Long WR LOOP ----->  ");
  do {
    // A key is checked only between passes of 256 writes.
    for (int32_t v = 0; v < 256; ++v) WrQmm32(st.Current(), v);
  } while (plat::Inkey().empty());
}

void ZlpWriteCountLoop(ZlpState& st) {
  ZlpPut(kZlpMsgRow, 1, "  Write Byte 0-255 LOOP ----->  ");
  do {
    // No value is asked: every pass writes the bytes 0 to 255 to the same address.
    for (int32_t v = 0; v < 256; ++v) WrQmm8(st.Current(), v);
  } while (plat::Inkey().empty());
  ZlpBlank(64);
}

// The keys are compared upper-cased: each letter in both cases.
constexpr MenuKey<ZlpState> kZlpKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4}, MENU_CALL(ZlpRegionBase, st)},
    {{KeyF5}, MENU_CALL(ZlpRegionDump)},
    {{KeyF6}, MENU_CALL(ZlpDdrFill, kRegions[2])},
    {{KeyF7}, MENU_CALL(ZlpDdrFill, kRegions[3])},
    {{"f", "F", "p", "P", "v", "V", "a", "A", "i", "I"}, MENU_CALL(ZlpBlockBase, st)},
    {{"u", "U"}, MENU_CALL(ZlpAskOffset, st)},
    {{"e", "E"}, MENU_CALL(ZlpAskAddress, st)},
    {{"r", "R", "y", "Y", "o", "O"}, MENU_CALL(ZlpReadOnce, st)},
    {{"s", "S"}, MENU_CALL(ZlpReadByteLoop, st)},
    {{"z", "Z"}, MENU_CALL(ZlpReadWordLoop, st)},
    {{"0"}, MENU_CALL(ZlpReadLongLoop, st)},
    {{"b", "B"}, MENU_CALL(ZlpWriteByte, st)},
    {{"c", "C"}, MENU_CALL(ZlpWriteByteLoop, st)},
    {{"w", "W"}, MENU_CALL(ZlpWriteWord, st)},
    {{"x", "X"}, MENU_CALL(ZlpWriteWordLoop, st)},
    {{"l", "L"}, MENU_CALL(ZlpWriteLong, st)},
    {{"m", "M"}, MENU_CALL(ZlpWriteLongLoop, st)},
    {{"d", "D"}, MENU_CALL(ZlpWriteCountLoop, st)},
    {{"q", "Q"}, MENU_QUIT},
};

// G and every other key only draw the screen again.
constexpr Menu<ZlpState> kZlpMenu{.rows = kZlpRows,
                                  .keys = kZlpKeys,
                                  .head = ZlpHead,
                                  .tail = ZlpValues,
                                  .cursorRow = kZlpMsgRow,
                                  .afterKey = ZlpKeyRead};

}  // namespace

void TestZlp() {
  ZlpState st;
  // Starts on the control register block, so row 5 (key A) carries the marker first. Equal base
  // and baseBefore mean the first head leaves the offset alone.
  st.base = st.baseBefore = uint32_t(G.gFpgaCtlReg);
  RunMenu(kZlpMenu, st);
}

// The key table, handed out for tests.
std::span<const MenuKey<ZlpState>> TestZlpKeys() { return kZlpKeys; }
