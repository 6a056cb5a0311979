/*
 * Runs the N3M configuration menu. The flags of the J2 to J4 inputs are unpacked from gCodJxSel
 * when the menu opens and are held in a local state, together with the OSD mode letter and the
 * keyed and reinit markers. The afterKey hook sets keyed, so the pass before the next drawing
 * sends the flags to the OSD set-up. Keys that change a value the firmware command carries also
 * set reinit, and only then does the pass send that command with every setting and rewrite the
 * default registers. The C, S, B and P keys write their registers at once instead.
 */
#include <initializer_list>
#include <string>

#include "access/codec_cmds.h"
#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "access/mdprv_queue.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/cod_def_regs.h"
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

// Indexes into the state's flags.
enum N3mFlag { kJ2Src, kJ3Src, kJ4Src, kOsdJ2, kOsdJ3, kOsdJ4, kJ2Dual, kJ4Dual, kJ3Dual };

// Register holding J1's input selection in bit 0: the C key clears the bit (CVBS) and the S key
// sets it (SDI), both through the cached gCod3E3Reg.
constexpr int kCod3E3Reg = 0x3E3;
constexpr int kVidModeReg = 0x100D, kVidStrobeReg = 0x101A;
// Number of strobe bits walked in turn after each module's video mode write.
constexpr int kVidStrobeBits = 8;
constexpr int kLineCount = 10;

// Row, column and text of the fixed screen. N3mConfigValues prints the live values over it, in the
// columns after the dots and after each "0x".
constexpr MenuRow kN3mConfigRows[] = {
    {1, 1, " N3M Dynamic Config                   N3M Static Config"},
    {3, 1, " <2> Src J2.......                    <U> uCode Config....  0x"},
    {4, 1, " <3> Src J3.......                    <J> Vid Config......"},
    {5, 1, " <4> Src J4.......                    <A> Audio Config...."},
    {6, 1, "                                      <T> Standard Ext....  0x"},
    {7, 1, " <7> Osd J2 ......                    <G> Vcod Feat Flag..  0x"},
    {8, 1, " <8> Osd J3 ......                                        "},
    {9, 1, " <9> Osd J4 ......                    <I> Full Reinit     "},
    {10, 1, "                                      <P> VidMode Reinit  "},
    {11, 1, " <D> DLnk J2 .....                                        "},
    {12, 1, " <E> DLnk J4 .....                    <F1> Single CH"},
    {13, 1, " <F> DLnk J3 .....                    <F2> J6/J7 Dual Ch HD  (J2 SD)"},
    {14, 1, "                                      <F3> J6/J7 Dual Ch HD  (J2 HD)"},
    {15, 1, " <C> CVBS on J1                       <F4> J6/J7 Dual Ch 3G2 (J2 HD)"},
    {16, 1, " <S> SDI  on J1                       <F5> J6/J7 Dual Ch 3GB (J2 HD)"},
    {18, 1, " <X> Init OSD HD/SD    ( )            <B> Display XDCam.."},
    {19, 1, " <Y> Init OSD CH1/CH2                 <M> XDCam Enbl....."},
    {20, 1, " <Z> Init OSD HD1/HD2/SDX             <K> CodStartFeat...0x"},
};

// Low byte as two hexadecimal digits, so a value above 0xFF shows only its low byte; for example
// 0x1A5 shows as A5.
std::string Hex2(int value) { return Hex(uint32_t(value) & 0xFF, 2); }

// A channel-initialisation mode: bracketed while the firmware runs in mode 0 (where it
// is taken from the menu), between blanks otherwise.
std::string ChIniModeText(int value) {
  // Both forms are six characters wide, so a change of mode fully overwrites the old text.
  return G.gNmmFwOpMode == 0 ? "[0x" + Hex2(value) + "]" : " 0x" + Hex2(value) + " ";
}

