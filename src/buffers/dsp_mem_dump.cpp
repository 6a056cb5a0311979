// The codec DSP memory viewer and word editor, through the multi-channel codec access.
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "access/codec_mx.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/codec_stat.h"
#include "buffers/settings.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/mem_page_view.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// The starting address of the view and the target of the End key.
constexpr uint32_t kDspStart = 0x80000000u;
// The screen shows 16 lines of 32 bytes, which is 0x200 bytes. The last word of the window
// therefore starts at base + 0x1FC.
constexpr uint32_t kDspLastWord = 0x1FC;
constexpr int kDspLines = 16;
constexpr int kDspWidth32 = 2, kDspChunk = 16, kDspStep = 4;

struct DspView {
  // base is the address of the top line. cursor is the address of the highlighted word, which may
  // lie outside the window.
  uint32_t base = kDspStart, cursor = kDspStart;
  int module = 0, loop = 0;
  int step = 0;  // the arrow key's cursor step, applied after the key
};

// 16 bytes from the address, as the multi-channel read leaves them.
std::array<int32_t, kDspChunk> DspRead16(uint32_t address, int module) {
  // The block read fills the array with one element per byte of the 16 read.
  std::array<int32_t, kDspChunk> data{};
  RdCodMXBlk(address, kDspWidth32, kDspChunk, kDspStep, data, module);
  return data;
}

void DspDraw(const DspView& v) {
  PrintAt(1, 1, 7, "Codec DSP Mem Dump");
  PrintAt(1, 42, 7, "<M> nMod:" + Hex(uint32_t(v.module)));
  PrintAt(1, 60, 7, "<L> Loop:" + std::to_string(v.loop));
  // Column headings are the byte offsets of the eight words, 00 to 1C.
  for (int k = 0; k < 8; ++k) PrintAt(3, 16 + 9 * k, 7, HexByte(4 * k));
  for (int line = 0; line < kDspLines; ++line) {
    const uint32_t address = v.base + uint32_t(32 * line);
    const int row = 4 + line;
    PrintAt(row, 1, 14, Hex(address, 8));
    for (int half = 0; half < 2; ++half) {
      const std::array<int32_t, kDspChunk> bytes = DspRead16(address + uint32_t(16 * half), v.module);
      for (int w = 0; w < 4; ++w) {
        const size_t at = size_t(4 * w);
        // The first byte is the least significant, so bytes 78 56 34 12 show as 12345678.
        const uint32_t word = uint32_t(bytes[at] & 0xFF) | uint32_t(bytes[at + 1] & 0xFF) << 8 |
                              uint32_t(bytes[at + 2] & 0xFF) << 16 | uint32_t(bytes[at + 3] & 0xFF) << 24;
        const uint32_t wordAddress = address + uint32_t(16 * half + 4 * w);
        const int col = 9 + 9 * (4 * half + w);
        PrintAt(row, col, 7, " ");
        // A word is highlighted only when its address equals the cursor exactly.
        PrintAt(row, col + 1, wordAddress == v.cursor ? 12 : 7, Hex(word, 8));
      }
    }
  }
  PrintAt(21, 1, 7, "<+><-><Pu><Pd><CPu><CPd><Ho><End><I>  <Up><Dn><Lf><Rg><W>  <S>");
}

// A line typed at row 23 after the prompt; the row is blanked afterwards.
std::string DspAsk(const std::string& prompt) {
  plat::Screen& s = plat::Scr();
  s.Locate(23, 1);
  const std::string answer = Trim(plat::Input(prompt));
  PrintAt(23, 1, 7, std::string(70, ' '));
  return answer;
}

void DspSave(DspView& v) {
  plat::Screen& s = plat::Scr();
  s.Locate(22, 1);
  // Both addresses are rounded down to 16, so 0x1237 becomes 0x1230. The end chunk is included:
  // 0x1230 to 0x1250 gives 3 reads, or 48 bytes. An end below the start gives no reads and an
  // empty file.
  const uint32_t start = uint32_t(ValHex(plat::Input("Start add for save (hexa)"))) & ~0xFu;
  const uint32_t end = uint32_t(ValHex(plat::Input("End   add for save (hexa)"))) & ~0xFu;
  const int64_t reads = int64_t(end >> 4) - int64_t(start >> 4) + 1;
  const std::string title = "Save Codec Dsp Memory:   StaAdd=" + Hex(start, 8) + "    EndAdd=" + Hex(end, 8);
  std::string name;
  int clr = 1;
  // The selector is shown again until a name is chosen, or Esc leaves without saving.
  for (;;) {
    plat::KeyCode key;
    std::string err;
    FileSel(title, "", err, "Bin", name, 1, key, clr);
    if (key == KeyEsc) {
      s.Cls();
      return;
    }
    if (!name.empty()) break;
  }
  if (plat::FileExists(name)) plat::Kill(name);
  std::FILE* f = std::fopen(plat::HostPath(name).c_str(), "wb");
  if (!f) {
    ErrMsg("CodDspMemDump - Cannot create file: " + name);
    s.Cls();
    return;
  }
  uint32_t address = start;
  for (int64_t k = 0; k < reads; ++k) {
    const std::array<int32_t, kDspChunk> data = DspRead16(address, v.module);
    uint8_t raw[kDspChunk];
    // Only the low byte of each element goes into the file.
    for (int i = 0; i < kDspChunk; ++i) raw[i] = uint8_t(data[size_t(i)]);
    std::fwrite(raw, 1, sizeof raw, f);
    address += kDspChunk;
  }
  std::fclose(f);
  s.Cls();
}

