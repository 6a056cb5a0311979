// The viewer of a word array of the program, 128 entries a screen.
#include <cmath>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "fpga_module/mem_view_text.h"
#include "fpga_module/mod_memory.h"
#include "platform/io.h"

namespace {

// One screen is 16 lines of 8 entries.
constexpr int kArrScreen = 128;
constexpr int kArrLineEntries = 8;
// End jumps here; the clamp at the top of the loop pulls it back to the last full screen, so with
// 1000 entries start becomes 872.
constexpr int kArrEnd = 0xFFFFFFF;

constexpr const char* kArrHelp[] = {
    "Ad1KB                  <-> 0x00008 <+>      <I>Add   <Home><End>  <A>Swap: ",
    "<Pd>  0x080 <Pu>      <Lf> 0x04000 <Rg>                                    ",
    "<CPd> 0x800 <CPu>    <CLf> 0x40000 <CRg>                                   ",
};

// The key-to-step table lets one loop handle every movement key.
struct ArrStep {
  KeyConst key;
  int step;
};
// The keys that move the start index, after upper-casing.
const ArrStep kArrSteps[] = {
    {KeyConst("N"), -0x1000}, {KeyConst("M"), 0x1000},  {KeyConst("O"), -0x4000}, {KeyConst("P"), 0x4000},
    {KeyConst("U"), -1},      {KeyConst("D"), 1},       {KeyPgDn, 0x80},          {KeyPgUp, -0x80},
    {KeyCtrlPgDnU, 0x800},    {KeyCtrlPgUp, -0x800},    {KeyLeft, -0x4000},       {KeyRight, 0x4000},
    {KeyCtrlLeftU, -0x40000}, {KeyCtrlRightU, 0x40000}, {KeyConst("+"), 8},       {KeyConst("-"), -8},
};

// Entries past the end of the array show as dots, so a short array still fills the screen.
void DrawArray(const std::string& title, std::span<const int32_t> array, int start, int swap) {
  ClrScr();
  PrintAt(1, 1, 15, title);
  const int64_t upper = int64_t(array.size()) - 1;
  for (int line = 0; line < kArrScreen / kArrLineEntries; ++line) {
    const int64_t first = int64_t(start) + kArrLineEntries * line;
    PrintAt(3 + line, 1, 14, Hex(uint32_t(first), 8));
    std::string text;
    for (int64_t i = first; i < first + kArrLineEntries; ++i)
      text += i <= upper ? ViewWord(array[size_t(i)], swap) : " ........";
    PrintAt(3 + line, 9, 10, text);
  }
  for (int i = 0; i < 3; ++i) PrintAt(20 + i, 1, 7, kArrHelp[i]);
  // The position line shows start in units of 256 entries plus thousandths; start 384 shows 1 and
  // 500.
  const int thousandths = int(std::lround((start & 255) * 1000 / 256.0));
  PrintAt(20, 7, 7, StrZ(start / 256, 7) + "." + StrZ(thousandths, 3));
  PrintAt(20, 75, 7, StrT(swap));
}

}  // namespace

void TQ27m_ArrayView32(const std::string& title, std::span<const int32_t> array, plat::KeyCode& key) {
  int start = 0, swap = 0;
  // An empty array gives upper = -1.
  const int64_t upper = int64_t(array.size()) - 1;
  for (;;) {
    // With fewer than 128 entries, upper - 127 is negative and the next line sets start to 0; the
    // INT32_MIN bound only keeps the cast in range.
    if (upper < int64_t(start) + kArrScreen - 1) start = int(std::max<int64_t>(upper - (kArrScreen - 1), INT32_MIN));
    if (start < 0) start = 0;
    DrawArray(title, array, start, swap);
    plat::Scr().Locate(23, 1);
    const plat::KeyCode k = UCase(WaitKey());
    bool moved = false;
    // moved skips the remaining table entries, so each key applies at most one step.
    for (const ArrStep& p : kArrSteps) {
      if (moved || k != p.key) continue;
      start = MovedPosition(start, p.step);
      moved = true;
    }
    // A blank only redraws.
    if (moved || k == " ") continue;
    if (k == "A") {
      swap ^= 1;
    } else if (k == "I") {
      int32_t v = 0;
      // An answer that HexValueAnswer refuses leaves start as it was; an accepted one is brought
      // into range at the next loop head.
      if (HexValueAnswer(plat::Input("Select 32-bit Array Index (hexa): "), v)) start = v;
    } else if (k == KeyHome) {
      start = 0;
    } else if (k == KeyEnd) {
      start = kArrEnd;
    } else {
      // Any other key closes the viewer and is handed back for the caller to act on.
      key = k;
      return;
    }
  }
}
