// The automatic transfer tests of the SDTI controller: the first receptor (entries 0 and
// 1 together covering every pak under one request number), and the second receptor on
// one typed entry, with the error log or between a typed source and destination.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "access/host_qmm.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/sdti.h"
#include "buffers/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kAtCol = 45;
constexpr int kAtWidth = 6;
constexpr int kAtMsgRow1 = 9, kAtMsgRow2 = 8, kAtLinkRow = 12;
// Toggles allowed beyond PakMax before a poll gives up, times SimTf: with PakMax 128 and SimTf 1
// the first test stops once it has counted 145 toggles, the second once it has counted 135.
constexpr int kAtToggleSlack1 = 16, kAtToggleSlack2 = 6;
// 0x50: a second-receptor transfer counts as complete only when the end-of-transfer and last-DB
// interrupts are both set.
constexpr int kAtIrqBoth = kSdtiIrqEndTf | kSdtiIrqLastDb2;
constexpr int kAtClearAll = 0xFF;
constexpr int kAtRestartMs = 20;
constexpr const char* kAtLog = "sdtier.txt";
const std::string kAtBlank36(36, ' ');

// Printed on rows 3 to 7 under the two title lines. Rows 3 to 5 take the statistics, row 6 the bad
// pak count of the last bad transfer and row 7 the counted toggles.
constexpr const char* kAt1Labels[] = {
    "Total number of transfer (1Tf=8MB):               ",
    "Total number of bad transfer:                     ",
    "Maximum number of succesive bad transfer:         ",
    "Number of bad block in last bad Tf:              0",
    "Number of pack used for Tf:                        ",
};
constexpr const char* kAt2Labels[] = {
    "Total number of transfer (1Tf=8MB):",
    "Total number of bad transfer:",
    "Maximum number of succesive bad transfer:",
    "Number of pack used for tf:",
};

void AtAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

// PakMax / 2 rounded to the nearest whole number, halves to the even one.
int32_t AtHalf(int32_t n) {
  // q is n / 2 rounded down for either sign, so 7 gives 3 and -3 gives -2. An odd n falls on a
  // half and the even neighbour is kept: 7 gives 4, 5 gives 2 and 128 gives 64.
  const int64_t q = n >= 0 ? n / 2 : -((1 - int64_t(n)) / 2);
  if (int64_t(n) - 2 * q == 0) return int32_t(q);
  return int32_t(q % 2 == 0 ? q : q + 1);
}

// The eight words of a transfer-table entry: the control word, the current request number, the pak
// field, BaseOffset split into its high and low 16-bit halves, then three zero words.
std::array<int32_t, 8> AtEntry(const SdtiState& st, int32_t control, int32_t paks) {
  return {control, st.Idrq, paks, (st.BaseOffset >> 16) & 0xFFFF, st.BaseOffset & 0xFFFF, 0, 0, 0};
}

// The paks of 0 to PakMax - 1 whose status at a receptor is not good.
int32_t AtBadPaks(const SdtiState& st, int32_t table) {
  // Each status is read by first writing the pak's index to the table register. Only the low byte
  // is compared with 0x81, so a PakMax of 0 or less counts no bad paks.
  int32_t bad = 0;
  for (int32_t i = 0; i < st.PakMax; ++i) {
    WrQmm8(SdtiReg(table), i);
    uint32_t v = 0;
    if (table == kSdtiTsta) RdQmm32(SdtiReg(table), v);
    else v = uint32_t(RdQmm8(SdtiReg(table)));
    if ((v & 0xFF) != uint32_t(kSdtiGoodPak)) ++bad;
  }
  return bad;
}

void AtStatsReset(SdtiState& st) {
  // Idrq is reset as well, so the first transfer after a reset uses the request number that
  // follows 0.
  st.TotalTf = st.BadTf = st.MaxBadRun = st.BadRun = 0;
  st.Idrq = 0;
}

