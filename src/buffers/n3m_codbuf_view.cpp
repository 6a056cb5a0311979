// The generation-3 codec buffer viewer through the firmware's buffer commands, and its
// binary save.
#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>

#include "base/bytes.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/codec_mem_cmds.h"
#include "buffers/n3m_codbuf.h"
#include "buffers/settings.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// A screen holds 16 lines of 8 words, which is 0x80 words, the same as the page step below.
constexpr int kNvLines = 16, kNvLineWords = 8, kNvFirstRow = 3, kNvKeyRow = 20, kNvAskRow = 23;
constexpr int kNvReadWords = 4;
constexpr int kNvPauseMs = 10;
// The Z key writes 32 times four words of byte 0x11, which is 128 words: exactly the visible
// screen from the current address.
constexpr int kNvClearWrites = 32;
constexpr int32_t kNvClearByte = 0x11;
constexpr const char* kNvHelp = "CodBuf.hlp";
constexpr const char* kNvSaveTitle = "Save HBUF data to file";
constexpr const char* kNvSaveExt = "Bin";
constexpr const char* kNvKeys = "<ESC> <Rg><Lf><Up><Dn><Pu><Pd><CPu><CPd><Ho><End>  <S>   <I>   <H>   <Z>Clear";

// The references write module, channel and buffer changes back to the caller's variables. The
// address counts words, and live set to 1 makes the viewer redraw without waiting for a key.
struct NvView {
  int& module;
  int& channel;
  int& buffer;
  int64_t address = 0;
  int live = 0;
};

// The moving keys (as they read upper-cased) and their steps in words.
struct NvStep {
  KeyConst key;
  int64_t words;
};
// PgDn/PgUp and +/- move one screen, Down/Up one line of 8 words, Ctrl+PgDn/PgUp 16 screens and
// Right/Left 0x100000 words. The main loop clamps the result.
constexpr NvStep kNvSteps[] = {
    {KeyPgDn, 0x80},         {KeyPgUp, -0x80},      {KeyRight, 0x100000}, {KeyLeft, -0x100000},
    {KeyCtrlPgDnU, 0x800},   {KeyCtrlPgUp, -0x800}, {KeyDown, 8},         {KeyUp, -8},
    {KeyConst("+"), 0x80},   {KeyConst("-"), -0x80},
};

void NvAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// Four words from the word address, each built from its reply bytes (the first bits 7-0).
std::array<int32_t, kNvReadWords> NvRead(const NvView& v, uint32_t address) {
  std::array<int32_t, 4 * kNvReadWords> bytes{};
  // The four words come back as sixteen byte entries, which the loop below packs four at a time.
  ReadCodbuf(v.module, v.channel, v.buffer, kNvReadWords, address, bytes);
  std::array<int32_t, kNvReadWords> words{};
  for (size_t w = 0; w < words.size(); ++w)
    Pack4B(words[w], bytes[4 * w], bytes[4 * w + 1], bytes[4 * w + 2], bytes[4 * w + 3]);
  return words;
}

void NvDraw(const NvView& v) {
  NvAt(1, 1, "<M> nMod:" + Hex(uint32_t(v.module)));
  NvAt(1, 20, "<C> nCh:" + Hex(uint32_t(v.channel)));
  NvAt(1, 40, v.buffer == 0 ? "<T> Main CodBuf" : "<T> Sec CodBuf ");
  NvAt(1, 70, "<L> Lp:" + StrS(v.live));
  for (int line = 0; line < kNvLines; ++line) {
    const uint32_t at = uint32_t(v.address) + uint32_t(line * kNvLineWords);
    std::string text = Hex(at, 6);
    for (int half = 0; half < kNvLineWords / kNvReadWords; ++half)
      for (int32_t word : NvRead(v, at + uint32_t(half * kNvReadWords))) text += " " + Hex(uint32_t(word), 8);
    NvAt(kNvFirstRow + line, 1, text);
  }
  NvAt(kNvKeyRow, 1, kNvKeys);
}

// The file name chosen in the selector; "" when the operator left it with Esc.
std::string NvChooseFile() {
  // Leaving the selector without Esc and without a name opens it again, so only a name or Esc ends
  // the loop.
  for (;;) {
    std::string name;
    plat::KeyCode key;
    FileSel(kNvSaveTitle, "", "", kNvSaveExt, name, 1, key, 1);
    if (key == KeyEsc) return "";
    if (!name.empty()) return name;
  }
}

// A typed hexadecimal word address rounded down to a multiple of 4.
int64_t NvAskSaveAddress(const char* prompt) { return int64_t(uint32_t(ValHex(plat::Input(prompt)))) & ~int64_t(3); }

