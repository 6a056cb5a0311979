// The viewer and editor of a codec module's processor memory: two blocks of 256 bytes
// on screen, moved by the paging keys, filled, saved to and loaded from raw files.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/hps_mem.h"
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

// One screen shows 0x200 bytes as two blocks of 0x100.
constexpr uint32_t kMvScreen = 0x200, kMvBlock = 0x100;
constexpr int kMvPromptRow = 23;
constexpr const char* kMvExt = "Bin";
constexpr const char* kMvHelp = "HPS.hlp";

// start is the entry address that Ctrl-Home returns to, and low/high bound the address. saveCount
// is remembered between saves, and clear asks the next draw to clear the screen first.
struct MemViewState {
  uint32_t address;
  uint32_t start, low, high;
  int loop = 0;
  uint32_t saveCount = 0;
  bool clear = true;
};

using MvFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

MvFile MvOpen(const std::string& name, const char* mode) {
  return MvFile(std::fopen(plat::HostPath(name).c_str(), mode), std::fclose);
}

void MvDraw(const MemViewState& st) {
  plat::Screen& s = plat::Scr();
  // The screen is cleared only after something drew over it; otherwise it is overdrawn in place.
  if (st.clear) ClrScr();
  PrintAt(1, 1, 15,
          "Add MB:" + StrZ(int32_t(st.address >> 20), 4) + " KB:" + StrZ(int32_t(st.address >> 10 & 0x3FF), 4));
  PrintAt(1, 37, 15, "<M> Module (1-6): " + (G.nMod < 0 ? std::string("*") : Hex(uint32_t(G.nMod + 1))));
  PrintAt(1, 64, 15, "<O> Lp:" + std::to_string(st.loop));
  std::string lanes;
  // Each word column is labelled with its byte offsets, high to low, e.g. 03020100 for the first
  // column, because words are packed low byte first.
  for (int w = 0; w < 8; ++w)
    for (int b = 3; b >= 0; --b) lanes += HexByte(4 * w + b) + (b == 0 ? " " : "");
  PrintAt(3, 10, 14, lanes);
  for (int half = 0; half < 2; ++half) {
    const uint32_t base = st.address + uint32_t(half) * kMvBlock;
    std::array<int32_t, kMvBlock> bytes{};
    // Both blocks are read again on every draw, so loop mode shows memory as it changes.
    Hps_RdBytes(int(kMvBlock), base, bytes);
    for (int r = 0; r < 8; ++r) {
      const int row = 4 + 8 * half + r;
      // Each row shows 32 bytes as eight words: rows 4 to 11 hold the first block and rows 12 to
      // 19 the second.
      PrintAt(row, 1, 14, Hex(base + uint32_t(32 * r), 8));
      std::string words;
      for (int w = 0; w < 8; ++w) {
        int32_t v = 0;
        const size_t at = size_t(32 * r + 4 * w);
        Pack4B(v, bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
        words += " " + Hex(uint32_t(v), 8);
      }
      PrintAt(row, 9, 7, words);
    }
  }
  PrintAt(20, 1, 15, "<ESC> <Rg><Lf><Up><Dn><Pu><Pd><CPu><CPd><Ho><End>  <S><L>  <I>  <H>  <Z>Clear");
  s.SetColor(7, 0);
}

// Non-blocking reads until a key comes; a single read when the loop refreshes.
plat::KeyCode MvKey(const MemViewState& st) { return st.loop ? plat::Inkey() : WaitKey(); }

// The selector until Esc ("") or Enter or Insert with a name.
std::string MvChooseFile(const char* title, int mode) {
  for (;;) {
    std::string name;
    plat::KeyCode key;
    // Mode 1 is used for saving and 0 for loading; any other key, or an empty name, shows the
    // selector again.
    FileSel(title, "", "", kMvExt, name, mode, key, 1);
    if (key == KeyEsc) return "";
    if ((key == KeyEnter || key == KeyIns) && !name.empty()) return name;
  }
}

void MvPrompt() {
  plat::Screen& s = plat::Scr();
  s.Locate(kMvPromptRow, 1);
  s.SetColor(10, 0);
}

void MvSave(MemViewState& st) {
  plat::Screen& s = plat::Scr();
  MvPrompt();
  s.Print("Nbr of byte to save from current address in hexa [" + Hex(st.saveCount) + "]? ");
  const std::string answer = Trim(plat::Input(""));
  // The count is rounded down to 256 bytes; an empty answer keeps the last count.
  if (!answer.empty()) st.saveCount = uint32_t(ValHex(answer)) & ~0xFFu;
  // Blocks as 64-bit numbers: a count of 0 from a block boundary puts the last block
  // below the first, and the file is created empty.
  const int64_t first = st.address & ~0xFFu;
  // E.g. address 0x1080 with count 0x100 gives blocks 0x1000 and 0x1100, so a partial first block
  // is saved whole.
  const int64_t last = (int64_t(st.saveCount) + st.address - 1) & ~int64_t(0xFF);
  st.clear = true;
  const std::string name = MvChooseFile("Save HPS data to file", 1);
  if (name.empty()) return;
  // The end shown is the last byte of the last block.
  s.PrintLine("Save from 0x" + Hex(uint32_t(first)) + " To 0x" + Hex(uint32_t(last + 0xFF)) + " in file " + name);
  if (FileExist(name)) plat::Kill(name);
  MvFile f = MvOpen(name, "wb");
  if (!f) {
    ErrMsg("Hps_MemView - Cannot create file: " + name);
    return;
  }
  if (!HpsMemToFile(first, last, f.get())) ErrMsg("Hps_MemView - Cannot write file: " + name);
}

// A block address typed in hexadecimal, rounded down to 256 bytes; false when empty.
bool MvAskBlock(const char* prompt, int64_t& block) {
  MvPrompt();
  const std::string answer = Trim(plat::Input(prompt));
  if (answer.empty()) return false;
  block = uint32_t(ValHex(answer)) & ~0xFFu;
  return true;
}

// A file shorter than the range stops the load at its end, its last block completed
// with zeros.
void MvLoad(MemViewState& st) {
  int64_t first = 0, last = 0;
  st.clear = true;
  if (!MvAskBlock("Load BIN File, Sta Add byte - Managed by 256 byte burst (hexa)", first)) return;
  if (!MvAskBlock("Load BIN File, End Add byte - Managed by 256 byte burst (hexa)", last)) return;
  const std::string name = MvChooseFile("Load HPS MEM with data from file", 0);
  if (name.empty()) return;
  MvFile f = MvOpen(name, "rb");
  if (!f) {
    ErrMsg("Hps_MemView - Cannot open file: " + name);
    return;
  }
  // The end block is inclusive, e.g. equal start and end load one block, and an end below the
  // start loads nothing.
  for (int64_t block = first; block <= last; block += kMvBlock) {
    std::array<uint8_t, kMvBlock> raw{};
    const size_t got = std::fread(raw.data(), 1, raw.size(), f.get());
    if (got == 0) break;
    std::array<int32_t, kMvBlock> bytes{};
    for (size_t i = 0; i < raw.size(); ++i) bytes[i] = raw[i];
    // A short read leaves the rest of raw at zero, which gives the zero completion.
    Hps_WrBytes(int(kMvBlock), uint32_t(block), bytes);
    if (got < raw.size()) break;
  }
}

void MvNewAddress(MemViewState& st) {
  MvPrompt();
  const std::string answer = Trim(plat::Input("New add in hexa"));
  // Rounded down to 32 bytes, one screen row.
  if (!answer.empty()) st.address = uint32_t(ValHex(answer)) & ~0x1Fu;
  // Blanks the prompt line that the typed address left.
  PrintAt(kMvPromptRow, 1, 7, std::string(40, ' '));
}

void MvNextModule() {
  int m = G.nMod + 1;
  // Cycles modules 0 to gModMax, and from no module (-1) goes to 0.
  if (m > G.gModMax) m = 0;
  VSelMod(m);
}

// "z" fills with 0x11, "Z" each 256-byte block with 0 to 255.
void MvFill(const MemViewState& st, bool ramp) {
  std::array<int32_t, kMvScreen> bytes{};
  // The ramp restarts at each block, so both blocks hold 0 to 255.
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = ramp ? int32_t(k % kMvBlock) : 0x11;
  Hps_WrBytes(int(kMvScreen), st.address, bytes);
}

// Moves by the key; false for Esc.
bool MvKeyRun(MemViewState& st, const plat::KeyCode& typed) {
  const plat::KeyCode key = UCase(typed);
  uint32_t& a = st.address;
  // Steps: a page is one screen (512 bytes), Right/Left 1 MB, Ctrl-Right/Left 64 KB,
  // Ctrl-PgUp/PgDn 4 KB and Up/Down one 32-byte row.
  if (key == KeyPgDn || key == "+") a += kMvScreen;
  else if (key == KeyPgUp || key == "-") a -= kMvScreen;
  else if (key == KeyRight) a += 0x100000;
  else if (key == KeyLeft) a -= 0x100000;
  else if (key == KeyCtrlRightU) a += 0x10000;
  else if (key == KeyCtrlLeftU) a -= 0x10000;
  else if (key == KeyCtrlPgDnU) a += 0x1000;
  else if (key == KeyCtrlPgUp) a -= 0x1000;
  else if (key == KeyDown) a += 0x20;
  else if (key == KeyUp) a -= 0x20;
  else if (key == KeyHome) a = st.low;
  else if (key == KeyEnd) a = st.high;
  else if (key == KeyCtrlHomeU) a = st.start;
  else if (key == "S") MvSave(st);
  else if (key == "L") MvLoad(st);
  else if (key == "I") MvNewAddress(st);
  else if (key == "M") MvNextModule();
  else if (key == "O") st.loop ^= 1;
  else if (key == "Z") MvFill(st, typed == "Z");
  else if (key == "H") {
    ViewHelpFile(kMvHelp);
    st.clear = true;
  } else if (key == KeyEsc) {
    return false;
  }
  // Applied after every key, including a typed address and End, so the last screen ends at high.
  if (a < st.low) a = st.low;
  if (a > st.high - kMvScreen) a = st.high - kMvScreen;
  return true;
}

}  // namespace

