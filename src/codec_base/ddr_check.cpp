/*
 * Runs a live DDR check over the codec modules. A menu refresh every 30 ms calls ChkDdrPass, which
 * selects each present module and prints its calibration status and DDRD error counter, plus the
 * DDRU counter when watched. Each value is coloured by its own verdict. ChkDdrState carries the
 * flags between the key handlers and the passes: space and "U" set restart so the next pass clears
 * and reruns the counters, and "U" also sets redraw for the head. errorPresent is rebuilt on every
 * pass and decides whether "Q" asks before leaving. After the menu ends, both counters are stopped
 * on each present module.
 */
#include "codec_base/ddr_check.h"

#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/ddr_cal.h"
#include "base/numtext.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

struct ChkDdrState {
  int restart = 1;  // the next pass clears and starts the error counters
  int redraw = 1;   // the next draw clears the screen first
  int ddru = 0;     // the DDRU check is watched too
  // Cleared at the start of each pass and set by any faulty value, so it reflects only the last
  // pass.
  int errorPresent = 0;
};

namespace {

// Read once per module and pass; it is good only when it equals kDdrCalibrated.
constexpr uint32_t kChkDdrStatus = 0x1014;
// The counter registers. Writing kChkDdrClear and then kChkDdrRun restarts a counter, and
// kChkDdrStop ends it.
constexpr uint32_t kChkDdrD = 0x1064, kChkDdrU = 0x105C;
constexpr uint32_t kChkDdrClear = 9, kChkDdrRun = 1, kChkDdrStop = 0;
// Screen colour numbers: headings, good values, faults, and plain text.
constexpr int kChkDdrWhite = 15, kChkDdrGood = 10, kChkDdrBad = 12, kChkDdrPlain = 7;
// Module m is shown on row m + 6.
constexpr int kChkDdrFirstRow = 6;
constexpr int kChkDdrPassMs = 30;

constexpr MenuRow kChkDdrRows[] = {
    {1, 1, "Check DDR:    CalStatus -> L:VBuf(U13-U15)  D:Ip/Nu(U18-U19)  U:CBuf(U5-U6)", "", kChkDdrWhite},
    {2, 1, "----------", "", kChkDdrWhite},
    {15, 1, " < > Reset Error Cnt", "", kChkDdrWhite},
    {16, 1, " <C> DDR Calibration Request", "", kChkDdrWhite},
    {17, 1, " <U> Enable Chk DDRU ", "", kChkDdrWhite},
    {18, 1, " <Q> Quit", "", kChkDdrWhite},
};

// Clears only when a redraw was asked for, so the 30 ms passes overwrite in place.
void ChkDdrHead(ChkDdrState& st) {
  if (st.redraw == 0) return;
  ClrScr();
  st.redraw = 0;
}

// Prints 0 or 1 after the "<U> Enable Chk DDRU" label.
void ChkDdrFlag(ChkDdrState& st) { PrintAt(17, 22, kChkDdrWhite, StrS(st.ddru)); }

// A value in the colour of its verdict; a fault marks the pass.
void ChkDdrValue(ChkDdrState& st, uint32_t value, bool good, const std::string& after) {
  plat::Screen& s = plat::Scr();
  // The colour stays set after the print; the pass resets it to plain after each module.
  s.SetFg(good ? kChkDdrGood : kChkDdrBad);
  if (!good) st.errorPresent = 1;
  s.Print(Hex(value, 8) + after);
}

// One pass over the modules: restart the counters when asked, then show every present
// module's calibration status and error counts.
void ChkDdrPass(ChkDdrState& st) {
  plat::Screen& s = plat::Scr();
  st.errorPresent = 0;
  // The heading drops the DDRU column while DDRU is not watched.
  PrintAt(4, 2, kChkDdrWhite,
          st.ddru ? "Module       CalStatus  ErrCnt_DDRD   ErrCnt_DDRU" : "Module       CalStatus  ErrCnt_DDRD");
  for (int m = 0; m <= G.gModMax; ++m) {
    // A nonzero return from VSelMod skips that module for the whole pass.
    if (VSelMod(m) != 0) continue;
    s.Locate(m + kChkDdrFirstRow, 2);
    s.SetFg(kChkDdrPlain);
    // Module 0 shows as "Module A", module 1 as "B", and so on.
    s.Print(std::string("Module ") + char('A' + m) + "     ");
    // A restart clears and reruns the DDRD counter, and the DDRU counter only while it is watched.
    if (st.restart) {
      VWr32(kChkDdrD, kChkDdrClear);
      VWr32(kChkDdrD, kChkDdrRun);
      if (st.ddru) {
        VWr32(kChkDdrU, kChkDdrClear);
        VWr32(kChkDdrU, kChkDdrRun);
      }
    }
    const uint32_t status = VRd32(kChkDdrStatus);
    // Counters are good only at 0; any count marks the pass.
    ChkDdrValue(st, status, status == kDdrCalibrated, "   ");
    const uint32_t ddrd = VRd32(kChkDdrD);
    ChkDdrValue(st, ddrd, ddrd == 0, "      ");
    if (st.ddru) {
      const uint32_t ddru = VRd32(kChkDdrU);
      ChkDdrValue(st, ddru, ddru == 0, "        ");
    }
    s.SetFg(kChkDdrPlain);
  }
  // Cleared only after the loop, so every present module is restarted in the same pass.
  st.restart = 0;
}

// Redraws because the heading width changes, and restarts so the DDRU counter starts from a fresh
// clear.
void ChkDdrToggleDdru(ChkDdrState& st) {
  st.ddru ^= 1;
  st.redraw = 1;
  st.restart = 1;
}

void ChkDdrRestart(ChkDdrState& st) { st.restart = 1; }

// Leaves all modules selected, which does not matter because the next pass selects each module
// again.
void ChkDdrCalRequest() {
  VSelMod(kVSelAll);
  Tq27n_ChkDdrCalAll(1);
}

// Leaves at once while no fault shows; with one, only the answer "Y" leaves.
void ChkDdrQuit(ChkDdrState& st) {
  if (st.errorPresent == 0) {
    LeaveMenu();
    return;
  }
  plat::Screen& s = plat::Scr();
  s.SetFg(kChkDdrBad);
  s.Print("Error Present - Sure you want to Quit [N] ");
  Beep2();
  s.SetFg(kChkDdrPlain);
  // Any other answer, an empty one included, stays in the menu and clears the screen on the next
  // pass.
  if (plat::Input("") == "Y") LeaveMenu();
  else st.redraw = 1;
}

constexpr MenuKey<ChkDdrState> kChkDdrKeys[] = {
    {{"u", "U"}, MENU_CALL(ChkDdrToggleDdru, st)},
    {{" "}, MENU_CALL(ChkDdrRestart, st), MenuNext::kStay},
    {{"c", "C"}, MENU_CALL(ChkDdrCalRequest), MenuNext::kStay},
    {{"q", "Q", KeyEsc}, MENU_CALL(ChkDdrQuit, st)},
};

constexpr Menu<ChkDdrState> kChkDdrMenu{.rows = kChkDdrRows,
                                        .keys = kChkDdrKeys,
                                        .clear = MenuClear::kNone,
                                        .head = ChkDdrHead,
                                        .tail = ChkDdrFlag,
                                        .cursorRow = 24,
                                        .cursorCol = 2,
                                        .refresh = ChkDdrPass,
                                        .refreshMs = kChkDdrPassMs};

}  // namespace

void Tq27n_ChkDdr() {
  ChkDdrState st;
  RunMenu(kChkDdrMenu, st);
  // The checks end switched off, DDRU too whether it was watched or not.
  for (int m = 0; m <= G.gModMax; ++m) {
    if (VSelMod(m) != 0) continue;
    VWr32(kChkDdrD, kChkDdrStop);
    VWr32(kChkDdrU, kChkDdrStop);
  }
}

std::span<const MenuKey<ChkDdrState>> ChkDdrMenuKeys() { return kChkDdrKeys; }