// The three flag groups share one loop because rows 3-5, 7-9 and 11-13 follow the N3mFlag order.
// Row 12 therefore shows kJ4Dual (the E key) and row 13 shows kJ3Dual.
void N3mConfigValues(N3mConfigState& st) {
  const auto& f = st.flags;
  auto put = [](int row, int col, const std::string& text) {
    plat::Scr().Locate(row, col);
    plat::Scr().Print(text);
  };
  put(3, 63, Hex2(G.gNmmFwOpMode));
  put(4, 60, ChIniModeText(G.gChIni_VidMode));
  put(5, 60, ChIniModeText(G.gChIni_AudMode));
  put(6, 63, Hex2(G.gStdExt));
  put(7, 63, Hex2(G.gCodecFtFlags));
  for (int i = 0; i < 3; ++i) {
    put(3 + i, 19, f[size_t(kJ2Src + i)] ? "Ch2" : "Ch1");
    put(7 + i, 19, f[size_t(kOsdJ2 + i)] ? "Off" : "On ");
    put(11 + i, 19, f[size_t(kJ2Dual + i)] ? "Dual Link  " : "Single Link");
  }
  put(18, 25, std::string(1, st.osdMode));
  put(18, 58, G.gSelMvpOut == 1 ? "Yes" : "No ");
  put(19, 58, G.gXDCamEnable == 1 ? "Enabled " : "Disabled");
  put(20, 60, Hex2(G.gLowResMask));
}

// What follows every key but Esc and Q, before the menu is drawn again: the configuration
// when a key changed it, then the selection word and the display set-up.
void N3mConfigPass(N3mConfigState& st) {
  // keyed is set by the afterKey hook, so the OSD set-up below runs after a key, and the firmware
  // command only runs when that key also set reinit.
  if (st.keyed) {
    st.keyed = false;
    if (st.reinit) {
      // SetVar_NmmFwOpMode runs first, then the command with all seven settings, then the default
      // registers. gLowResMask only goes out here, since its own key does not set reinit.
      SetVar_NmmFwOpMode();
      WrCmdDprv(G.gNmmFwOpMode, G.gChIni_VidMode, G.gChIni_AudMode, G.gXDCamEnable, G.gLowResMask, G.gStdExt,
                G.gCodecFtFlags);
      SetCodDefRegs();
    }
    auto& f = st.flags;
    InitCodOsd(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
  }
  // Cleared even when keyed was false, so a reinit request never lasts past one pass. The menu's
  // clear setting is kNone, so this ClrScr is what blanks the screen before the redraw.
  st.reinit = false;
  ClrScr();
}

void N3mConfigKeyed(N3mConfigState& st) { st.keyed = true; }

// Returns the first character of the upper-cased key name; for example "d" gives 'D'. Only
// handlers whose keys are single letters or digits use it.
char PressedLetter() { return UCase(std::string(MenuKeyPressed()))[0]; }

void N3mInitOsdMode(N3mConfigState& st) {
  st.osdMode = PressedLetter();
  // X, Y and Z select "/T", "/T2" and "/T3". The letter is kept and shown between the brackets of
  // row 18.
  Osd_Init(st.osdMode == 'X' ? "/T" : st.osdMode == 'Y' ? "/T2" : "/T3");
}

// "2", "3", "4" the sources, "7", "8", "9" the display switches, "D", "E", "F" the dual
// links of J2, J4 and J3: the flags in their own order.
void N3mToggleFlag(N3mConfigState& st) {
  // A key's position in this string is its N3mFlag index, so D, E and F reach kJ2Dual, kJ4Dual and
  // kJ3Dual. A letter not in the string leaves the flags unchanged.
  const std::string keys = "234789DEF";
  const size_t i = keys.find(PressedLetter());
  if (i != std::string::npos) st.flags[i] ^= 1;
}

// Writes the whole cached byte, so C and S change only bit 0 and the other bits keep their
// gCod3E3Reg values.
void WrCod3E3() { WrMDprv8(0, -1, -1, kCod3E3Reg, G.gCod3E3Reg); }
void N3mCvbsOnJ1() {
  G.gCod3E3Reg &= 0xFE;
  WrCod3E3();
}
void N3mSdiOnJ1() {
  G.gCod3E3Reg |= 1;
  WrCod3E3();
}

void N3mFullReinit(N3mConfigState& st) { st.reinit = true; }

// Each active module takes the video mode at the start of a field, then the strobe
// register walks its eight bits a frame apart.
void N3mVidModeReload() {
  ClrScr();
  // The module range is inclusive, and nothing is written when gMod0 exceeds gMod1. For example,
  // gMod0 0 and gMod1 1 take two line waits and sixteen frame waits.
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    Glk_WaitVcntAny(kLineCount);
    WrCod(kVidModeReg, G.gChIni_VidMode, m);
    for (int i = 0; i < kVidStrobeBits; ++i) {
      WrCod(kVidStrobeReg, 1 << i, m);
      Glk_WaitNFrm(1);  // a key only shortens this frame's wait
    }
  }
}