// The key's action; false for Esc.
bool DspKey(DspView& v, const plat::KeyCode& typed) {
  // Letters are compared in upper case, so m, l, i, w and s also work.
  const plat::KeyCode key = UCase(typed);
  // Plus and minus move the view by one line (0x20 bytes), Page keys by one screen (0x200), and
  // Ctrl with Page by 0x2000. The base wraps as an unsigned value.
  if (key == "+") v.base += 0x20;
  else if (key == "-") v.base -= 0x20;
  else if (key == KeyPgDn) v.base += 0x200;
  else if (key == KeyPgUp) v.base -= 0x200;
  else if (key == KeyCtrlPgDnU) v.base += 0x2000;
  else if (key == KeyCtrlPgUp) v.base -= 0x2000;
  else if (key == KeyHome) v.base = 0;
  else if (key == KeyEnd) v.base = kDspStart;
  else if (key == KeyRight) v.step = 4;
  else if (key == KeyLeft) v.step = -4;
  else if (key == KeyDown) v.step = 0x20;
  else if (key == KeyUp) v.step = -0x20;
  else if (key == "I") {
    const std::string answer = DspAsk("New add (hexa)=");
    if (!answer.empty()) {
      v.cursor = uint32_t(ValHex(answer));
      // Clearing bits 0 to 3 and 7 keeps the cursor at most 0x8F above the base, so it is visible
      // within the top five lines. For example, cursor 0x800001A4 gives base 0x80000120.
      v.base = v.cursor & ~0x8Fu;
    }
  } else if (key == "W") {
    const std::string answer = DspAsk("New data (32-bit hexa)=");
    if (!answer.empty()) {
      const uint32_t value = uint32_t(ValHex(answer));
      const std::array<int32_t, 4> bytes = {int32_t(value & 0xFF), int32_t(value >> 8 & 0xFF),
                                            int32_t(value >> 16 & 0xFF), int32_t(value >> 24)};
      // The 32-bit value is sent as four byte elements, least significant first, to the cursor
      // address.
      WrCodMXBlk(v.cursor, kDspWidth32, 4, kDspStep, bytes, v.module);
    }
  } else if (key == "S") {
    DspSave(v);
  } else if (key == "M") {
    // Going past G.gMod1 is wrapped back to G.gMod0 by the main loop.
    ++v.module;
  } else if (key == "L") {
    // With loop on, Inkey does not wait, so the dump is redrawn and re-read continuously.
    v.loop ^= 1;
  } else if (key == KeyEsc) {
    return false;
  }
  return true;
}

// An arrow key never takes the cursor out of the window: a cursor outside it first goes
// to the nearest edge word, without the step.
void DspApplyStep(DspView& v) {
  // Example: with base 0x80000000 and cursor 0x800001FC, a right step gives 0x80000200, which is
  // past the last word, so the cursor stays at 0x800001FC.
  if (v.step == 0) return;
  const uint32_t last = v.base + kDspLastWord;
  if (v.cursor > last) {
    v.cursor = last;
  } else if (v.cursor < v.base) {
    v.cursor = v.base;
  } else {
    v.cursor += uint32_t(v.step);
    if (v.cursor < v.base || v.cursor > last) v.cursor -= uint32_t(v.step);
  }
  v.step = 0;
}

}  // namespace

void CodDspMemDump() {
  DspView v;
  plat::Scr().Cls();
  for (;;) {
    DspDraw(v);
    const plat::KeyCode key = v.loop ? plat::Inkey() : WaitKey();
    // An empty key, possible only in loop mode, skips the key handling.
    if (!key.empty() && !DspKey(v, key)) return;
    if (v.module > G.gMod1) v.module = G.gMod0;
    DspApplyStep(v);
  }
}