void NvSave(const NvView& v) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Save to file (Bin Mode)");
  s.NewLine();
  // Both ends are word addresses rounded down to a multiple of 4, and the end address is included:
  // start 0 and end 4 make two reads and a 32-byte file. An end below the start gives an empty
  // file.
  const int64_t first = NvAskSaveAddress("Start add for save (hexa)");
  const int64_t last = NvAskSaveAddress("End   add for save (hexa)");
  const std::string name = NvChooseFile();
  if (name.empty()) return;
  // An existing file of that name is deleted before the new one is created.
  if (plat::FileExists(name)) plat::Kill(name);
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "wb");
  if (!f) {
    ErrMsg("N3m_CodBufView - Cannot create file: " + name);
    return;
  }
  // A key stops a long save after the words written so far.
  for (int64_t a = first; a <= last; a += kNvReadWords) {
    uint8_t out[4 * kNvReadWords];
    const auto words = NvRead(v, uint32_t(a));
    for (size_t w = 0; w < words.size(); ++w)
      for (size_t k = 0; k < 4; ++k) out[4 * w + k] = uint8_t(uint32_t(words[w]) >> (24 - 8 * k));
    std::fwrite(out, 1, sizeof out, f);
    if (!plat::Inkey().empty()) break;
  }
  std::fclose(f);
}

void NvNewAddress(NvView& v) {
  plat::Scr().Locate(kNvAskRow, 1);
  const std::string answer = LTrim(plat::Input("New add in hexa"));
  // An empty answer keeps the current address. A value past the last address is clamped by the
  // main loop.
  if (!answer.empty()) v.address = int64_t(uint32_t(ValHex(answer)));
  // Forty spaces wipe the prompt line so the next redraw doesn't show it.
  NvAt(kNvAskRow, 1, std::string(40, ' '));
}

void NvClear(const NvView& v) {
  std::array<int32_t, 4 * kNvReadWords> bytes;
  bytes.fill(kNvClearByte);
  for (int k = 0; k < kNvClearWrites; ++k)
    WriteCodbuf(v.module, v.channel, v.buffer, kNvReadWords, uint32_t(v.address) + uint32_t(k * kNvReadWords), bytes);
}

// Acts on the key (upper-cased); false for Esc.
bool NvKey(NvView& v, const plat::KeyCode& key) {
  // The moving keys are matched first and return at once. The caller clamps the new address to 0
  // through kCodbufViewLast.
  for (const NvStep& step : kNvSteps)
    if (key == step.key) {
      v.address += step.words;
      return true;
    }
  if (key == KeyHome) {
    v.address = 0;
  } else if (key == KeyEnd) {
    v.address = kCodbufViewLast;
  } else if (key == "S") {
    NvSave(v);
    // Save and help draw over the whole screen, so it is cleared before the viewer redraws.
    ClrScr();
  } else if (key == "I") {
    NvNewAddress(v);
  } else if (key == "M") {
    // The module steps up to G.gMod1 and then wraps back to G.gMod0.
    v.module = v.module < G.gMod1 ? v.module + 1 : G.gMod0;
  } else if (key == "C") {
    v.channel = v.channel == 0 ? 1 : 0;
  } else if (key == "T") {
    v.buffer = v.buffer == 0 ? 1 : 0;
  } else if (key == "L") {
    v.live ^= 1;
  } else if (key == "Z") {
    NvClear(v);
  } else if (key == "H") {
    ViewHelpFile(kNvHelp);
    ClrScr();
  } else if (key == KeyEsc) {
    return false;
  }
  return true;
}

plat::KeyCode NvNextKey(const NvView& v) {
  // The 10 ms pause runs before every key. In live mode an empty Inkey lets the loop redraw, which
  // reads the buffer again.
  plat::SleepKey(kNvPauseMs);
  if (v.live == 1) return plat::Inkey();
  return WaitKey();
}

}  // namespace

void N3m_CodBufView(int& module, int& channel, int& buffer) {
  // Channel and buffer always restart at 0, while the module stays as the caller passed it.
  channel = 0;
  buffer = 0;
  NvView v{module, channel, buffer};
  ClrScr();
  for (;;) {
    NvDraw(v);
    // Keys are upper-cased so lower-case letters match the letter commands in NvKey.
    const plat::KeyCode key = UCase(NvNextKey(v));
    const bool stay = NvKey(v, key);
    // The clamp follows every key: at address 0x40, PgUp gives -0x40, which becomes 0.
    v.address = std::clamp<int64_t>(v.address, 0, kCodbufViewLast);
    if (!stay) return;
  }
}
