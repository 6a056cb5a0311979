/*
 * Runs the UDP basic-access menu and a non-aligned access test. A key table maps each key to a
 * handler that works on one UdpAccessState: the typed address is added to the current offset, the
 * loop flag repeats an access until a key is pressed, and a read's text becomes the result shown
 * after the title when the menu redraws. The test fills a 32-byte area with random bytes. It then
 * writes random 8-byte patterns at offsets 8 to 16 with 8-, 16-, 32- and 64-bit writes and, after
 * each, reads the area back in nine width and offset combinations, comparing hex text with the
 * highest byte first.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "access/udp_access.h"
#include "access/udp_blocks.h"
#include "access/udp_menus.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

// Offset in use when the menu opens; kPresets holds what keys 0 to 7 load.
constexpr uint32_t kStartOffset = 0xFF200000u;
constexpr std::array<uint32_t, 8> kPresets{0xFF200000u, 0xFF220000u, 0xFF230000u, 0xFF230040u,
                                           0xFF230100u, 0xFF230240u, 0xFF238000u, 0xFF004000u};
// Distance that one + or - key moves the offset.
constexpr uint32_t kOffsetStep = 0x100;
// The most registers one dump shows.
constexpr int kMaxDump = 16;
// Size of the zero buffer; only its first kWrBufSent bytes are passed to UWrBuf.
constexpr int kWrBufBytes = 2048;
constexpr int kWrBufSent = 256;

// Bytes in the test area and in one written pattern.
constexpr int kArea = 32;
constexpr int kPattern = 8;

// 64-bit value as 16 hexadecimal digits.
std::string Hex64(uint64_t v) { return Hex(uint32_t(v >> 32), 8) + Hex(uint32_t(v), 8); }

// ShowAccessValues prints into the gaps after the title, the loop row and the offset row.
constexpr MenuRow kBasicAccessRows[] = {
    {0, 1, "Basic Accesses Menu  "},
    {0, 1, "-------------------"},
    {0, 1, ""},
    {0, 1, " <L> Enable Loop....:"},
    {0, 1, " <V> Version"},
    {0, 1, ""},
    {0, 1, " <C> Read 8      <A> Read 16     <R> Read 32     <X> Read 64     <H> RdBuf64"},
    {0, 1, " <D> Write 8     <B> Write 16    <W> Write 32    <Y> Write 64    <G> WrBuf64"},
    {0, 1, ""},
    {0, 1, " <M> Dump ARM DDR    <U> Dump Fpga DDR   <V> Dump N4m Dpr    <P> Dump PC Dpr"},
    {0, 1, ""},
    {0, 1, " <E> 32 bits Register Dump from Offset"},
    {0, 1, " <K> Chk Rd/Wr 8/16/32/64 non aligned (32-byte area)"},
    {0, 1, ""},
    {0, 1, " <O> Change Offset:                      <+> <->"},
    {0, 1, ""},
    {0, 1, " <0>Fpga BasAdd      <1>Q4M PC Dpr       <2>Q4M Cbi Wr Nmm   <3>Q4M Cbi R/W V1A"},
    {0, 1, " <4>Q4M Cbi Audio    <5>Q4M Cbi R/W V2C  <6>Q4M Cbi CDL      <7>N4M Qmm Dpr"},
    {25, 1, "Q, q or Esc to Quit"},
};

// Clears the screen, shows the title and runs the access once, or with the loop flag
// until a key is pressed (the key is taken).
template <class Access>
void RunLoop(const char* title, int loop, Access access) {
  // The do-while makes one pass when loop is 0. In loop mode the pending key is read afterwards so
  // that it does not reach the menu.
  plat::Scr().Cls();
  plat::Scr().PrintLine(title);
  do {
    access();
  } while (loop != 0 && !plat::KeyPending());
  if (loop != 0) plat::Inkey();
}

// The area's reference text: the byte at offset 31 first.
std::string RefText(const std::array<uint8_t, kArea>& area) {
  std::string t;
  // Byte 31 comes first so the text reads as one number, the same order URdWidthLine produces.
  for (int i = kArea - 1; i >= 0; --i) t += Hex(area[size_t(i)], 2);
  return t;
}

uint8_t RndByte() { return uint8_t(plat::Rnd() * 256); }

// The pattern's bytes written at address with accesses of the width code, low byte at
// the lowest address.
void WritePattern(uint32_t address, int width, const std::array<uint8_t, kPattern>& p) {
  // Width code w makes 8 >> w accesses of 1 << w bytes each.
  const int size = 1 << width;
  for (int k = 0; k < kPattern; k += size) {
    uint64_t v = 0;
    // Builds each value from its highest pattern byte down, so p[k] is the low byte: at width 1
    // with p[0] 0x11 and p[1] 0x22, the first write is 0x2211.
    for (int b = size - 1; b >= 0; --b) v = v << 8 | p[size_t(k + b)];
    const uint32_t a = address + uint32_t(k);
    switch (width) {
      case 0: UWr8(a, int32_t(v)); break;
      case 1: UWr16(a, int32_t(v)); break;
      case 2: UWr32(a, int32_t(v)); break;
      default: UWr64(a, int64_t(v)); break;
    }
  }
}

}  // namespace

void URdWidthLine(uint32_t address, int width, int count, std::string& text) {
  text.clear();
  // Only bits 1-0 of width count, so width 5 reads as width 1.
  const int size = 1 << (width & 3);
  for (int k = 0; k < count; ++k) {
    const uint32_t a = address + uint32_t(k * size);
    std::string digits;
    switch (width & 3) {
      case 0: digits = Hex(uint32_t(URd8(a)) & 0xFF, 2); break;
      case 1: digits = Hex(uint32_t(URd16(a)) & 0xFFFF, 4); break;
      case 2: digits = Hex(uint32_t(URd32(a)), 8); break;
      default: digits = Hex64(uint64_t(URd64(a))); break;
    }
    // Each element goes in front of the text, so the highest address comes first: 16-bit reads of
    // 0x2211 at a and 0x4433 at a + 2 make "44332211".
    text = digits + text;
  }
}

void UChkNonAlignedShow(uint32_t address, const std::string& reference, int& errors, int show) {
  struct Way {
    int width, offset, count;
  };
  // Each way is a width code, a start offset and an element count. Every way stays inside the 32
  // bytes; for example {1, 1, 15} covers bytes 1 to 30.
  static constexpr Way kWays[] = {{3, 0, 4}, {3, 4, 3}, {2, 0, 8},  {2, 1, 7}, {2, 2, 7},
                                  {2, 3, 7}, {1, 0, 16}, {1, 1, 15}, {0, 0, 32}};
  plat::Screen& s = plat::Scr();
  if (show != 0) {
    s.PrintLine("      1F  1D  1B  19  17  15  13  11  0F  0D  0B  09  07  05  03  01  ");
    s.PrintLine("        1E  1C  1A  18  16  14  12  10  0E  0C  0A  08  06  04  02  00");
    s.PrintLine("Ref:  " + reference);
  }
  for (const Way& w : kWays) {
    const int n = w.count << w.width;  // bytes read
    std::string text;
    URdWidthLine(address + uint32_t(w.offset), w.width, w.count, text);
    // Byte i of the reference sits at character 2 × (31 − i). For {2, 1, 7}, 28 bytes are read,
    // bytes 1 to 28, so the comparison begins at character 6.
    const size_t from = size_t(2 * (kArea - n - w.offset));
    // The size test keeps substr from throwing when from lies past the reference's end; such a way
    // counts as an error.
    const bool ok = from <= reference.size() && text == reference.substr(from, size_t(2 * n));
    if (!ok) ++errors;
    // The leading and trailing spaces put each read under its bytes in the two heading rows.
    if (show != 0)
      s.PrintLine("Read: " + std::string(from, ' ') + text + std::string(size_t(2 * w.offset), ' ') +
                  (ok ? " OK" : " Err"));
  }
  if (show != 0) PressAnyKey();
}

void UChkNonAligned(uint32_t address) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  s.PrintLine("Test Memory access 8/16/32/64 non aligned (32-byte area)");
  s.PrintLine("---------------------------------------------------------");
  s.NewLine();
  // Seeds the generator from the timer so that each run writes different bytes.
  plat::Randomize(int64_t(plat::Timer()));
  std::array<uint8_t, kArea> area{};
  for (int i = 0; i < kArea; ++i) {
    area[size_t(i)] = RndByte();
    // Pass 0 writes the area one byte at a time, so the reference holds what every later check
    // expects.
    UWr8(address + uint32_t(i), area[size_t(i)]);
  }
  int errors = 0;
  // Checked without display; an error here only stops for a key before the pattern passes begin.
  UChkNonAlignedShow(address, RefText(area), errors, 0);
  if (errors != 0) {
    s.PrintLine("Pass 0 - Error");
    PressAnyKey();
  }
  int failures = 0;
  for (int mode = 0; mode <= 3; ++mode) {
    // 64-bit writes go only at offsets 8 and 12, the other widths at every offset from 8 to 16.
    // The last pattern ends at byte 23, inside the area.
    const int step = mode == 3 ? 4 : 1;
    const int last = mode == 3 ? 12 : 16;
    for (int o = 8; o <= last; o += step) {
      s.Print(StrS(mode));
      s.NextZone();
      s.PrintLine(StrS(o));
      std::array<uint8_t, kPattern> p{};
      std::string pattern;
      for (uint8_t& b : p) b = RndByte();
      for (int k = kPattern - 1; k >= 0; --k) pattern += Hex(p[size_t(k)], 2);
      WritePattern(address + uint32_t(o), mode, p);
      // The reference copy takes the pattern so that the next checks expect it.
      std::copy(p.begin(), p.end(), area.begin() + o);
      // Errors are counted per pattern. A failing pattern is checked again with its reads on
      // screen and adds one to failures.
      errors = 0;
      UChkNonAlignedShow(address, RefText(area), errors, 0);
      if (errors != 0) {
        s.Cls();
        s.PrintLine("Mode:" + StrS(mode) + " Ofs:" + StrS(o) + " Wrpat:" + pattern);
        s.NewLine();
        errors = 0;
        UChkNonAlignedShow(address, RefText(area), errors, 1);
        ++failures;
      }
    }
  }
  if (failures != 0) {
    // Colour 12 marks the failure, 10 the success; 7 is restored after either.
    s.SetFg(12);
    s.PrintLine("Access Failed");
    s.SetFg(7);
    PressAnyKey();
  } else {
    s.SetFg(10);
    s.PrintLine("All access Ok");
    s.SetFg(7);
    // Waits up to 1500 ms or until a key; a pressed key is taken so that the menu does not see it.
    plat::SleepKey(1500);
    if (plat::KeyPending()) plat::Inkey();
  }
}

// What the access menu keeps between keys: the offset, the last typed address and data,
// the loop flag, and the result shown in the title.
struct UdpAccessState {
  uint32_t offset = kStartOffset;
  // The address as typed, before the offset is added.
  int32_t typed = 0;
  // Data of the 8- to 32-bit writes; data64 serves the 64-bit write.
  int32_t data = 0;
  int64_t data64 = 0;
  int loop = 0;
  // Text of the last read, shown after the title.
  std::string result;
};

namespace {

// The typed address added to the offset; false when the entry was empty.
bool AskAddress(UdpAccessState& m, uint32_t& a) {
  int empty = 0;
  InputHex("Address : ", m.typed, empty);
  // The sum wraps at 32 bits: offset 0xFF200000 plus typed 0x10 gives 0xFF200010. The address is
  // formed even after an empty entry, but the false result stops the caller.
  a = m.offset + uint32_t(m.typed);
  return empty == 0;
}

bool AskData(UdpAccessState& m) {
  int empty = 0;
  InputHex("Data    : ", m.data, empty);
  return empty == 0;
}

// The columns place each value just after its row's label: the title, "Enable Loop....:" and
// "Change Offset:".
void ShowAccessValues(const UdpAccessState& m) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, 22);
  s.Print(m.result);
  s.Locate(4, 22);
  s.Print(Hex(uint32_t(m.loop)));
  s.Locate(15, 21);
  s.Print(Hex(m.offset, 8));
}

void ShowAccessVersion() {
  plat::Screen& s = plat::Scr();
  s.Cls();
  std::string version;
  UGetVersion(version, 0);
  s.PrintLine(version);
  PressAnyKey();
}

void ToggleLoop(UdpAccessState& m) { m.loop ^= 1; }

void Read8(UdpAccessState& m) {
  uint32_t a = 0;
  // The lambda takes a and m by reference, so each pass reads again and overwrites the result.
  if (AskAddress(m, a)) RunLoop("Loop Read Byte", m.loop, [&] { m.result = "Rd8: " + Hex(uint32_t(URd8(a)) & 0xFF, 2); });
}

void Read16(UdpAccessState& m) {
  uint32_t a = 0;
  if (AskAddress(m, a))
    RunLoop("Loop Read Word", m.loop, [&] { m.result = "Rd16: " + Hex(uint32_t(URd16(a)) & 0xFFFF, 4); });
}

void Read32(UdpAccessState& m) {
  uint32_t a = 0;
  if (AskAddress(m, a)) RunLoop("Loop Read DWord", m.loop, [&] { m.result = "Rd32: " + Hex(uint32_t(URd32(a)), 8); });
}

void Read64(UdpAccessState& m) {
  uint32_t a = 0;
  if (AskAddress(m, a)) RunLoop("Loop Read 64-bit", m.loop, [&] { m.result = "Rd64: " + Hex64(uint64_t(URd64(a))); });
}

void Write8(UdpAccessState& m) {
  uint32_t a = 0;
  if (AskAddress(m, a) && AskData(m)) RunLoop("Loop Write Byte", m.loop, [&] { UWr8(a, m.data & 0xFF); });
}

void Write16(UdpAccessState& m) {
  uint32_t a = 0;
  if (AskAddress(m, a) && AskData(m)) RunLoop("Loop Write Word", m.loop, [&] { UWr16(a, m.data & 0xFFFF); });
}

void Write32(UdpAccessState& m) {
  uint32_t a = 0;
  if (AskAddress(m, a) && AskData(m)) RunLoop("Loop Write DWord", m.loop, [&] { UWr32(a, m.data); });
}

void Write64(UdpAccessState& m) {
  uint32_t a = 0;
  // empty starts at 1, so an empty address entry, which skips the data prompt, also skips the
  // write.
  int empty = 1;
  if (AskAddress(m, a)) InputHex64("Data    : ", m.data64, empty);
  if (empty == 0) RunLoop("Loop Write 64-bit", m.loop, [&] { UWr64(a, m.data64); });
}

// 256 zero bytes to one address.
void WriteBuffer(UdpAccessState& m) {
  static const std::array<uint8_t, kWrBufBytes> zeros{};
  uint32_t a = 0;
  if (AskAddress(m, a)) RunLoop("Loop Write 64-bit", m.loop, [&] { UWrBuf(3 | kUdpFixedAddress, a, zeros, kWrBufSent); });
}

void RegisterDump(UdpAccessState& m) {
  uint32_t a = 0;
  if (!AskAddress(m, a)) return;
  int32_t count = 0;
  int empty = 0;
  InputHex("Data    : ", count, empty);
  if (empty != 0) return;
  // The count goes through unsigned, so a negative entry clamps to 16 like any count above 16; a
  // count of 0 prints nothing.
  count = int32_t(std::min<uint32_t>(uint32_t(count), kMaxDump));
  plat::Screen& s = plat::Scr();
  s.Cls();
  for (int i = 0; i < count; ++i) {
    const uint32_t r = a + uint32_t(4 * i);
    s.PrintLine("Reg @" + Hex(r, 8) + " : " + Hex(uint32_t(URd32(r)), 8));
  }
  PressAnyKey();
}

void CheckNonAligned(UdpAccessState& m) {
  uint32_t a = 0;
  if (AskAddress(m, a)) UChkNonAligned(a);
}

void ChangeOffset(UdpAccessState& m) {
  // The current offset is passed in, so an entry that leaves o untouched keeps the offset.
  int32_t o = int32_t(m.offset);
  int empty = 0;
  InputHex("New Offset : ", o, empty);
  m.offset = uint32_t(o);
}

// Unsigned arithmetic wraps, and -1 subtracts one step: 0xFF200000 becomes 0xFF1FFF00.
void StepOffset(UdpAccessState& m, int steps) { m.offset += uint32_t(steps) * kOffsetStep; }
// Keys 0 to 7 pass indexes within the eight entries of kPresets.
void UsePreset(UdpAccessState& m, int preset) { m.offset = kPresets[size_t(preset)]; }

// q, Q and Esc end the menu; each other entry calls its handler with the menu's state.
constexpr MenuKey<UdpAccessState> kBasicAccessKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"v", "V"}, MENU_CALL(ShowAccessVersion)},
    {{"l", "L"}, MENU_CALL(ToggleLoop, st)},
    {{"c", "C"}, MENU_CALL(Read8, st)},
    {{"a", "A"}, MENU_CALL(Read16, st)},
    {{"r", "R"}, MENU_CALL(Read32, st)},
    {{"x", "X"}, MENU_CALL(Read64, st)},
    {{"d", "D"}, MENU_CALL(Write8, st)},
    {{"b", "B"}, MENU_CALL(Write16, st)},
    {{"w", "W"}, MENU_CALL(Write32, st)},
    {{"y", "Y"}, MENU_CALL(Write64, st)},
    {{"g", "G"}, MENU_CALL(WriteBuffer, st)},
    {{"e", "E"}, MENU_CALL(RegisterDump, st)},
    {{"k", "K"}, MENU_CALL(CheckNonAligned, st)},
    {{"o", "O"}, MENU_CALL(ChangeOffset, st)},
    {{"+"}, MENU_CALL(StepOffset, st, 1)},
    {{"-"}, MENU_CALL(StepOffset, st, -1)},
    {{"0"}, MENU_CALL(UsePreset, st, 0)},
    {{"1"}, MENU_CALL(UsePreset, st, 1)},
    {{"2"}, MENU_CALL(UsePreset, st, 2)},
    {{"3"}, MENU_CALL(UsePreset, st, 3)},
    {{"4"}, MENU_CALL(UsePreset, st, 4)},
    {{"5"}, MENU_CALL(UsePreset, st, 5)},
    {{"6"}, MENU_CALL(UsePreset, st, 6)},
    {{"7"}, MENU_CALL(UsePreset, st, 7)},
};

// Cleared in the colours in use; the result of the last read stands in the title.
constexpr Menu<UdpAccessState> kBasicAccessMenu{
    .rows = kBasicAccessRows,
    .keys = kBasicAccessKeys,
    .clear = MenuClear::kCls,
    .tail = [](UdpAccessState& m) { ShowAccessValues(m); },
    .cursorRow = 20,
};

}  // namespace

// A fresh state on each call, so the offset, loop flag and result start over each time the menu is
// entered.
void UBasicAccessMenu() {
  UdpAccessState m;
  RunMenu(kBasicAccessMenu, m);
}

// A span over the static key table, valid for the whole run of the program.
std::span<const MenuKey<UdpAccessState>> UBasicAccessMenuKeys() { return kBasicAccessKeys; }
