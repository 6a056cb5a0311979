/*
 * Runs the DIMM tests as key loops over the mode routines: a start, then the live screen again and
 * again, acting on the key it hands back, a fresh verdict and a question before leaving, and a
 * stop at the end. The two-board loop keeps which board is shown and starts, reads and stops the
 * storage board only when path 3 is available. The older host screen does the same work by direct
 * register writes with its own draw, pass and key loop, sharing only the calibration wait and the
 * quit key test.
 */
#include "host_storage/dimm_test_menu.h"

#include <cstdint>
#include <string>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/dimm_test_parts.h"
#include "host_storage/settings.h"
#include "platform/io.h"
#include "transceiver/sfp_status.h"

namespace {

using DimmTestFn = void (*)(int Sx, int mode, int& ok, std::string& key);

constexpr int kDimmAsk = 14, kDimmWarn = 12;

// Keys arrive upper-cased, so "q" also quits.
bool DimmQuitKey(const std::string& key) { return key == "Q" || key == KeyEsc; }

// "S": the codec boards' SFP status, when codec modules are present.
void DimmSfpKey() {
  if (G.gModAct == 0) return;
  N4m_SfpStatus(G.gPath2Avail == 1 ? 2 : 0, 0, 255);
}

// The quit question on the blanked row 24; only an exact "Y" confirms. A warning (colour
// 12) sounds the beep.
bool DimmConfirmQuit(const std::string& question, bool warn) {
  PrintAt(24, 2, 7, std::string(78, ' '));
  plat::Screen& s = plat::Scr();
  s.Locate(24, 2);
  const int fg = s.Fg();
  s.SetFg(warn ? kDimmWarn : kDimmAsk);
  s.Print(question);
  if (warn) Beep2();
  // Any answer but exactly "Y", including "y" or an empty line, keeps the test running; the colour
  // in use before is restored either way.
  const std::string answer = plat::LineInput("");
  s.SetFg(fg);
  return answer == "Y";
}

void DimmSingleBoardMenu(DimmTestFn test, int Sx) {
  int ok = 0;
  std::string key;
  test(Sx, kDimmStart, ok, key);
  for (;;) {
    test(Sx, kDimmScreen, ok, key);
    // H, R or any other key not handled here just shows the screen again.
    if (key == "S") {
      DimmSfpKey();
    } else if (key == "Z") {
      test(Sx, kDimmStart, ok, key);
    } else if (DimmQuitKey(key)) {
      // The verdict comes from a fresh status read, not from the screen's last pass, and picks the
      // plain question or the warning with its beep.
      test(Sx, kDimmResult, ok, key);
      const bool pass = ok == 1;
      if (DimmConfirmQuit(pass ? "Exit Test - Are you sure [N] " : "Error Present - Sure you want to Quit [N] ", !pass))
        break;
    }
  }
  // Reached only through a confirmed quit; the tester is stopped and its run marked not started.
  test(Sx, kDimmStop, ok, key);
}

}  // namespace

void Q4m_DimmTestMenu(int& sx) { DimmSingleBoardMenu(Q4m_DimmTest, sx); }
void L4m_DimmTestMenu(int& sx) { DimmSingleBoardMenu(L4m_DimmTest, sx); }

void Q4mL4m_DimmTestMenu(int& hostSx, int& storageSx) {
  // When the storage path is absent its test is never started, R is ignored and its verdict counts
  // as a pass.
  const bool storage = G.gPath3Avail == 1;
  int ok = 0;
  std::string key;
  Q4m_DimmTest(hostSx, kDimmStart, ok, key);
  if (storage) L4m_DimmTest(storageSx, kDimmStart, ok, key);
  bool hostShown = true;
  for (;;) {
    if (hostShown) Q4m_DimmTest(hostSx, kDimmScreen, ok, key);
    else L4m_DimmTest(storageSx, kDimmScreen, ok, key);
    if (key == "S") {
      DimmSfpKey();
    } else if (key == "R") {
      if (storage) hostShown = false;
    } else if (key == "H") {
      hostShown = true;
    } else if (key == "Z") {
      if (hostShown) Q4m_DimmTest(hostSx, kDimmStart, ok, key);
      else L4m_DimmTest(storageSx, kDimmStart, ok, key);
    } else if (DimmQuitKey(key)) {
      // storageOk starts at 1 so an absent storage board does not fail the quit.
      int hostOk = 0, storageOk = 1;
      Q4m_DimmTest(hostSx, kDimmResult, hostOk, key);
      if (storage) L4m_DimmTest(storageSx, kDimmResult, storageOk, key);
      const bool pass = hostOk == 1 && storageOk == 1;
      std::string question = "Exit Test - Are you sure [N] ";
      // Each failing board is named: both failing gives "Q4M not OK - L4M not OK - Sure you want
      // to Quit [N] ".
      if (!pass)
        question = std::string(hostOk == 1 ? "" : "Q4M not OK - ") + (storageOk == 1 ? "" : "L4M not OK - ") +
                   "Sure you want to Quit [N] ";
      if (DimmConfirmQuit(question, !pass)) break;
      // After a refused quit with both passing the view stays; after a failure it moves to the
      // failing board when the shown one passed, toggles when both failed, and stays when only the
      // shown board failed.
      if (pass) continue;
      // Show a board that failed.
      if (hostShown && hostOk == 1) hostShown = false;
      else if (!hostShown && storageOk == 1) hostShown = true;
      else if (hostOk != 1 && storageOk != 1) hostShown = !hostShown;
    }
  }
  Q4m_DimmTest(hostSx, kDimmStop, ok, key);
  if (storage) L4m_DimmTest(storageSx, kDimmStop, ok, key);
}