// One pass of the first-receptor test, steps 3 to 9; returns the key that ended the
// transfer poll ("" when the transfer ended by itself or by its toggle limit).
plat::KeyCode AtFirstPass(SdtiState& st) {
  plat::Screen& s = plat::Scr();
  const int32_t m = G.SdtiMachineNr;
  // Source and destination are both the own machine, so the transfer loops back. The receptor is
  // told its source and how many paks to expect, and its status table is cleared before the
  // entries start the transfer.
  WrQmm8(SdtiReg(kSdtiRx1Source), m);
  WrQmm8(SdtiReg(kSdtiRx1Paks), st.PakMax);
  WrQmm8(SdtiReg(kSdtiTstaClear), kAtClearAll);
  ++st.TotalTf;
  AtAt(3, kAtCol, StrR(st.TotalTf, kAtWidth));
  AtAt(4, kAtCol, StrR(st.BadTf, kAtWidth));
  AtAt(5, kAtCol, StrR(st.MaxBadRun, kAtWidth));

  st.Idrq = SdtiNextIdrq(st.Idrq);
  WrQmm16(SdtiReg(kSdtiRx1Idrq), st.Idrq);
  WrQmm32(SdtiReg(kSdtiTimcnt), st.TimeoutCount);
  const int32_t h = AtHalf(st.PakMax);
  const int32_t control = SdtiControlWord(st.Priority, m, m);
  // The pak fields split PakMax at its rounded half h. With PakMax 128, h is 64: the first entry
  // gets 63 (0x3F) and the second 64 × 0x100 + 127 = 0x407F. Each write starts its entry's
  // transfer.
  SdtiWrEntry(st.TfNumber, AtEntry(st, control, h - 1));
  SdtiWrEntry(st.TfNumber + 1, AtEntry(st, control, h * 0x100 + (st.PakMax - 1)));

  AtAt(kAtMsgRow1, 1, kAtBlank36);
  int32_t counter = 0;
  plat::KeyCode key;
  for (;;) {
    SdtiCountToggle(st, counter);
    key = plat::Inkey();
    // A pressed key also ends the poll and prints the time-out message. The key is handed back so
    // that the caller acts on it.
    if (counter > (st.PakMax + kAtToggleSlack1) * st.SimTf || !key.empty()) {
      AtAt(kAtMsgRow1, 1, "Tf Time out                         ");
      break;
    }
    // The transfer counts as finished once the last pak's TSTA status turns non-zero, whether that
    // status is good or bad.
    WrQmm8(SdtiReg(kSdtiTsta), st.PakMax - 1);
    uint32_t v = 0;
    RdQmm32(SdtiReg(kSdtiTsta), v);
    if (v & 0xFF) break;
  }

  AtAt(7, kAtCol, StrR(counter, kAtWidth));
  const int32_t bad = AtBadPaks(st, kSdtiTsta);
  // Row 6 changes only on a bad transfer, so it keeps the count of the last bad one. MaxBadRun
  // follows BadRun on every bad pass.
  if (bad == 0) {
    st.BadRun = 0;
  } else {
    AtAt(6, kAtCol, StrR(bad, kAtWidth));
    ++st.BadTf;
    if (st.BeepOn == 1) Beep2();
    ++st.BadRun;
    st.MaxBadRun = std::max(st.MaxBadRun, st.BadRun);
  }
  WrQmm8(SdtiReg(kSdtiTstaClear), kAtClearAll);
  s.Locate(kAtLinkRow, 1);
  SdtiShowLink();
  return key;
}

