/*
 * Talks to the operator: key waits built on WaitForKey and Inkey, a one-line message that can save
 * the colours and cursor it found on its row and later put them back, the error line on row 24,
 * and a counted error beep. A kMsgSaveShow fills that row's slot in the shared save table, and a
 * later kMsgClear or kMsgRestore on the same row reads the slot back, so those two modes need an
 * earlier save of that row.
 */
#include "console/msgline.h"

#include <algorithm>

#include "base/barray.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "console/settings.h"
#include "platform/io.h"
#include "platform/program_end.h"
#include "platform/state_reset.h"

namespace {

constexpr int kLineWidth = 78;
// The beep limit that Beep2 compares its count with; at -1 it never sounds.
constexpr int kBeepLimit = -1;
constexpr const char* kPauseHint =
    " <F9> to continue   <F10/F11> to abort   <Ctrl-R> to reset Q3M & continue     ";

// What a message found on its row: colours and cursor, restored by modes 1 and 2.
struct SavedLook {
  int fg = 0, bg = 0, row = 0, col = 0;
};

BArr<SavedLook>& SaveTable() {
  // Built on first use, with Dim(0, 25) giving a slot to each of the rows 0 to 25.
  static BArr<SavedLook> table = [] {
    BArr<SavedLook> t;
    t.Dim(0, 25);
    return t;
  }();
  return table;
}

int beeps = 0;
int beep2Calls = 0;

// Clears the screen and ends the program at once: the operator's abort.
[[noreturn]] void AbortProgram() {
  ClrScr();
  plat::EndProgram(0);
}

}  // namespace

void WaitKey(plat::KeyCode& key) {
  do {
    // An empty read only starts another wait, so the loop ends at the first non-empty key.
    plat::WaitForKey();
    key = plat::Inkey();
  } while (key.empty());
}

plat::KeyCode WaitKey() {
  plat::KeyCode key;
  WaitKey(key);
  return key;
}

void PressAnyKey() {
  plat::Screen& s = plat::Scr();
  s.NewLine();
  s.PrintLine("Press any key to continue");
  s.NewLine();
  WaitKey();
}

void WaitAnyKey() {
  while (plat::Inkey().empty()) plat::WaitForKey();
  plat::Inkey();
}

void PauseIfKey() {
  plat::SleepKey(500);
  plat::KeyCode key = plat::Inkey();
  if (!key.empty() && key != KeyEsc) WaitKey();
}

void FlushKeys() {
  while (!plat::Inkey().empty()) {
  }
}

void PressAnyKeyT(int ms) {
  plat::Screen& s = plat::Scr();
  s.NewLine();
  s.PrintLine("Press any key to continue");
  plat::SleepKey(ms);
}

void MsgLine(int mode, int row, int bg, int fg, std::string& text) {
  plat::Screen& s = plat::Scr();
  if (mode == kMsgClear || mode == kMsgRestore) {
    const SavedLook& saved = SaveTable()(row);
    s.SetColor(saved.fg, saved.bg);
    // SetColor comes first so the row is blanked in the saved colours; ClearLine leaves the cursor
    // at column 1, and the Locate after it puts back the saved position.
    if (mode == kMsgClear) ClearLine(row);
    s.Locate(saved.row, saved.col);
    return;
  }
  if (mode == kMsgSaveShow) SaveTable()(row) = {s.Fg(), s.Bg(), s.CsrLin(), s.Pos()};
  int len = int(text.size());
  // With "Done" (len 4), " Done" plus 74 blanks makes 79 characters, which are cut to 78 and cover
  // columns 2 to 79; the max keeps at least one blank when the text is 78 characters or longer.
  text = (" " + text + std::string(size_t(std::max(kLineWidth - len, 1)), ' ')).substr(0, kLineWidth);
  s.SetColor(fg, bg);
  s.Locate(row, 2);
  s.Print(text);
  // For "Done" the cursor goes to column 8: a blank at column 2, the text at 3 to 6 and a blank at
  // 7.
  if (len < kLineWidth - 2) s.Locate(row, len + 4);
}

void MsgLine(int mode, int row, int bg, int fg, const std::string& text) {
  std::string copy = text;
  MsgLine(mode, row, bg, fg, copy);
}

void MsgLineWait(int row, int bg, int fg, std::string& text, plat::KeyCode& key, int ms) {
  MsgLine(kMsgSaveShow, row, bg, fg, text);
  if (ms == 0) {
    WaitKey(key);
    // Home is checked only in the branch that waits for a key; the timed branch never ends the
    // program.
    if (key == KeyHome) AbortProgram();
  } else {
    plat::SleepFixed(ms);
    key = plat::Inkey();
  }
  MsgLine(kMsgClear, row, bg, fg, text);
}

void MsgLineWait(int row, int bg, int fg, const std::string& text, plat::KeyCode& key, int ms) {
  std::string copy = text;
  MsgLineWait(row, bg, fg, copy, key, ms);
}

void ErrMsgNoBeep(std::string& text) {
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, text, key, 0);
}

void ErrMsgNoBeep(const std::string& text) {
  std::string copy = text;
  ErrMsgNoBeep(copy);
}

void ErrMsg(std::string& text) {
  Beep2();
  ErrMsgNoBeep(text);
}

void ErrMsg(const std::string& text) {
  std::string copy = text;
  ErrMsg(copy);
}

void ErrPauseF9(int row, int bg, int fg, std::string& text, plat::KeyCode& key) {
  MsgLine(kMsgSaveShow, row, bg, fg, text);
  plat::Screen& s = plat::Scr();
  for (;;) {
    WaitKey(key);
    if (key == KeyF10 || key == KeyF11) AbortProgram();
    if (key == KeyF9 || key == KeyCtrlR) break;
    s.SetColor(fg, bg);
    s.Locate(row, 2);
    s.Print(kPauseHint);
    // After 1.5 s the padded message is printed again over the hint, and the loop waits for the
    // next key.
    plat::SleepFixed(1500);
    s.Locate(row, 2);
    s.Print(text);
  }
  MsgLine(kMsgClear, row, bg, fg, text);
}

void ErrPauseF9(int row, int bg, int fg, const std::string& text, plat::KeyCode& key) {
  std::string copy = text;
  ErrPauseF9(row, bg, fg, copy, key);
}

void MsgLineShow(int row, int bg, int fg, std::string& text) {
  MsgLine(kMsgSaveShow, row, bg, fg, text);
  MsgLine(kMsgRestore, row, bg, fg, text);
}

void MsgLineShow(int row, int bg, int fg, const std::string& text) {
  std::string copy = text;
  MsgLineShow(row, bg, fg, copy);
}

void ClearLine(int row) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, 1);
  // 79 blanks from column 1 also cover the 78 columns a message prints from column 2.
  s.Print(std::string(79, ' '));
  s.Locate(row, 1);
}

void Beep2() {
  ++beep2Calls;
  if (G.gBeepOn != 0 && beeps < kBeepLimit) {
    ++beeps;
    plat::Bell(1000, 250);
  }
}

int BeepCount() { return beeps; }

int Beep2Calls() { return beep2Calls; }

void ResetMsgLines() {
  // Calling Dim again empties the table, so no saved look carries over into the next run or test.
  SaveTable().Dim(0, 25);
  beeps = 0;
  beep2Calls = 0;
}
Q3M_STATE_RESET(ResetMsgLines);
