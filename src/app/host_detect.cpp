/*
 * Detects the host board. GetQmmVersion first lets GetQ4mInfo identify a Q4M, then releases the
 * host processor with ResetQmm(1) and loads a Q4M's CDL. WaitForVersion then polls the
 * microcontroller through QmmPollVersion in up to two timed phases, the second after ResetQmm(2).
 * For a board that is not a Q4M, HostTypeOf turns the answered version into gEnQ3M. The results go
 * into gEnQ3M, gRevRvq, gHboot and the two texts; SetFpgaBases runs after detection in every case.
 */
#include "app/host_detect.h"

#include <cmath>
#include <cstdint>

#include "access/host_mailbox.h"
#include "access/tq27m_access.h"
#include "app/byte_hex.h"
#include "app/settings.h"
#include "app/host_board.h"
#include "app/reset_qmm.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/tq27m_indirect.h"
#include "host_storage/q4m_cdl.h"
#include "host_storage/q4m_regs.h"
#include "platform/io.h"

namespace {

constexpr int kVersionCmd = 1;
constexpr int kNoHost = -1;
constexpr int kStepMs = 250;
constexpr int kEndShowMs = 1000;
constexpr int kAbortShowMs = 2000;
constexpr int kCdlLoadBit = 0x80;
constexpr const char* kCdlFile = "q4m_cdl.rbf";
// The highest major version a booted host board's microcontroller answers.
constexpr int kBootedMajorMax = 32;

// The host board type that a first-generation or D3OD microcontroller's version gives.
int HostTypeOf(int major, int minor) {
  // Worked values: 33.x gives 2, 1.2 gives 0, 1.3 gives 1, 5.0 gives 1, 0.x gives -1.
  if (major > kBootedMajorMax) return 2;
  if (major == 1) return minor <= 2 ? 0 : 1;
  if (major >= 2) return 1;
  return kNoHost;
}

struct WaitResult {
  bool answered = false;
  bool aborted = false;
  int major = 0, minor = 0;
};

// The two waiting phases; row 24 is cleared again when it showed progress.
WaitResult WaitForVersion(const std::string& board, std::string& ucVersion, int timeoutMs) {
  WaitResult r;
  bool shown = false;
  // A key in phase 0 ends only the inner loop and leads on to phase 1 with its reset; only an
  // answer or a key in phase 1 skips the rest.
  for (int phase = 0; phase < 2 && !r.answered && !r.aborted; ++phase) {
    if (phase == 1) ResetQmm(2);
    const std::string lead = phase == 0 ? "Waiting for uC Version - " : "Reset + Wait for uC Version - ";
    for (int elapsed = 0;;) {
      int answered = 0;
      QmmPollVersion(r.major, r.minor, ucVersion, answered);
      if (answered == 1) {
        r.answered = true;
        break;
      }
      plat::SleepKey(kStepMs);
      elapsed += kStepMs;
      // With timeoutMs 30000 the polls fall at 0, 250 and so on to 30000 ms (121 per phase); the
      // break comes at 30250.
      if (elapsed > timeoutMs) break;
      // Rounded to the nearest second: 1250 ms shows 01, 1750 ms shows 02.
      const int seconds = int(std::lround(elapsed / 1000.0));
      // The first message saves the row and later ones only redraw, so the clear below can restore
      // it once.
      MsgLine(shown ? kMsgShow : kMsgSaveShow, 24, 5, 15, lead + board + " - " + StrZ(seconds, 2));
      shown = true;
      if (!plat::Inkey().empty()) {
        r.aborted = phase == 1;
        break;
      }
    }
  }
  if (shown) MsgLine(kMsgClear, 24, 5, 15, "");
  if (!r.answered) {
    // Major is forced to 0 so a caller never sees a partial value from a poll that did not answer.
    r.major = 0;
    Beep2();
    plat::KeyCode key;
    MsgLineWait(24, 12, 15, r.aborted ? "Get QMM Version - User Abort!" : "Get QMM Version - Time Out!", key,
                kEndShowMs);
  }
  return r;
}

// The diagnostic rows of display 1, on the current screen: the results and, of a Q4M,
// its FPGA's build date and time words (zeros for other boards).
void ShowVersionRows(const std::string& hwVersion, const std::string& ucVersion, bool q4m) {
  uint32_t date = 0, time = 0;
  if (q4m) {
    Tq27m_Rd32(kHostSx, G.GxBuildDate, date);
    Tq27m_Rd32(kHostSx, G.GxBuildTime, time);
  }
  plat::Screen& s = plat::Scr();
  s.PrintLine("Hw_Version$...: " + hwVersion);
  s.PrintLine("uc_Version$...: " + ucVersion);
  s.PrintLine("gEnQ3m........: " + std::to_string(G.gEnQ3M));
  s.PrintLine("gRevRvq.......: " + H2(G.gRevRvq));
  s.PrintLine("gHboot........: " + std::to_string(G.gHboot));
  s.PrintLine("Q4m RBF date..: " + Hex(date, 8));
  // Only the low 24 bits of the time word are shown, as six hex digits.
  s.PrintLine("Q4m RBF time..: " + Hex(time & 0xFFFFFF, 6));
}

}  // namespace