// The console's prompt at (row, col) and a hexadecimal answer; an empty line keeps the
// value.
void N3mEditHex(int row, int col, int& value) {
  plat::Scr().Locate(row, col);
  const std::string answer = plat::Input("");
  // RTrim drops trailing blanks before ValHex. The value is stored unmasked, while the screen
  // shows only its low byte.
  if (!answer.empty()) value = ValHex(RTrim(answer));
}

// Help lines are printed one per row, from the given row at column 1, below the menu rows.
void N3mHelp(int row, std::initializer_list<const char*> lines) {
  plat::Scr().Locate(row, 1);
  for (const char* line : lines) plat::Scr().PrintLine(line);
}

void N3mEditAudMode(N3mConfigState& st) {
  N3mEditHex(5, 67, G.gChIni_AudMode);
  st.reinit = true;
}

void N3mFwOpMode(N3mConfigState& st) {
  SelFwOpModeMenu();
  st.reinit = true;
}

void N3mEditVidMode(N3mConfigState& st) {
  N3mHelp(22, {"     b7       b6      b5       b4       b3       b2       b1        b0",
               "     --       --      J2=HD    J6=3GB   J6=3G2   DualCh   J4=SD     J3=HD"});
  N3mEditHex(4, 67, G.gChIni_VidMode);
  st.reinit = true;
}

void N3mEditStdExt(N3mConfigState& st) {
  N3mHelp(22, {"   b7=Force  b6=x  b5=x  b4=m2HD  b3=DL1080p  b2=Cod1080p  b1=LevB  b0=3GSdi", "",
               "   1080p: 3GA=95 3GB-DL=9F HD-DL=9C    HD: 3GB-DS=93 HD=80 "});
  PrintAt(6, 66, 7, "  ");
  N3mEditHex(6, 66, G.gStdExt);
  st.reinit = true;
}

void N3mEditFeatFlags(N3mConfigState& st) {
  N3mHelp(22, {"   b0=EnSHV", "", "   Regular:0  SuperHighVision=1"});
  PrintAt(7, 66, 7, "  ");
  N3mEditHex(7, 66, G.gCodecFtFlags);
  st.reinit = true;
}

void N3mSingleChannel(N3mConfigState& st) {
  G.gNmmFwOpMode = 0;
  st.reinit = true;
}

// F2 to F5: the dual-channel presets, which differ in the video mode and J2's link.
void N3mDualChPreset(N3mConfigState& st) {
  struct Preset {
    KeyConst key;
    int vidMode, j2Dual;
  };
  // The video modes follow the J help bits. 0x05 is DualCh with J3=HD and J2 SD; 0x25 adds J2=HD;
  // 0x2D and 0x35 further add J6=3G2 or J6=3GB.
  static constexpr Preset kPresets[] = {{KeyF2, 0x05, 0}, {KeyF3, 0x25, 1}, {KeyF4, 0x2D, 1}, {KeyF5, 0x35, 1}};
  for (const Preset& p : kPresets) {
    // This key entry lists only F2 to F5, so exactly one preset matches.
    if (!(MenuKeyPressed() == p.key)) continue;
    G.gNmmFwOpMode = 1;
    G.gChIni_AudMode = 0x11;
    G.gChIni_VidMode = p.vidMode;
    // Every flag is replaced: J3 takes Ch2, J2's link follows the preset, each OSD is on (0) and
    // the other links are single.
    st.flags = {0, 1, 0, 0, 0, 0, p.j2Dual, 0, 0};
    st.reinit = true;
  }
}