void AtSecondReceptor(SdtiState& st, bool srcDst) {
  plat::Screen& s = plat::Scr();
  bool log = !srcDst;
  // WriteLines with no lines creates or empties the log. The src/dst variant never logs, and a
  // failed create lets the test run on without the log.
  if (log && !plat::WriteLines(kAtLog, {})) {
    ErrMsg(std::string("SdtiAutoTest2 - Cannot create file: ") + kAtLog);
    log = false;
  }
  ClrScr();
  const int32_t source = srcDst ? st.SrcMachineNr : G.SdtiMachineNr;
  WrQmm8(SdtiReg(kSdtiRx2Source), source);
  WrQmm8(SdtiReg(kSdtiTstbClear), kAtClearAll);
  WrQmm8(SdtiReg(kSdtiIrqClear), kAtIrqBoth);
  int dropped = 0;
  RdQmm16(SdtiReg(kSdtiRdssts), dropped);
  AtStatsReset(st);

  s.Locate(1, 1);
  s.PrintLine("Auto test sdti 2nd receptor");
  s.PrintLine("---------------------------");
  for (const char* label : kAt2Labels) s.PrintLine(label);
  st.TfNumber = int32_t(ValLng(plat::Input("Tf number (0-7)")));
  st.Priority = int32_t(ValLng(plat::Input("Priority (0-1)"))) & 1;

  for (;;) {
    WrQmm8(SdtiReg(kSdtiRx2Source), source);
    if (!srcDst) WrQmm8(SdtiReg(kSdtiRx2Paks), st.PakMax);
    ++st.TotalTf;
    AtAt(3, kAtCol, StrS(st.TotalTf));
    AtAt(4, kAtCol, StrS(st.BadTf));
    // MaxBadRun is raised only when a good transfer ends a run, so the run still going is folded
    // in here for display.
    AtAt(5, kAtCol, StrS(std::max(st.BadRun, st.MaxBadRun)));

    st.Idrq = SdtiNextIdrq(st.Idrq);
    WrQmm16(SdtiReg(kSdtiRx2Idrq), st.Idrq);
    // The log variant loops back on the own machine; the src/dst variant sends from the typed
    // source to the typed destination.
    const int32_t control = srcDst ? SdtiControlWord(st.Priority, st.DstMachineNr, st.SrcMachineNr)
                                   : SdtiControlWord(st.Priority, G.SdtiMachineNr, G.SdtiMachineNr);
    SdtiWrEntry(st.TfNumber & 7, AtEntry(st, control, st.PakMax - 1));
    WrQmm32(SdtiReg(kSdtiTimcnt), st.TimeoutCount);
    WrQmm32(SdtiReg(kSdtiNtrqp), st.TimeoutCount);

    int32_t counter = 0;
    plat::KeyCode key;
    for (;;) {
      // The interrupt bits are sampled before the toggle poll so that the time-out message can
      // name the missing one. Only end-of-transfer set means the last DB never came, only last-DB
      // set means the table's end never came, and neither means too many paks.
      const int bits = RdQmm8(SdtiReg(kSdtiIrqSource)) & kAtIrqBoth;
      SdtiCountToggle(st, counter);
      key = plat::Inkey();
      if (counter > (st.PakMax + kAtToggleSlack2) * st.SimTf || !key.empty()) {
        AtAt(kAtMsgRow2, 1,
             bits == kSdtiIrqEndTf     ? "Last db interrupt not received      "
             : bits == kSdtiIrqLastDb2 ? "End of TTT tf interrupt not received"
                                       : "Tf Time out (too many pack)         ");
        break;
      }
      AtAt(kAtMsgRow2, 1, kAtBlank36);
      if (bits == kAtIrqBoth) break;
    }

    AtAt(6, kAtCol, StrS(counter));
    WrQmm8(SdtiReg(kSdtiIrqClear), kAtIrqBoth);
    const int32_t bad = AtBadPaks(st, kSdtiTstb);
    if (bad == 0) {
      st.MaxBadRun = std::max(st.MaxBadRun, st.BadRun);
      st.BadRun = 0;
    } else {
      ++st.BadTf;
      if (st.BeepOn == 1) Beep2();
      ++st.BadRun;
      WrQmm8(SdtiReg(kSdtiIrqClear), kAtIrqBoth);
      if (log)
        plat::AppendLines(kAtLog, {plat::TimeText() + " , Transfer nr " + StrS(st.TotalTf) +
                                   " --> Total nr of bad blocks " + StrS(bad)});
    }
    WrQmm8(SdtiReg(kSdtiTstbClear), kAtClearAll);
    s.Locate(kAtLinkRow, 1);
    SdtiShowLink();
    // Any key ends this test, unlike the first test, which needs Q, Esc or space. A key that ended
    // the poll counts too.
    if (key.empty()) key = plat::Inkey();
    if (!key.empty()) return;
  }
}

}  // namespace

// Each outer round resets the statistics and uses entries 0 and 1 at priority 1. Passes repeat
// until Q or Esc returns. Space drains the receive FIFO, reinitialises the controller, pauses 20
// ms and starts a new round. Any other key is ignored.
void SdtiAutoTest(SdtiState& st) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Auto test sdti");
  s.PrintLine("--------------");
  for (const char* label : kAt1Labels) s.PrintLine(label);
  for (;;) {
    WrQmm8(SdtiReg(kSdtiRx1Source), G.SdtiMachineNr);
    AtStatsReset(st);
    st.TfNumber = 0;
    st.Priority = 1;
    for (;;) {
      plat::KeyCode key = AtFirstPass(st);
      if (key.empty()) key = plat::Inkey();
      key = UCase(key);
      if (key == "Q" || key == KeyEsc) return;
      if (key == " ") {
        AtAt(6, kAtCol, StrR(0, kAtWidth));
        SdtiDrainRx();
        SdtiInit(st);
        plat::SleepFixed(kAtRestartMs);
        break;
      }
    }
  }
}

void SdtiAutoTest2(SdtiState& st) { AtSecondReceptor(st, false); }

void SdtiAutoTestSrcDst(SdtiState& st) { AtSecondReceptor(st, true); }
