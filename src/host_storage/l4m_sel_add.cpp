// The storage memory page viewer (L4m_SelAdd1KB) and the loop status screen of the
// transfer engine (L4m_LoopTfPanel).
#include <array>
#include <cstdint>
#include <string>

#include "access/udp_blocks.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/screen_draw.h"
#include "host_storage/l4m_engine.h"
#include "host_storage/l4m_tf_menu.h"
#include "platform/io.h"

// State of the page viewer. address refers to the caller's variable, so each move is still there
// after the viewer returns. key keeps the key that left the viewer.
struct L4mSelAddState {
  std::string title;
  int32_t& address;  // 128-byte units
  plat::KeyCode key;
};

namespace {

// 256 words are read, but the page shows only the first 128 of them (16 rows of 8 words).
constexpr int kSelAddWords = 256;   // read: one 1 KB block
constexpr int kSelAddRows = 16;     // shown: eight words a row, 512 bytes
constexpr int kSelAddRowWords = 8;
// Z overwrites 128 words (512 bytes) from the current address, the same span the page shows.
constexpr int kSelAddClearWords = 128;
constexpr uint32_t kSelAddClearWord = 0x33333333u;
// The address counts 128-byte units of 32 words, so address 0x10 reads from word 0x200.
constexpr int kWordsPer128B = 32;
constexpr int kSelAddFirstRow = 3;
constexpr int kSelAddFieldRow = 20, kSelAddFieldCol = 9;

constexpr MenuRow kSelAddRowsText[] = {
    {20, 1, "Add1KB:                 <N> 001000H <M>     <I>Add   <Z>Clr     <Home><End>"},
    {21, 1, "                        <O> 004000H <P>     <+>+4    <->-4      <Z>Clr     "},
    {22, 1, "<Pd>       <Pu>        <Lf> 008000H <Rg>                              "},
    {23, 1, "<CPd>      <CPu>      <CLf> 080000H <CRg>                             "},
};

// The page: a negative address is taken as 0 (and kept so).
void SelAddPage(L4mSelAddState& st) {
  // Clamping here also undoes a move below zero, because every redraw passes through this
  // function.
  if (st.address < 0) st.address = 0;
  std::array<uint32_t, kSelAddWords> words{};
  URdDDR(uint32_t(st.address) * kWordsPer128B, words, kSelAddWords);
  plat::Screen& s = plat::Scr();
  s.PrintLine(st.title);
  for (int r = 0; r < kSelAddRows; ++r) {
    // Four rows of 8 words make one 128-byte unit, so rows 0, 4, 8 and 12 carry the labels
    // address, +1, +2 and +3.
    std::string line = r % 4 == 0 ? Hex(uint32_t(st.address + r / 4), 8) : std::string(8, ' ');
    for (int k = 0; k < kSelAddRowWords; ++k) {
      uint32_t w = words[size_t(r * kSelAddRowWords + k)];
      // Each word's bytes are swapped before it is shown.
      SwapBytes32(w);
      line += " " + Hex(w, 8);
    }
    s.Locate(kSelAddFirstRow + r, 1);
    s.Print(line);
  }
}

// The 1 KB block of the address and which half of it.
void SelAddField(L4mSelAddState& st) {
  // Eight 128-byte units make 1 KB, so address >> 3 is the block, and bit 2 tells which 512-byte
  // half of it is shown. For example, address 0x0C shows as 000001.1.
  PrintAt(kSelAddFieldRow, kSelAddFieldCol, plat::Scr().Fg(),
          Hex(uint32_t(st.address) >> 3, 6) + "." + StrT((st.address >> 2) & 1));
}

template <int32_t kStep>
void SelAddMove(L4mSelAddState& st) {
  // The step is added as unsigned, so a step past either end wraps rather than overflowing a
  // signed value; a negative result is set back to 0 on the next draw.
  st.address = int32_t(uint32_t(st.address) + uint32_t(kStep));
}

template <int32_t kAt>
void SelAddGoTo(L4mSelAddState& st) {
  st.address = kAt;
}

void SelAddClear(L4mSelAddState& st) {
  std::array<uint32_t, kSelAddClearWords> words;
  words.fill(kSelAddClearWord);
  UWrDDR(uint32_t(st.address) * kWordsPer128B, words, kSelAddClearWords);
}

void SelAddTyped(L4mSelAddState& st) {
  const std::string answer = Trim(plat::Input("Select New Start Address 128B (hexa): "));
  // An empty answer leaves the address unchanged.
  if (!answer.empty()) st.address = ValHex(answer);
}

// The leaving key is stored in upper case, so the caller compares against upper-case keys only.
void SelAddLeave(L4mSelAddState& st) { st.key = UCase(MenuKeyPressed()); }

// Space has no handler and only causes a redraw. The final entry lists no keys; it records the
// pressed key and leaves the menu.
constexpr MenuKey<L4mSelAddState> kSelAddKeys[] = {
    {{"z", "Z"}, MENU_CALL(SelAddClear, st)},
    {{"u", "U"}, "-1", SelAddMove<-1>},
    {{"d", "D"}, "+1", SelAddMove<1>},
    {{"n", "N"}, "-0x1000", SelAddMove<-0x1000>},
    {{"m", "M"}, "+0x1000", SelAddMove<0x1000>},
    {{"o", "O"}, "-0x4000", SelAddMove<-0x4000>},
    {{"p", "P"}, "+0x4000", SelAddMove<0x4000>},
    {{KeyLeft}, "-0x8000", SelAddMove<-0x8000>},
    {{KeyRight}, "+0x8000", SelAddMove<0x8000>},
    {{KeyCtrlLeft}, "-0x80000", SelAddMove<-0x80000>},
    {{KeyCtrlRight}, "+0x80000", SelAddMove<0x80000>},
    {{KeyPgDn}, "+0x20", SelAddMove<0x20>},
    {{KeyPgUp}, "-0x20", SelAddMove<-0x20>},
    {{"+"}, "+4", SelAddMove<4>},
    {{"-"}, "-4", SelAddMove<-4>},
    {{"i", "I"}, MENU_CALL(SelAddTyped, st)},
    {{KeyHome}, "0", SelAddGoTo<0>},
    {{KeyEnd}, "0x400000", SelAddGoTo<0x400000>},
    {{" "}, "redraw", nullptr},
    {{}, "return", SelAddLeave, MenuNext::kLeave},
};

constexpr Menu<L4mSelAddState> kSelAddMenu{
    .rows = kSelAddRowsText, .keys = kSelAddKeys, .head = SelAddPage, .tail = SelAddField, .cursorRow = 24};

// The loop status screen's labels, from row 1.
constexpr const char* kTfPanelLines[] = {
    " Loop Tf L4M to Q4M      It:",
    "",
    " Q4M Status         ",
    "",
    " End of TF: ........",
    " Timout_Tf: ........",
    " Pkt Error: .       ",
    " ID0:....   ID1:....",
    " ID2:....   ID3:....",
    " ID4:....   ID5:....",
    " ID6:....   ID7:....",
    "                    ",
    " Rx CRC Er: ........",
    " Rx Ovfl..: ........",
    " Rx Pkt Er: ........",
    " Rx Pkt OK: ........",
    " Rx Pause.: ........",
    "",
};
constexpr int kTfPanelCountCol = 40;
constexpr int kTfPanelTopRow = 5, kTfPanelLeftCol = 2;
constexpr int kTfPanelTitleColour = 15;

}  // namespace

void L4m_SelAdd1KB(const std::string& title, int32_t& address128B, plat::KeyCode& key) {
  // key starts empty and is filled only by SelAddLeave.
  L4mSelAddState st{title, address128B, {}};
  RunMenu(kSelAddMenu, st);
  key = st.key;
}

std::span<const MenuKey<L4mSelAddState>> L4mSelAddKeys() { return kSelAddKeys; }

void L4m_LoopTfPanel(int Sx) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.SetFg(kTfPanelTitleColour);
  for (const char* line : kTfPanelLines) s.PrintLine(line);
  // Each pass shows its number at row 1, column 40, and then redraws the engine's status block
  // from row 5, column 2.
  for (int pass = 1;; ++pass) {
    PrintAt(1, kTfPanelCountCol, kTfPanelTitleColour, StrT(pass));
    L4m_TfStatusPanelUdp(Sx, kTfPanelTopRow, kTfPanelLeftCol);
    // The keyboard is polled once per pass, so a key ends the panel only after the current status
    // pass finishes.
    if (!plat::Inkey().empty()) return;
  }
}
