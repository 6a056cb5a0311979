/*
 * Runs the video test menu of the codec modules: RunMenu shows the rows and VideoMenuHead, and
 * each key calls a small action through the key table. Most actions act on the module VSelMod last
 * selected. The delay display and the monitoring keys instead walk modules 0 to gModMax and act on
 * each one that VSelMod accepts. VideoMenuState keeps only the last 32-bit read, which the head
 * shows.
 */
#include "codec_base/video_menu.h"

#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/genlock_std_menu.h"
#include "app/genlock_tools.h"
#include "app/n4m_base.h"
#include "app/video_setup.h"
#include "app/video_status.h"
#include "base/barray.h"
#include "base/numtext.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base/video_channel_regs.h"
#include "codec_base/video_status_monitor.h"
#include "codec_base/video_tools.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"

struct VideoMenuState {
  std::string read;  // the last "G" value, empty until the first
};

namespace {

constexpr uint32_t kVmMonitorReg = 0x1006;
constexpr int32_t kVmDebugReg = 0x1148;
constexpr int kVmDebugLines = 10000;  // shown: the last of 10,001 readings
constexpr int kVmLineOfsRow = 10;

constexpr const char* kVmMonitorTitle =
    "< >ResEr <Z>IniGX <X>SwPll <W>Wr32 <R>Res <A>LstRes <S>Tulp <M>Mode";

constexpr MenuRow kVideoMenuRows[] = {
    {2, 1, "----------------"},
    {4, 1, " <F1-F9> Select monitoring"},
    {0, 1, "     <S> Set video standard"},
    {0, 1, "     <?> Auto detect Status"},
    {0, 1, "     <P> Ini G Play All"},
    {0, 1, "     <R> Ini G Rec All"},
    {0, 1, "     <*> Rd Pvid, Pgr, byta, delay, tc"},
    {0, 1, "     <I> TULP Reini All Module"},
    {0, 1, "     <W> CPU Write 32bit"},
    {0, 1, "     <G> CPU Read 32bit"},
    {0, 1, "     <1> Debug 1"},
    {0, 1, "     <D> Delay in"},
    {0, 1, "     <T> Test point"},
    {0, 1, "     <F> TP Ref Phase"},
};

void VideoMenuHead(VideoMenuState& st) {
  ClrScr();
  plat::Scr().Print("Test Menu Video          Rd32:" + st.read);
}

void VmRead32(VideoMenuState& st) {
  int32_t address = 0;
  // The shown value changes only when VidAskHex returns true, and it is printed as 8 hex digits.
  if (VidAskHex("Read add (hexa)", address)) st.read = Hex(VRd32(address), 8);
}

// "1": the debug word's flag, 9-bit and 2-bit fields, read back to back.
void VmDebugReadings() {
  ClrScr();
  BArr<std::string> lines;
  lines.Dim(0, kVmDebugLines);
  for (int i = 0; i <= kVmDebugLines; ++i) {
    const uint32_t v = VRd32(kVmDebugReg);
    // Each line is bit 31, then bits 10-2 as three decimal digits, then bits 1-0: 0x80000407 gives
    // 1.257.3.
    lines(i) = std::to_string(v >> 31) + "." + StrZ(int32_t(v >> 2 & 0x1FF), 3) + "." + std::to_string(v & 3);
  }
  ViewTxtArray("", lines, kVmDebugLines);
}

void VmDelays() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  // One pass over modules 0 to gModMax, with four channel lines for each module VSelMod accepts,
  // then a key press returns to the menu.
  for (int m = 0; m <= G.gModMax; ++m)
    if (VSelMod(m) == 0)
      for (int c = 0; c < kVidChannels; ++c) s.PrintLine(VidDelayLine(m, c));
  PressAnyKey();
}

void VmInitVideo(int direction) {
  ClrScr();
  // direction is 1 for P (play) and 0 for R (rec); both pass -1 as the third argument.
  IniG_All(direction, G.gOutNewStd, -1, 0, 0);
}

// The monitoring output of every present module.
void VmMonitoring(int code) {
  // Writes the code byte to 0x1006 of each module for which VSelMod returns 0.
  for (int m = 0; m <= G.gModMax; ++m)
    if (VSelMod(m) == 0) VWr8(kVmMonitorReg, code);
}

void VmStatusMonitor() {
  // Compact mode, from the first entry, with no retries; the returned key is not used.
  int first = 0, mode = kVidMonCompact, retries = 0;
  plat::KeyCode key;
  Tq27n_VidStatMon(kVmMonitorTitle, first, mode, retries, key);
}

void VmLineOffset() {
  ClrScr();
  Glk_SelLineOfs(kVmLineOfsRow);
}

// The menu compares keys upper-cased, which makes Ctrl-F4 read as F7.
constexpr MenuKey<VideoMenuState> kVideoMenuKeys[] = {
    {{"w", "W"}, MENU_CALL(VidAskWr32)},
    {{"g", "G"}, MENU_CALL(VmRead32, st)},
    {{"1"}, MENU_CALL(VmDebugReadings)},
    {{"i", "I"}, MENU_CALL(N4m_TulpReiniAll, 1, 0)},
    {{"t", "T"}, MENU_CALL(Tq27n_SelTestPoint)},
    {{"d", "D"}, MENU_CALL(VmDelays)},
    {{"s", "S"}, MENU_CALL(N4mGlk_StdMenu)},
    {{"?"}, MENU_CALL(DisVidGlkStat)},
    {{"p", "P"}, MENU_CALL(VmInitVideo, 1)},
    {{"r", "R"}, MENU_CALL(VmInitVideo, 0)},
    {{KeyF7, KeyCtrlF4}, MENU_CALL(VmMonitoring, 0x9A)},
    {{KeyF6}, MENU_CALL(VmMonitoring, 0x99)},
    {{KeyF5}, MENU_CALL(VmMonitoring, 0x00)},
    {{KeyF1}, MENU_CALL(VmMonitoring, 0x91)},
    {{KeyF2}, MENU_CALL(VmMonitoring, 0xA2)},
    {{KeyF3}, MENU_CALL(VmMonitoring, 0xB3)},
    {{KeyF4}, MENU_CALL(VmMonitoring, 0xC4)},
    {{"*"}, MENU_CALL(VmStatusMonitor)},
    {{"f", "F"}, MENU_CALL(VmLineOffset)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// The menu kit leaves the screen as it is; VideoMenuHead clears it, and there is no tail.
constexpr Menu<VideoMenuState> kVideoMenu{.rows = kVideoMenuRows,
                                          .keys = kVideoMenuKeys,
                                          .clear = MenuClear::kNone,
                                          .head = VideoMenuHead,
                                          .cursorRow = 22,
                                          .cursorCol = 1};

}  // namespace

void Tq27n_VideoMenu() {
  // A new state on each entry, so the head shows an empty read until a G read succeeds.
  VideoMenuState st;
  RunMenu(kVideoMenu, st);
}

std::span<const MenuKey<VideoMenuState>> VideoMenuKeys() { return kVideoMenuKeys; }
