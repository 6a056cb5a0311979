// The 512-byte page viewer and editor of module memory, in 128-byte units.
#include <array>
#include <string>

#include "access/tq27m_access.h"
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

// One screen: 4 units of 128 bytes, 32 words each.
constexpr int kDdrPageWords = 128;
// position counts 128-byte units of 32 words, so the read starts at word position * 32.
constexpr int kDdrUnitWords = 32;
constexpr int kDdrLineWords = 8;
// Z fills the page with this marker word.
constexpr int32_t kDdrClearWord = 0x12345678;
// End sets this unit directly; only negative positions are pulled back at the loop head.
constexpr int kDdrEnd = 0x400000;

struct DdrStep {
  KeyConst key;
  int step;
};
// The keys that move the position, after upper-casing.
const DdrStep kDdrSteps[] = {
    {KeyConst("U"), -1},           {KeyConst("D"), 1},          {KeyConst("N"), -0x1000},
    {KeyConst("M"), 0x1000},       {KeyConst("O"), -0x4000},    {KeyConst("P"), 0x4000},
    {KeyLeft, -0x8000},            {KeyRight, 0x8000},          {KeyCtrlLeftU, -0x80000},
    {KeyCtrlRightU, 0x80000},      {KeyPgDn, 0x20},             {KeyPgUp, -0x20},
    {KeyConst("+"), 4},            {KeyConst("-"), -4},
};

void DrawDdrPage(const std::string& title, int position, int swap, const std::array<int32_t, kDdrPageWords>& words) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.Locate(1, 1);
  s.Print(title);
  for (int line = 0; line < kDdrPageWords / kDdrLineWords; ++line) {
    const int unit = line / 4;
    std::string text = line % 4 == 0 ? Hex(uint32_t(int64_t(position) + unit), 8) : std::string(8, ' ');
    for (int w = 0; w < kDdrLineWords; ++w) text += ViewWord(words[size_t(line * kDdrLineWords + w)], swap);
    s.Locate(3 + line, 1);
    s.Print(text);
  }
  for (int i = 0; i < 4; ++i) PrintAt(20 + i, 1, 7, kMemViewHelp[i]);
  // The position line shows position / 8 and bit 2 of position in hex; position 0x1C shows 3 and
  // 1.
  PrintAt(20, 9, 7, Hex(uint32_t(position / 8), 6) + "." + Hex(uint32_t(position >> 2 & 1), 1));
  PrintAt(22, 73, 7, StrT(swap));
}

// A position typed in hexadecimal; an empty answer leaves it.
void AskDdrPosition(const char* prompt, int& position) {
  // The prompt goes on row 24, below the help lines.
  plat::Scr().Locate(24, 1);
  int32_t v = 0;
  if (HexValueAnswer(plat::Input(prompt), v)) position = v;
}

}  // namespace

void TQ27m_DdrView(int Sx, const std::string& title, int& position, plat::KeyCode& key) {
  int swap = 0;
  std::array<int32_t, kDdrPageWords> words{};
  for (;;) {
    // A negative position, whether typed or stepped, is set to 0 before the read.
    if (position < 0) position = 0;
    // The page is read again on every pass, so the screen shows what the Z write below actually
    // stored.
    TQ27m_RdDDR(Sx, int64_t(position) * kDdrUnitWords, words, kDdrPageWords);
    DrawDdrPage(title, position, swap, words);
    plat::Scr().Locate(24, 1);
    const plat::KeyCode k = UCase(WaitKey());
    bool moved = false;
    for (const DdrStep& p : kDdrSteps) {
      // The first matching entry wins and the search stops.
      if (k != p.key) continue;
      position = MovedPosition(position, p.step);
      moved = true;
      break;
    }
    if (moved || k == " ") continue;
    if (k == "A") {
      swap ^= 1;
    } else if (k == "Z") {
      // The four shown units are overwritten with the marker; the next pass reads them back to
      // show the result.
      words.fill(kDdrClearWord);
      TQ27m_WrDDR(Sx, int64_t(position) * kDdrUnitWords, words, kDdrPageWords);
    } else if (k == "S") {
      AskDdrPosition("Select Nbr of 128BNew Start Address 128B (hexa): ", position);
    } else if (k == "I") {
      AskDdrPosition("Select New Start Address 128B (hexa): ", position);
    } else if (k == KeyHome) {
      position = 0;
    } else if (k == KeyEnd) {
      position = kDdrEnd;
    } else {
      // Any other key closes the viewer and is handed back.
      key = k;
      return;
    }
  }
}