void QmmPollVersion(int& major, int& minor, std::string& ucText, int& answered) {
  DprIssue(kVersionCmd);
  DprRing();
  uint8_t handshake = kDprPending;
  for (int i = 0; i <= G.gDprPollsPerMs; ++i) handshake = DprRd8(kDprAck);
  if ((handshake & 0xF0) != 0) {
    answered = 0;
    return;
  }
  answered = 1;
  major = DprRd8(kDprParam);
  minor = DprRd8(kDprParam + 1);
  ucText = DprVersionText();
}

std::string DprVersionText() {
  // Reads the mailbox bytes again instead of taking values from the caller, so it shows whatever
  // answer is there now.
  return H2(DprRd8(kDprParam)) + "." + H2(DprRd8(kDprParam + 1)) + "   " + H2(DprRd8(kDprParam + 2)) + "-" +
         H2(DprRd8(kDprParam + 3)) + "-" + H2(DprRd8(kDprParam + 4));
}

void GetQmmVersion(int display, std::string& hwVersion, std::string& ucVersion, int timeoutMs) {
  // Set to -1 before GetQ4mInfo, so a board it does not mark as a Q4M is not taken for one.
  G.gEnQ3M = kNoHost;
  int id = 0, pcb = 0, comp = 0, st1 = 0, cit = 0;
  std::string info;
  GetQ4mInfo(id, pcb, comp, st1, cit, info);
  const bool q4m = G.gEnQ3M == kQ4mType;

  ResetQmm(1);
  if (q4m) {
    // The CDL load bit is written to the Q4M's I/O register before the download.
    WrQ4mIoReg1B(kCdlLoadBit);
    int configured = 0;
    Q4mDwlCdl(kCdlFile, 0, configured);
  }

  const WaitResult r = WaitForVersion(q4m ? info : "QMM", ucVersion, timeoutMs);
  if (!q4m) {
    // A board that is not a Q4M and gave no answer stays at -1, the same as an unknown version.
    G.gEnQ3M = r.answered ? HostTypeOf(r.major, r.minor) : kNoHost;
    if (G.gEnQ3M == kNoHost) {
      plat::KeyCode key;
      MsgLineWait(24, 12, 15,
                  r.aborted ? "Qmm detect Aborted - Qmm Board not managed" : "No Qmm Board or Unknow Version ", key,
                  kAbortShowMs);
    }
  }
  SetFpgaBases();

  if (q4m) {
    // A microcontroller that never answered counts as major version 0: the board still
    // counts as booted, and only the time-out line tells of the fault. The build stamp
    // is read from the host FPGA's own registers.
    G.gRevRvq = id;
    G.gHboot = r.major <= kBootedMajorMax ? 1 : 0;
    std::string date, time;
    double stamp = 0;
    TQ27m_RdBuildDate(kHostSx, date, time, stamp);
    hwVersion = info + "  RBF:" + date + " " + time;
  } else if (G.gEnQ3M == kNoHost) {
    G.gRevRvq = 0xFF;
    hwVersion = "QMM Board not detected";
    ucVersion = "QMM uC unknown  ";
    G.gHboot = 0;
  } else {
    hwVersion = "QMM not detected";
  }
  if (display == 1) ShowVersionRows(hwVersion, ucVersion, q4m);
}

void SetFpgaBases() {
  // The addresses are constants that do not depend on what was detected; gCodVidCtlBase is derived
  // as 0xFF230000 + 0x100 = 0xFF230100.
  G.gFpgaHbufBase = int32_t(0xFF200000u);
  G.gPcDprBase = int32_t(0xFF220000u);
  G.gCodVidBase = int32_t(0xFF230000u);
  G.gCodVidCtlBase = G.gCodVidBase + 0x100;
  G.gFpgaCtlReg = int32_t(0xFF238000u);
  G.gQmmMemBase = 0;
}
