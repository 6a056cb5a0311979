// The preset output switch tables and the embedder link mode.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "access/audio_cmds.h"
#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "access/mdprv_queue.h"
#include "access/mod_blocks.h"
#include "audio/audio_data.h"
#include "audio/j3m_mailbox.h"
#include "audio/out_switch.h"
#include "audio/settings.h"
#include "console/msgline.h"

namespace {

// A run of outputs fed from a cycle of sources: output first + k takes source
// base + (start + k) mod period.
struct SwoRun {
  int first, count, base, period, start;
};

// The presets, area by area (EMB 0-191, ANA 192-203, AES 204-219, MADI 220-347), the host
// transfer channels from source 216.
constexpr SwoRun kSwo4[] = {{0, 192, 216, 192, 0}, {192, 12, 216, 12, 0}, {204, 16, 216, 16, 0},
                            {220, 128, 216, 128, 0}};
constexpr SwoRun kSwo5[] = {{0, 192, 216, 96, 0}, {192, 12, 216, 12, 0}, {204, 16, 216, 16, 0},
                            {220, 128, 216, 64, 0}};
constexpr SwoRun kSwo6[] = {{0, 192, 264, 48, 0}, {192, 12, 216, 12, 0}, {204, 16, 224, 16, 0},
                            {220, 128, 216, 128, 0}};
// EMB: the analogue inputs into the first half of the first block, the AES inputs
// everywhere else; ANA from the AES inputs, AES from the analogue and AES inputs.
constexpr SwoRun kSwo7[] = {{0, 8, 192, 8, 0},      {8, 8, 208, 8, 0},      {16, 176, 200, 16, 0},
                            {192, 12, 200, 12, 0},  {204, 16, 192, 16, 0},  {220, 128, 192, 16, 0}};
// The video loop test: EMB blocks of 16 from host channels shifted by 64, 72, 80, 88,
// 32, 40, 48, 56, 0, 8, 16, 24 (modulo 96).
constexpr SwoRun kSwo8[] = {{0, 16, 216, 96, 64},   {16, 16, 216, 96, 72},  {32, 16, 216, 96, 80},
                            {48, 16, 216, 96, 88},  {64, 16, 216, 96, 32},  {80, 16, 216, 96, 40},
                            {96, 16, 216, 96, 48},  {112, 16, 216, 96, 56}, {128, 16, 216, 96, 0},
                            {144, 16, 216, 96, 8},  {160, 16, 216, 96, 16}, {176, 16, 216, 96, 24},
                            {192, 12, 216, 12, 0},  {204, 16, 216, 16, 0},  {220, 128, 192, 16, 0}};
// EMB blocks of 32 from host channel 24 on, each 12 further (modulo 96).
constexpr SwoRun kSwo9[] = {{0, 32, 216, 96, 24},   {32, 32, 216, 96, 36},  {64, 32, 216, 96, 48},
                            {96, 32, 216, 96, 60},  {128, 32, 216, 96, 72}, {160, 32, 216, 96, 84},
                            {192, 12, 216, 12, 0},  {204, 16, 224, 16, 0},  {220, 128, 216, 64, 0}};

struct SwoPreset {
  const char* code;
  std::span<const SwoRun> runs;
};
constexpr SwoPreset kSwoPresets[] = {{"4", kSwo4}, {"5", kSwo5}, {"6", kSwo6},
                                     {"7", kSwo7}, {"8", kSwo8}, {"9", kSwo9}};

constexpr int kEmbReg101C = 0x101C;
constexpr int kEmbDprvReg = 1;
constexpr int kEmbDprvWide = 0x80, kEmbDprvNarrow = 0x0C;
constexpr int kEmbModePage = 7;
constexpr int kEmbModeByte = 127;   // of the window: DPRAM byte 7 x 128 + 127 = 1023
constexpr int kEmbWaitCount = 50;
constexpr int kEmbNoFlagMode = 16;

// The module count code of the mode byte.
int EmbModuleCode() {
  switch (G.gNCodV) {
    case 8: return 5;
    case 6: return G.gEnN4M == 0 ? 4 : 5;
    case 4: return (G.gModAct >> 7 & 1) && G.gEnN4M == 1 ? 5 : 3;
    default: return 0;
  }
}

}  // namespace

void WrZoveSwoEntry(int output, int source) {
  // A typed output is not held to the table: its register number wraps in 32 bits, and
  // the register address keeps the low bits of that.
  const uint32_t reg = uint32_t(kAudRegSwoTbl) + 2 * uint32_t(output);
  AudWrReg2(int32_t(reg), source & 0xFF);
  AudWrReg2(int32_t(reg + 1), (source >> 8) & 0xFF);
}

void ZoveIniSwoJ3M(std::string& code) {
  std::array<int, kAudSwoEntries> table{};
  const SwoPreset* preset = nullptr;
  for (const SwoPreset& p : kSwoPresets)
    if (code == p.code) preset = &p;
  if (!preset) code = "?";
  else
    for (const SwoRun& r : preset->runs)
      for (int k = 0; k < r.count; ++k) table[size_t(r.first + k)] = r.base + (r.start + k) % r.period;
  for (int o = 0; o < kAudSwoEntries; ++o) WrZoveSwoEntry(o, table[size_t(o)]);
}

void ZoveEmbMode(int mode) {
  const int wide = mode >= 2 ? 1 : 0;
  if (G.gEnN4M == 0)
    for (int m = G.gMod0; m <= G.gMod1; ++m) WrCod(kEmbReg101C, wide, m);
  WrMDprv8(0, -1, -1, kEmbDprvReg, wide ? kEmbDprvWide : kEmbDprvNarrow);
  int bits = 0;
  switch (mode) {
    case 0: bits = 0x00; break;
    case 1: bits = 0x80; break;
    case 2: bits = 0x40; break;
    default: {
      plat::KeyCode key;
      MsgLineWait(24, 12, 15, "ZoveEmbMode - Bad Zove_lnk_Mode", key, 0);
    }
  }
  int modeByte = bits + kEmbNoFlagMode;
  if (G.gQyMd == 1) {
    Glk_WaitVcntAny(kEmbWaitCount);
    modeByte = EmbModuleCode() + bits;
  }
  const uint32_t base = uint32_t(G.gCodVidCtlBase);
  const std::array<int32_t, 1> data{modeByte};
  WrModBlk2A8(base + kJ3mPageReg, kEmbModePage, base + kEmbModeByte, 1, data);
}