bool HpsMemToFile(int64_t first, int64_t last, std::FILE* f) {
  for (int64_t block = first; block <= last; block += kMvBlock) {
    // The block address is shown every 64 KB as progress.
    if ((block & 0xFFFF) == 0) PrintAt(1, 71, 7, Hex(uint32_t(block), 8));
    std::array<int32_t, kMvBlock> bytes{};
    Hps_RdBytes(int(kMvBlock), uint32_t(block), bytes);
    std::array<uint8_t, kMvBlock> raw{};
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(bytes[i]);
    if (std::fwrite(raw.data(), 1, raw.size(), f) != raw.size()) return false;
    // Esc is checked after a block is written, so the file always ends on a block boundary.
    if (plat::Inkey() == KeyEsc) break;
  }
  return true;
}

void Hps_MemView(const uint32_t& address, uint32_t lowLimit, uint32_t highLimit, int& module) {
  // A negative module keeps the current selection.
  if (module >= 0) VSelMod(module);
  MemViewState st{.address = address, .start = address, .low = lowLimit, .high = highLimit};
  for (;;) {
    MvDraw(st);
    st.clear = false;
    const plat::KeyCode key = MvKey(st);
    // With loop mode on and no key pressed, the screen is simply drawn again.
    if (key.empty()) continue;
    if (!MvKeyRun(st, key)) break;
  }
  // Returns whichever module "M" left selected.
  module = G.nMod;
}