// ---- The older host screen ----

namespace {

// Offset and first lane counters share 0x1020 here as on kQ4mDimm; the wait gets a fixed bound of
// 100000 extra reads.
constexpr int32_t kV1Status = 0x1014, kV1Offset = 0x1020, kV1Lanes = 0x1020;
constexpr int kV1Running = 0x8A, kV1CalBound = 100000;
constexpr int kV1PassMs = 50, kV1NoticeMs = 500;

void V1Go(int Sx) {
  Tq27m_Wr(Sx, kDimmCalWaitReg, 0xC1);
  Tq27m_Wr(Sx, kDimmCalWaitReg, 0xC0);
}

// The calibration request and its wait; 1 when the status byte came.
int V1Calibrate(int Sx) {
  Tq27m_Wr(Sx, kDimmCalWaitReg, 0x00);
  Tq27m_Wr(Sx, kDimmCalWaitReg, 0x80);
  // Returns 1 only when the status byte 0x8A arrived; the counters are cleared and run either way.
  const int done = DimmCalWait(kV1Running, kV1CalBound, Sx);
  V1Go(Sx);
  return done;
}

// Clears the screen and draws only labels; values come back with the next V1Pass, so a redraw
// after a notice or an input wipes them.
void V1Draw() {
  ClrScr();
  PrintAt(1, 1, 15, "Q4M DIMM Test:");
  PrintAt(2, 1, 15, "---------------");
  PrintAt(4, 1, 15, " Status:          NbrErr:");
  PrintAt(6, 1, 15, " J1 SODIMM U");
  PrintAt(15, 1, 15, " J5 SODIMM D");
  PrintAt(24, 1, 15, " < >Reset Error Cnt   <C>DDR Calibration Request   <D>OfsR/W   <Q>Quit   V1.03");
  PrintH(24, 1, " < >                  <C>                          <D>         <Q>", 14, 0);
}

// One pass; the errors present (the status byte not the running value or a count).
bool V1Pass(int Sx) {
  uint32_t word = 0;
  Tq27m_Rd32(Sx, kV1Status, word);
  const uint32_t status = word >> 24, count = word & 0xFFFF;
  PrintAt(4, 10, status == kV1Running ? 10 : 12, Hex(status, 2));
  PrintAt(4, 27, count == 0 ? 10 : 12, Hex(count, 4));
  if (word & (1u << 16))
    for (int slot = 0; slot < 2; ++slot)
      for (int i = 0; i < 4; ++i) {
        uint32_t reg = 0;
        // Slot s, register i at 0x1020 + 0x10 × s + 4 × i drawn from row 6 + 9s + 2i: slot 1, i 3
        // reads 0x102C and fills rows 21 and 22 with b55...b48 and b63...b56.
        Tq27m_Rd32(Sx, kV1Lanes + 0x10 * slot + 4 * i, reg);
        const int row = 6 + 9 * slot + 2 * i;
        for (int half = 0; half < 2; ++half) {
          const uint32_t n = half ? reg >> 16 : reg & 0xFFFF;
          const int bottom = 16 * i + 8 * half;
          PrintAt(row + half, 16, n == 0 ? 10 : 12,
                  "b" + StrZ(bottom + 7, 2) + "...b" + StrZ(bottom, 2) + ": " + Hex(n, 4));
        }
      }
  // As on the newer screen, a set lane flag alone does not count as an error.
  return status != kV1Running || count != 0;
}

}  // namespace

void Q4m_DimmTestV1(int Sx) {
  // The calibration result at entry is not shown.
  Tq27m_Wr(Sx, kV1Offset, 0x10);
  V1Calibrate(Sx);
  V1Draw();
  bool errors = false;
  for (;;) {
    // errors reflects only the latest pass, so a quit right after a clean pass leaves without
    // asking.
    errors = V1Pass(Sx);
    plat::Scr().Locate(24, 2);
    plat::SleepKey(kV1PassMs);
    const std::string key = UCase(plat::Inkey());
    if (key.empty()) continue;
    if (key == " ") {
      V1Go(Sx);
    } else if (key == "C") {
      // No notice appears when the wait ran out, and the redraw after the pause removes
      // "Calibration OK" again.
      const int done = V1Calibrate(Sx);
      // Only a calibration whose status came back says so.
      if (done) PrintAt(4, 44, 10, "Calibration OK");
      plat::SleepKey(kV1NoticeMs);
      V1Draw();
    } else if (key == "D") {
      plat::Scr().Locate(4, 44);
      Tq27m_Wr(Sx, kV1Offset, int(ValLng(plat::Input("Offset R/W add")) & 0xFF));
      V1Draw();
    } else if (DimmQuitKey(key)) {
      if (!errors) break;
      PrintAt(24, 2, 7, std::string(78, ' '));
      plat::Scr().Locate(24, 2);
      plat::Scr().SetFg(12);
      plat::Scr().Print("Error Present - Sure you want to Quit [N] ");
      Beep2();
      const std::string answer = plat::LineInput("");
      // Foreground goes back to 7, not to the colour in use before the question.
      plat::Scr().SetFg(7);
      if (answer == "Y") break;
      V1Draw();
    }
  }
  // Every exit writes the stop byte 0x80 to the control register.
  Tq27m_Wr(Sx, kDimmCalWaitReg, 0x80);
}
