#include "codec/hd_effect_menu.h"

#include <cstring>
#include <string>

#include "access/codec_regs.h"
#include "access/mdprv_queue.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/pic_restore.h"
#include "codec/codec_menus.h"
#include "codec/settings.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

struct HdEffectState {
  int out = 0;     // video output (module) 0 to 7, shown as 1 to 8
  int ch = -1;     // channel (DPRAM), -1 all
  int mix = 0x80;  // 0 to 256
  int intMix = 0;  // 1: internal mix (bit 15 of the mix word)
  int multi = 0;   // 0 single effect: every other output back to the defaults first
  std::string link;
  bool keyed = true;  // a key came whose registers are still to go out
};

namespace {

constexpr int kHdeMixMax = 256;
constexpr int kHdeIntMixFlag = 0x8000;
constexpr int kHdeValueCol = 21;
constexpr int kHdeMsgRow = 20, kHdePatchCol = 30;
constexpr int kHdeSendMode = 2;
constexpr uint32_t kHdeLinkReg = 0x4004;
constexpr uint32_t kHdePatchReg1 = 0x1404, kHdePatchReg2 = 0x1606;
constexpr int kHdePatchValue = 3, kHdePatchModule = 1;
constexpr int kHdeRevLongLink = 201;
// Registers 30 and 1008 of the effect: 2, 0 (no effect) and 0x20, 0x80, 0x80.
constexpr int kHdeOff30a = 2, kHdeOff30b = 0;
constexpr int kHde1008a = 0x20, kHde1008b = 0x80, kHde1008c = 0x80;

constexpr MenuRow kHdEffectRows[] = {
    {1, 1, "Test HDTV effect"},
    {2, 1, "-----------------"},
    {4, 1, "Video Out.........:             <1>  -  <8> "},
    {5, 1, "Channel  .........:             <A> <C> <B> "},
    {6, 1, "Mix value.........:             <Lf>    <Rg>"},
    {7, 1, "Inter Module Mix..:             <I>     <E> "},
    {8, 1, "Inter codec link..:             <S>     <L> "},
    {9, 1, "Active Effect.....:             <Z>         "},
    {10, 1, "Quit:                           <Q>         "},
};

// The largest channel of the operating mode.
int HdeLastChannel() { return G.gNmmNbrDpr - 1; }

// Every output and channel back to no effect, queued.
void HdeQueueDefaults() {
  WrMDprvRegs3(4, -1, -1, 0, 0, kHdeOff30a, kHdeOff30b, kHde1008a, kHde1008b, kHde1008c);
}

// The effect registers of the state: in single mode every output first gets the
// defaults, then the chosen output and channel the mix word.
void HdeSend(HdEffectState& st) {
  gMDprvQLen = 0;
  if (st.multi == 0) HdeQueueDefaults();
  const int word = st.mix + (st.intMix ? kHdeIntMixFlag : 0);
  WrMDprvRegs3(4, st.out, st.ch, word, 0, 0, 0, kHde1008a, kHde1008b, kHde1008c);
  SndMDprvCmd(kHdeSendMode);
}

void HdeHead(HdEffectState& st) {
  if (!st.keyed) return;
  st.keyed = false;
  HdeSend(st);
}

void HdeKeyed(HdEffectState& st) { st.keyed = true; }

void HdeValues(HdEffectState& st) {
  plat::Screen& s = plat::Scr();
  auto at = [&](int row, const std::string& text) {
    s.Locate(row, kHdeValueCol);
    s.Print(text);
  };
  at(4, Hex(uint32_t(st.out + 1)));
  at(5, st.ch == -1 ? std::string("All") : Hex(uint32_t(st.ch + 1)) + "  ");
  at(6, StrZ(st.mix, 4));
  at(7, st.intMix ? "Int" : "Ext");
  at(8, st.link);
  at(9, st.multi ? "Multi " : "Single");
}

void HdEffOutput(HdEffectState& st) { st.out = MenuKeyPressed()[0] - '1'; }

void HdEffChannelDown(HdEffectState& st) {
  if (st.ch == -1) {
    st.ch = HdeLastChannel();
  } else if (--st.ch < 0) {
    st.ch = -1;
  }
}

void HdEffChannelUp(HdEffectState& st) {
  if (st.ch == -1) {
    st.ch = 0;
  } else if (++st.ch > HdeLastChannel()) {
    st.ch = -1;
  }
}

void HdEffAllChannels(HdEffectState& st) { st.ch = -1; }

void HdEffToggleMode(HdEffectState& st) { st.multi ^= 1; }

void HdEffIntMix(HdEffectState& st, int on) { st.intMix = on; }

// The link length of each active module's codec: the odd modules' register differs from
// the even ones', so that each pair is linked the long or the short way.
void HdEffLink(HdEffectState& st, bool longLink) {
  for (int m = G.gMod0; m <= G.gMod1; ++m) WrCod(kHdeLinkReg, longLink ? (m & 1) : (m & 1) ^ 1, m);
  st.link = longLink ? "long " : "short";
}

// The play patch of the MVP of module 1, rewritten until Esc; a blank toggles its flag.
void HdEffPatchPlay() {
  plat::Screen& s = plat::Scr();
  s.Locate(kHdeMsgRow, 1);
  s.Print("Patch Play MVP");
  int t = 0;
  for (;;) {
    WrCod16W(kHdePatchReg1, kHdePatchValue, kHdePatchModule);
    WrCod16W(kHdePatchReg2, t, kHdePatchModule);
    const plat::KeyCode k = plat::Inkey();
    if (k == KeyEsc) break;
    if (k == " ") {
      t ^= 1;
      s.Locate(kHdeMsgRow, kHdePatchCol);
      s.Print(StrS(t));
    }
  }
  s.Locate(kHdeMsgRow, 1);
  s.Print(std::string(36, ' '));
}

// In the order the keys are compared (upper-cased); every other key changes the mix value.
constexpr MenuKey<HdEffectState> kHdEffectKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"1", "2", "3", "4", "5", "6", "7", "8"}, MENU_CALL(HdEffOutput, st)},
    {{"a", "A"}, MENU_CALL(HdEffChannelDown, st)},
    {{"b", "B"}, MENU_CALL(HdEffChannelUp, st)},
    {{"c", "C"}, MENU_CALL(HdEffAllChannels, st)},
    {{"z", "Z"}, MENU_CALL(HdEffToggleMode, st)},
    {{"e", "E"}, MENU_CALL(HdEffIntMix, st, 0)},
    {{"i", "I"}, MENU_CALL(HdEffIntMix, st, 1)},
    {{"l", "L"}, MENU_CALL(HdEffLink, st, true)},
    {{"s", "S"}, MENU_CALL(HdEffLink, st, false)},
    {{"y", "Y"}, MENU_CALL(HdEffPatchPlay)},
    {{}, MENU_CALL(AdjValueKey, st.mix, UCase(MenuKeyPressed()), 0, kHdeMixMax)},
};

