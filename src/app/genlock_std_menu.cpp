/*
 * Shows the detected reference and the genlock output standard, and lets keys change the standard
 * word, the one-line delay, the UltraHD bits and the SFP speed. Each pass reads the output
 * standard back from the block. Keys edit local copies of word, delay and sfp and reprogram the
 * block at once with Glk_SetOutStd, so the next pass shows what the hardware now holds. Enter, and
 * Esc or Q with a valid standard, leave the menu. G copies the word into the shared settings and
 * reinitialises with it. Glk_DisInStat lets other screens show the same four status lines.
 */
#include "app/genlock_std_menu.h"

#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/genlock_regs.h"
#include "app/genlock_setup.h"
#include "app/settings.h"
#include "app/video_setup.h"
#include "app/video_std.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kStdValueCol = 30;
constexpr int kStdGood = 10, kStdBad = 12, kStdValue = 14;
constexpr int kRegMonitor = 0x1006;  // module register: monitoring selection

// Word 6 (1080p 59.94) with the one-line delay: what the menu offers when the block
// holds no valid output standard.
constexpr int kFallbackWord = 6, kFallbackDelay = 1;

constexpr const char* kMenuRows[] = {
    "N4M Base Glk",
    "-------------",
    "",
    "         Glk Input.....:",
    "         PllLockHV.....:",
    "         OutLocked.....:",
    "         IntFlag.......:",
    "         CurrentDac....:",
    "",
    " <2-7>   OutNewStd.....:                   (2/3=1080i 4/5=720p 6/7=1080p 59/50)",
    " <L>     Glk 1L Delay..:",
    " <U>     UltraHD.......:",
    " <S>     SFP Speed.....:",
    " <T>     SFP TestLoop..:",
    "",
    " <SPACE> ReInit",
    " <ENTER> Reinit + Quit",
    " <ESC>   No Change + Quit",
    " <G>     ReInit G",
    " <F1-F5> Monitoring Selection",
};

// The four texts of the detected reference from (row, col), each coloured by whether
// it is good.
void ShowInStat(int row, int col) {
  std::string name, pll, out, ints;
  Glk_RdInStd(name, pll, out, ints);
  // The texts are compared exactly as Glk_RdInStd builds them, including the two trailing spaces
  // of "No Signal  ".
  PrintAt(row, col, name != "No Signal  " ? kStdGood : kStdBad, name);
  PrintAt(row + 1, col, pll == "11" ? kStdGood : kStdBad, pll);
  PrintAt(row + 2, col, out == "1" ? kStdGood : kStdBad, out);
  PrintAt(row + 3, col, ints == "00000000" ? kStdGood : kStdBad, ints);
}

std::string UltraHdText(int mode) {
  // Every text is six characters wide, so a shorter value fully overwrites a longer one at the
  // same place.
  switch (mode) {
    case 0:
      return "OFF   ";
    case 1:
      return "4K SQ ";
    case 3:
      return "4K 2SI";
    default:
      return "??????";
  }
}

std::string TestLoopText(int state) {
  // Every text is padded to twelve characters, the length of "Stop Request", for the same
  // overwrite reason.
  switch (state) {
    case 0:
      return "Off         ";
    case 1:
    case 2:
    case 3:
      return "On-" + std::to_string(state) + "        ";
    case -2:
      return "Stop Request";
    default:
      return "???         ";
  }
}

// UltraHD mode 0 -> 1 -> 3 -> 0; mode 2 stays.
int NextUltraHd(int mode) {
  switch (mode) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 3:
      return 0;
    default:
      return mode;
  }
}

// The value of a key "0" to "9" or "A" to "F" (upper-cased), -1 for any other.
int HexKey(const plat::KeyCode& key) { return key.size() == 1 ? HexDigit(key[0]) : -1; }

// The monitoring selection of F5 and F1 to F4, -1 for any other key.
int MonitorSelection(const plat::KeyCode& key) {
  // F5 writes 0 and F1 to F4 write their codes. The caller uses -1 to mean "not a monitoring key".
  if (key == KeyF5) return 0x00;
  if (key == KeyF1) return 0x91;
  if (key == KeyF2) return 0xA2;
  if (key == KeyF3) return 0xB3;
  if (key == KeyF4) return 0xC4;
  return -1;
}

}  // namespace

