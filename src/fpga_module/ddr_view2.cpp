// The module memory viewer in 256-byte units, with fills and a save of kilobytes.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "fpga_module/mem_view_text.h"
#include "fpga_module/mod_memory.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// A screen is two units of 64 words (256 bytes each).
constexpr int kView2Words = 128;
constexpr int kView2UnitWords = 64;
constexpr int kView2LineWords = 8;
// The position stays below this many units (a screen shows two).
constexpr int kView2Units = 0x4000000;

struct View2Step {
  KeyConst key;
  int step;
};
// The keys that move the position, after upper-casing (U and D the other way round from
// the page viewer).
const View2Step kView2Steps[] = {
    {KeyConst("U"), 1},        {KeyConst("D"), -1},       {KeyConst("N"), -0x1000},   {KeyConst("M"), 0x1000},
    {KeyConst("O"), -0x4000},  {KeyConst("P"), 0x4000},   {KeyLeft, -0x8000},         {KeyRight, 0x8000},
    {KeyCtrlLeftU, -0x80000},  {KeyCtrlRightU, 0x80000},  {KeyPgDn, 0x20},            {KeyPgUp, -0x20},
    {KeyConst("+"), 2},        {KeyConst("-"), -2},
};

struct View2Fill {
  KeyConst key;
  int32_t word;
};
// Z writes the marker word, 0 writes zeros and F writes all bits set.
const View2Fill kView2Fills[] = {{KeyConst("Z"), 0x12345678}, {KeyConst("0"), 0}, {KeyConst("F"), -1}};

// This is the word address of a unit: position 3 starts at word 192.
int64_t View2Address(int position) { return int64_t(position) * kView2UnitWords; }

void DrawView2(const std::string& title, int position, int swap, const std::array<int32_t, kView2Words>& words) {
  ClrScr();
  PrintAt(1, 1, 15, title);
  PrintAt(2, 1, 14, "Add16B");
  for (int w = 0; w < kView2LineWords; ++w) PrintAt(2, 10 + 9 * w, 14, HexByte(4 * w));
  for (int line = 0; line < kView2Words / kView2LineWords; ++line) {
    PrintAt(3 + line, 1, 14, Hex(uint32_t(position) * 16 + uint32_t(2 * line), 8));
    std::string text;
    for (int w = 0; w < kView2LineWords; ++w) text += ViewWord(words[size_t(line * kView2LineWords + w)], swap);
    PrintAt(3 + line, 9, 15, text);
  }
  for (int i = 0; i < 4; ++i) PrintAt(20 + i, 1, 10, kMemViewHelp[i]);
  // This shows position / 4 and the low two bits; position 13 shows 3 and 1.
  PrintAt(20, 9, 10, "0x" + Hex(uint32_t(position / 4), 7) + "." + Hex(uint32_t(position & 3), 1));
  PrintAt(21, 9, 10, StrZ(position / 4, 8));
  PrintAt(22, 73, 10, StrT(swap));
  plat::Scr().SetFg(7);
}

// Kilobytes from the position on into a binary file, each word low byte first; the
// program's folder becomes (and stays) the current folder.
void SaveView2(int Sx, int position) {
  plat::ChDir(plat::ExePath());
  std::string name;
  for (;;) {
    plat::KeyCode key;
    int clear = 1;
    name.clear();
    // The selector is asked again until Esc or until Enter or Ins comes with a non-empty name;
    // clear is reset on each round.
    FileSel("Select File to Save HBUF", "", "", "bin", name, 1, key, clear);
    if (key == KeyEsc) return;
    if ((key == KeyEnter || key == KeyIns) && !name.empty()) break;
  }
  // ".bin" is added only to a name without a dot.
  if (name.find('.') == std::string::npos) name += ".bin";
  ClearLine(23);
  // A negative count is taken as 0, which writes an empty file.
  const int64_t kilobytes = std::max<int64_t>(ValLng(plat::Input(" Number of 1KB to save:")), 0);
  // An existing file is deleted before the new one is written.
  if (plat::FileExists(name)) plat::Kill(name);
  std::vector<uint8_t> out;
  std::array<int32_t, kModBlockWords> block{};
  for (int64_t i = 0; i < kilobytes; ++i) {
    // Kilobyte i starts 4 units (1024 bytes) after the previous one; each step reads
    // kModBlockWords words from there.
    TQ27m_RdDDR(Sx, (int64_t(position) + 4 * i) * kView2UnitWords, block, kModBlockWords);
    for (int32_t w : block)
      for (int b = 0; b < 4; ++b) out.push_back(uint8_t(uint32_t(w) >> (8 * b)));
  }
  // All reads finish before the single write; a failed write is reported, and the bytes read so
  // far are lost.
  if (!plat::WriteBytes(name, out)) ErrMsg("TQ27m_DdrView2 - File cannot be written: " + name);
}

}  // namespace

void TQ27m_DdrView2(int Sx, const std::string& title, int& position, plat::KeyCode& key) {
  int swap = 0;
  std::array<int32_t, kView2Words> words{};
  for (;;) {
    if (position < 0) position = 0;
    // Compared without adding: a typed 7FFFFFFF must not overflow.
    if (position >= kView2Units - 1) position = kView2Units - 2;
    // Both shown units are read again on every pass, so a fill shows what the module stored.
    TQ27m_RdDDR(Sx, View2Address(position), words, kView2Words);
    DrawView2(title, position, swap, words);
    plat::Scr().Locate(25, 1);
    const plat::KeyCode k = UCase(WaitKey());
    bool done = false;
    for (const View2Step& p : kView2Steps) {
      // done is shared by the step and fill loops, so a key either moves or fills, once.
      if (done || k != p.key) continue;
      position = MovedPosition(position, p.step);
      done = true;
    }
    for (const View2Fill& f : kView2Fills) {
      if (done || k != f.key) continue;
      words.fill(f.word);
      // The fill is written to both shown units and then read back at the next pass.
      TQ27m_WrDDR(Sx, View2Address(position), words, kView2Words);
      done = true;
    }
    if (done || k == " ") continue;
    if (k == "A") {
      swap ^= 1;
    } else if (k == "S") {
      SaveView2(Sx, position);
    } else if (k == "I") {
      plat::Scr().Locate(24, 1);
      int32_t v = 0;
      // A refused answer leaves position unchanged; an accepted one is clamped at the loop head.
      if (HexValueAnswer(plat::Input("Select New Start Address 256B (hexa): "), v)) position = v;
    } else if (k == KeyHome) {
      position = 0;
    } else if (k == KeyEnd) {
      // End shows the last two units below kView2Units.
      position = kView2Units - 2;
    } else {
      key = k;
      return;
    }
  }
}