// The rows are drawn once; each key redraws only the values, after its registers went
// out.
constexpr Menu<HdEffectState> kHdEffectMenu{.rows = kHdEffectRows,
                                            .keys = kHdEffectKeys,
                                            .clear = MenuClear::kNone,
                                            .head = HdeHead,
                                            .tail = HdeValues,
                                            .afterKey = HdeKeyed};

}  // namespace

void AdjValueKey(int& value, const plat::KeyCode& key, int min, int max) {
  if (key == KeyHome) {
    value = min;
  } else if (key == KeyEnd) {
    value = max;
  } else if (key == "+") {
    value += 1;
  } else if (key == KeyRight) {
    value += 5;
  } else if (key == KeyPgUp) {
    value += 20;
  } else if (key == "-") {
    value -= 1;
  } else if (key == KeyLeft) {
    value -= 5;
  } else if (key == KeyPgDn) {
    value -= 20;
  } else if (key == "I") {
    value = InputNum("");
  }
  if (value > max) value = max;
  if (value < min) value = min;
}

std::string HdEffectPicName(const std::string& part) {
  const std::string& dir = G.gCodeSubDir;
  std::string name = dir.size() >= 3 ? dir.substr(2, 1) : std::string();
  if (G.gHdMd == 1 && G.gn1125 == 0) {
    name += G.gStdExt == 0x95 ? '6' : '8';
  } else if (G.gHdMd == 1 && G.gn1125 == 1) {
    name += 'A';
  } else {
    name += G.g50Hz == 0 ? '0' : '1';
  }
  return name + "-" + part + ".f3m";
}

void Nmm_HdEffectPicMenu() {
  ClrScr();
  plat::Scr().PrintLine("Load pictures:");
  RestorePic2(HdEffectPicName("MIX"), 2, -1, G.gMod0, G.gMod1, 0);
  RestorePic2(HdEffectPicName("PIC1"), 2, -1, G.gMod0, G.gMod1, 1);
  RestorePic2(HdEffectPicName("PIC2"), 2, -1, G.gMod0 + 1, G.gMod1, 0);
  RestorePic2(HdEffectPicName("PIC3"), 2, -1, G.gMod0 + 1, G.gMod1, 1);
  ClrScr();
  HdEffectState st;
  st.link = G.gRevV == kHdeRevLongLink ? "long " : "short";
  RunMenu(kHdEffectMenu, st, plat::KeyCode("1"));
  gMDprvQLen = 0;
  HdeQueueDefaults();
  SndMDprvCmd(kHdeSendMode);
}

std::span<const MenuKey<HdEffectState>> HdEffectKeys() { return kHdEffectKeys; }