void N4mGlk_StdMenu() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  for (const char* row : kMenuRows) s.PrintLine(row);

  // Declared outside the loop so that the values a key edits and the valid flag survive to the
  // exit checks.
  int valid = 0, delay = 0, sfp = 0, word = 0;
  for (;;) {
    ShowInStat(4, kStdValueCol);
    int dac = 0;
    Glk_RdCurDac(dac);
    PrintAt(8, kStdValueCol, kStdValue, StrZ(dac, 4));

    Glk_RdOutStd(valid, delay, sfp, word);
    if (valid) {
      std::string name;
      StdName(word & 0xF, name);
      PrintAt(10, kStdValueCol, kStdValue, name);
      PrintAt(11, kStdValueCol, kStdValue, StrT(delay));
      PrintAt(12, kStdValueCol, kStdValue, UltraHdText(word >> 4 & 3));
      PrintAt(13, kStdValueCol, kStdValue, sfp ? "12G5" : "10G ");
      PrintAt(14, kStdValueCol, kStdValue, TestLoopText(G.gSfpTestLoop));
    } else {
      PrintAt(10, kStdValueCol, kStdValue, "X           ");
      for (int row = 11; row <= 13; ++row) PrintAt(row, kStdValueCol, kStdValue, "X");
      PrintAt(14, kStdValueCol, kStdValue, "???");
      delay = kFallbackDelay;
      word = kFallbackWord;
    }

    plat::SleepFixed(50);
    const plat::KeyCode key = UCase(plat::Inkey());
    if (key.empty()) continue;
    auto setUp = [&] { Glk_SetOutStd(1, delay, sfp, word); };
    if (int digit = HexKey(key); digit >= 0) {
      // The digit replaces bits 0 to 3 and keeps bits 4 to 12. For example, word 0x12 with key "3"
      // becomes 0x13.
      word = (word & 0x1FF0) | digit;
      setUp();
    } else if (key == "U") {
      // For example, word 0x16 (UltraHD mode 1) moves to mode 3 and becomes 0x36.
      word = (word & ~0x30) | NextUltraHd(word >> 4 & 3) << 4;
      setUp();
      // The low byte is also written to the module's output-standard register, but only while
      // gModAct is non-zero.
      if (G.gModAct != 0) VWr8(kRegOutStd, word & 0xFF);
    } else if (key == "S") {
      sfp ^= 1;
      setUp();
    } else if (key == "T") {
      // Sets only the stop request, which the test-loop line then shows. The block is not
      // reprogrammed.
      G.gSfpTestLoop = -2;
    } else if (key == "L") {
      delay ^= 1;
      setUp();
    } else if (key == " ") {
      setUp();
    } else if (key == KeyEnter) {
      setUp();
      break;
    } else if (key == "G") {
      Glk_OutStdToGlobals();
      IniG_All(0, G.gOutNewStd, -1, 0, 0);
    } else if (int sel = MonitorSelection(key); sel >= 0) {
      // The selection is written to each module that VSelMod accepts, and the module selection is
      // left at the last one tried.
      for (int m = 0; m <= G.gModMax; ++m)
        if (VSelMod(m) == 0) VWr8(kRegMonitor, sel);
    } else if (key == KeyEsc || key == "Q") {
      Glk_OutStdToGlobals();
      // With no valid standard the shared settings are still updated, but the menu stays open.
      if (valid) break;
    }
  }
  ClrScr();
}

void Glk_DisInStat(int row, int col, int drawLabels) {
  static constexpr const char* kLabels[] = {"Glk Input...:", "PllLockHV...:", "OutLocked...:", "IntFlag.....:"};
  constexpr int kLabelWidth = 13;
  // Labels are drawn only for drawLabels 1. The values always start 13 columns to the right of
  // col.
  if (drawLabels == 1)
    for (int i = 0; i < 4; ++i) PrintAt(row + i, col, 15, kLabels[i]);
  ShowInStat(row, col + kLabelWidth);
}