void WrSelMvpOut() { WrMDprvReg24(2, -1, -1, G.gMixEffect, G.gSelMvpOut); }

void N3mXdcamDisplay() {
  G.gSelMvpOut ^= 1;
  // The display can only be selected while XDCam is enabled. Otherwise the toggle falls back to 0,
  // and 0 is written.
  if (G.gXDCamEnable == 0) G.gSelMvpOut = 0;
  WrSelMvpOut();
}

void N3mXdcamEnable(N3mConfigState& st) {
  G.gXDCamEnable ^= 1;
  // Disabling also drops the display selection at once. The enable flag itself reaches the
  // firmware through the reinit command.
  if (G.gXDCamEnable == 0) {
    G.gSelMvpOut = 0;
    WrSelMvpOut();
  }
  st.reinit = true;
}

// Edits gLowResMask without setting reinit, so the new mask is sent with the next key that does
// set it.
void N3mEditLowRes() {
  N3mHelp(22, {"     b7=bRec  b1=MP2   b0=Lowres"});
  N3mEditHex(20, 65, G.gLowResMask);
}

// Each entry pairs key names with a handler. Letters are listed in both cases, while F1 to F5 and
// Esc use key constants.
constexpr MenuKey<N3mConfigState> kN3mConfigKeys[] = {
    {{"l", "L"}, MENU_CALL(SelTestPointMenu)},
    {{"x", "X", "y", "Y", "z", "Z"}, MENU_CALL(N3mInitOsdMode, st)},
    {{"2", "3", "4", "7", "8", "9", "d", "D", "e", "E", "f", "F"}, MENU_CALL(N3mToggleFlag, st)},
    {{"c", "C"}, MENU_CALL(N3mCvbsOnJ1)},
    {{"s", "S"}, MENU_CALL(N3mSdiOnJ1)},
    {{"i", "I"}, MENU_CALL(N3mFullReinit, st)},
    {{"p", "P"}, MENU_CALL(N3mVidModeReload)},
    {{"a", "A"}, MENU_CALL(N3mEditAudMode, st)},
    {{"u", "U"}, MENU_CALL(N3mFwOpMode, st)},
    {{"j", "J"}, MENU_CALL(N3mEditVidMode, st)},
    {{"t", "T"}, MENU_CALL(N3mEditStdExt, st)},
    {{"g", "G"}, MENU_CALL(N3mEditFeatFlags, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{KeyF1}, MENU_CALL(N3mSingleChannel, st)},
    {{KeyF2, KeyF3, KeyF4, KeyF5}, MENU_CALL(N3mDualChPreset, st)},
    {{"b", "B"}, MENU_CALL(N3mXdcamDisplay)},
    {{"m", "M"}, MENU_CALL(N3mXdcamEnable, st)},
    {{"k", "K"}, MENU_CALL(N3mEditLowRes)},
};

constexpr Menu<N3mConfigState> kN3mConfigMenu{.rows = kN3mConfigRows,
                                              .keys = kN3mConfigKeys,
                                              .clear = MenuClear::kNone,
                                              .head = N3mConfigPass,
                                              .tail = N3mConfigValues,
                                              .afterKey = N3mConfigKeyed};

}  // namespace

std::span<const MenuKey<N3mConfigState>> N3mConfigMenuKeys() { return kN3mConfigKeys; }

void N3m_ConfigMenu() {
  N3mConfigState st;
  auto& f = st.flags;
  // The state is local to this call, so its flags are rebuilt from the packed gCodJxSel word each
  // time the menu opens.
  UnpackCodJxSel(G.gCodJxSel, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
  RunMenu(kN3mConfigMenu, st);
}
