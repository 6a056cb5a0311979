// Video generator set-up of the codec modules for a standard (IniG, IniG_All).
#include "app/video_setup.h"

#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/ddr_cal.h"
#include "app/settings.h"
#include "app/n4m_base.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/sdi_app_cmds.h"

namespace {

// Module registers of the video generator.
constexpr uint32_t kRegOutCtl = 0x106C;
constexpr uint32_t kRegDirection = 0x1800;
constexpr uint32_t kRegStart = 0x1810;
constexpr int kStart = 0x10F;  // written last: the generator starts with the set-up
constexpr uint32_t kRegFrame = 0x1840, kRegTiming = 0x1844, kRegReference = 0x1848;
// Further generator bytes and their values.
constexpr struct {
  uint32_t reg;
  int value;
} kGenBytes[] = {{0x184C, 4}, {0x1850, 1}, {0x1854, 0}, {0x185C, 0}, {0x187C, 0x55}};

constexpr int kClockWord = 0x881B;

// Pixels per line and the two timing values of the standards the generator takes.
struct GenTiming {
  int pixels, a, b;
};

const GenTiming* TimingOf(int code) {
  static constexpr GenTiming k1080i5994{2200, 562, 1695}, k1080i50{2640, 562, 1695}, k720p5994{1650, 1125, 1883},
      k720p50{1980, 1125, 1883}, k1080p5994{2200, 1688, 2821}, k1080p50{2640, 1688, 2821};
  switch (code) {
    case 2: return &k1080i5994;
    case 3: return &k1080i50;
    case 4: return &k720p5994;
    case 5: return &k720p50;
    case 6: return &k1080p5994;
    case 7: return &k1080p50;
    default: return nullptr;
  }
}

}  // namespace

void IniG(int module, int direction, int standardWord, int extra, int lines, int pixels) {
  Tq27n_ChkDdrCalAll(0);
  VWr8(kRegOutCtl, 0x80 | ((direction ^ 1) * 2));
  // A standard the generator does not take is reported for each of its two timing
  // values, and the generator is still set up, with zero timing.
  const GenTiming* t = TimingOf(standardWord & 0xF);
  const std::string notManaged = "IniG: Std not managed! " + Hex(uint32_t(standardWord));
  if (t == nullptr) ErrMsg(notManaged);
  const int perLine = t ? t->pixels : 0;
  const uint32_t frame = uint32_t((lines + 2) * perLine + pixels + 64);
  if (t == nullptr) ErrMsg(notManaged);
  const uint32_t a = t ? uint32_t(t->a) : 0, b = t ? uint32_t(t->b) : 0;
  const uint32_t timing = 0x80000000u | b << 16 | a;
  const uint32_t reference = extra < 0 ? 0 : uint32_t(extra) | 0x100;
  Zulp_RCmd_SetByte(module * 256, 1, direction == 1 ? 0x0F : 0x00);
  VWr8(kRegDirection, direction * 128);
  VWr32(kRegFrame, frame);
  VWr32(kRegTiming, timing);
  VWr32(kRegReference, reference);
  for (const auto& g : kGenBytes) VWr8(g.reg, g.value);
  VWr16(kRegStart, kStart);
}

void IniG_All(int direction, int standardWord, int extra, int lines, int pixels) {
  N4m_SetReg11(G.gZove_Cfg, kClockWord, 0);
  IniGx(standardWord, 0xFF);
  const int selected = G.nMod;
  for (int m = 0; m <= G.gModMax; ++m)
    if (VSelMod(m) == 0) IniG(m, direction, standardWord, extra, lines, pixels);
  VSelMod(selected);
}
