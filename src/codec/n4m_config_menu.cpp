/*
 * Runs the N4M configuration menu: a fixed screen of rows, a key table whose handlers
 * re-initialise the OSD, pick a test point or change the static settings, and a head and a tail
 * routine that RunMenu is given with the table. The handlers that change a setting only set
 * N4mConfigState.reinit. N4mConfigPass clears that flag, sets the firmware op mode variable and
 * sends the command to all modules, so one changed setting sends one command. N4mConfigValues
 * prints the four static values in column 61 of rows 3 to 6.
 */
#include <cstdint>
#include <initializer_list>
#include <string>

#include "access/codec_cmds.h"
#include "app/genlock_regs.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/codec_config.h"
#include "codec/osd.h"
#include "codec/settings.h"
#include "codec/test_point.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/op_mode_menus.h"
#include "console/op_modes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kN4mValueColour = 10;
// The start-features pattern is stored in two globals: bits 0-1 in gLowResMask, bit 31 and bits
// 2-7 in gN4mStartFeat; bits 8-30 of an entry are dropped.
constexpr uint32_t kStartFeatBits = 0x800000FC, kLowResBits = 3;
constexpr int kSfp12G5Bit = 7;

constexpr MenuRow kN4mConfigRows[] = {
    {1, 1, " N4M Dynamic Config               N4M Static Config"},
    {3, 1, " <X> Init OSD Mod/N4M/Ch          <U> uCode Config......... 0x"},
    {4, 1, " <Y> Init OSD Mod/Ch              <F> CodStartFeat......... 0x"},
    {5, 1, " <Z> Init OSD Clear                   DebugFeat............ 0x"},
    {6, 1, "                                  <E> Module Enbl Pat Codec 0x"},
    {7, 1, "                                  <I> Full Reinit             "},
    {8, 1, " <L> Select test point"},
};

void N4mConfigValues(N4mConfigState&) {
  // Rebuilds the pattern the operator entered: an entry of 0x800000C5 is stored as 1 and
  // 0x800000C4 and shown again as 0x800000C5.
  const int32_t feat = int32_t((uint32_t(G.gLowResMask) & kLowResBits) | (uint32_t(G.gN4mStartFeat) & kStartFeatBits));
  // feat >> 24 is a signed shift, so the DebugFeat row shows the top byte: 0x80 when bit 31 is
  // set. Only the low byte of each value is printed.
  const int32_t values[] = {G.gNmmFwOpMode, feat, feat >> 24, G.gModAllowMask};
  for (int i = 0; i < 4; ++i) PrintAt(3 + i, 61, kN4mValueColour, "0x" + Hex(uint32_t(values[i]) & 0xFF, 2));
  plat::Scr().SetFg(7);
}

// After every key: a changed configuration goes to every active module.
void N4mConfigPass(N4mConfigState& st) {
  // The flag is cleared before the command goes out, so keys that changed nothing send nothing.
  if (st.reinit) {
    st.reinit = false;
    SetVar_NmmFwOpMode();
    WrCmdAllMod(G.gNmmFwOpMode, G.gOutNewStd, G.gOutNewStd);
  }
  ClrScr();
}

void N4mInitOsdFull() { Osd_Init(""); }
void N4mInitOsdPlain() { Osd_Init("/Y"); }
void N4mInitOsdClear() { Osd_Init("/Z"); }
void N4mFullReinit(N4mConfigState& st) { st.reinit = true; }

void N4mFwOpMode(N4mConfigState& st) {
  SelFwOpModeMenu();
  st.reinit = true;
}

// A hexadecimal answer at row 20 after the help lines; false for an empty one.
bool N4mAskHex(std::initializer_list<const char*> help, const char* prompt, int32_t& value) {
  plat::Scr().Locate(20, 1);
  for (const char* line : help) plat::Scr().PrintLine(line);
  const std::string answer = plat::Input(prompt);
  if (answer.empty()) return false;
  // Trailing blanks are trimmed before the hex parse; on an empty answer the caller's value is
  // left untouched.
  value = ValHex(RTrim(answer));
  return true;
}

void N4mStartFeatures(N4mConfigState& st) {
  int32_t v = 0;
  if (!N4mAskHex({" b31=DisGxConf", " b7=IP12G5 (auto)  b6=UHD_SglStr     b5=DprPtpSync     b4=AES67",
                  " b3=64Aud          b2=VidIP          b1=ProxAud        b0=ProxVid", ""},
                 " Features Enable Pattern (hexa):", v))
    return;
  G.gLowResMask = int(uint32_t(v) & kLowResBits);
  G.gN4mStartFeat = int32_t(uint32_t(v) & kStartFeatBits);
  // The 12G5 flag is not the operator's: the genlock board tells which SFP is fitted.
  int valid = 0, delay = 0, sfp = 0, word = 0;
  Glk_RdOutStd(valid, delay, sfp, word);
  // Whatever the operator typed for bit 7 is replaced by bit 0 of the SFP value from the genlock
  // board: an entry of 0x80 with sfp 0 stores bit 7 clear.
  G.gN4mStartFeat = (G.gN4mStartFeat & ~(1 << kSfp12G5Bit)) | (sfp & 1) << kSfp12G5Bit;
  st.reinit = true;
}

void N4mModuleEnable(N4mConfigState& st) {
  int32_t v = 0;
  if (!N4mAskHex({}, " Module Enable for Codec Mgt (hexa bit pattern):", v)) return;
  // All 32 bits are stored, though the screen shows only the low byte.
  G.gModAllowMask = v;
  st.reinit = true;
}

// Each letter is matched in both cases; Esc also quits. N4mConfigMenuKeys hands this same table to
// other callers.
constexpr MenuKey<N4mConfigState> kN4mConfigKeys[] = {
    {{"l", "L"}, MENU_CALL(SelTestPointMenu)},
    {{"x", "X"}, MENU_CALL(N4mInitOsdFull)},
    {{"y", "Y"}, MENU_CALL(N4mInitOsdPlain)},
    {{"z", "Z"}, MENU_CALL(N4mInitOsdClear)},
    {{"i", "I"}, MENU_CALL(N4mFullReinit, st)},
    {{"u", "U"}, MENU_CALL(N4mFwOpMode, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"f", "F"}, MENU_CALL(N4mStartFeatures, st)},
    {{"e", "E"}, MENU_CALL(N4mModuleEnable, st)},
};

constexpr Menu<N4mConfigState> kN4mConfigMenu{.rows = kN4mConfigRows,
                                              .keys = kN4mConfigKeys,
                                              .clear = MenuClear::kNone,
                                              .head = N4mConfigPass,
                                              .tail = N4mConfigValues};

}  // namespace

std::span<const MenuKey<N4mConfigState>> N4mConfigMenuKeys() { return kN4mConfigKeys; }

void N4m_ConfigMenu() {
  N4mConfigState st;
  RunMenu(kN4mConfigMenu, st);
}
