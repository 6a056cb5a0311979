// Three screens of the audio test menu: the AdGen key loop, the output matrix choice and
// the peak display.
#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/adgen.h"
#include "audio/audio_data.h"
#include "audio/audio_test_menu.h"
#include "audio/hbuf_fill.h"
#include "audio/level_meters.h"
#include "audio/out_switch.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Both input prompts are on row 23: the label at column 27 and the typed value at column 41.
constexpr int kAdgInputRow = 23, kAdgInputLabelCol = 27, kAdgInputCol = 41;
// Transfer mode letters accepted by the AdGen screen. Any of them selects that mode's split.
constexpr const char* kAdgTfModes[] = {"X", "R", "A", "B", "Z", "M", "P", "C"};

// The switch mode of F1 to F8, 0 for another key.
int AdgSwitchKey(const plat::KeyCode& key) {
  // F1 gives 1 and so on up to F8, which gives 8.
  const plat::KeyCode fkeys[] = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};
  for (int i = 0; i < 8; ++i)
    if (key == fkeys[i]) return i + 1;
  return 0;
}

int AskAdgInput(const char* label) {
  plat::Screen& s = plat::Scr();
  PrintAt(kAdgInputRow, kAdgInputLabelCol, s.Fg(), label);
  s.Locate(kAdgInputRow, kAdgInputCol);
  // The typed number is limited to the int32 range before narrowing.
  return int(std::clamp<int64_t>(ValLng(plat::Input("")), INT32_MIN, INT32_MAX));
}

// Keys 1, 2, 3, M and U open the matrix menu, and 4 to 9 apply a fixed setup. X is also accepted
// although no line lists it.
constexpr const char* kMatrixChoiceRows[] = {
    "1 - One src -> All out",
    "2 - Only one output with audio",
    "3 - Toggle on one output",
    "4 - EMB:216-407(H0-191) ANA:216-227(H0-11) DIG:216-231(H0-15) MAD:(H0-127)",
    "5 - EMB:216-311(H0-95)  ANA:264-275(H0-11) DIG:216-231(H0-15) MAD:(H0-64) ",
    "6 - EMB:264-311(H48-95) ANA:216-227(H0-11) DIG:224-239(H8-23) MAD:(H0-127)",
    "7 - EMB mode: EMB1=ANA_IN1-8  EMBX=AES_IN1-16  ANA:AES_IN  DIG:ANA_IN",
    "8 - Config for video loop test",
    "9 - EMB:216-311(H24-95) ANA:264-275(H0-11) DIG:216-231(H8-23) MAD:(H0-127)",
    "M - Manual config, select src for one output",
    "U - Manual config, select src, output",
};

// Column positions on row 1 for the title, the check state and the pass counter.
constexpr int kPeakTitleCol = 4, kPeakCheckLabelCol = 77, kPeakCheckCol = 87, kPeakCountCol = 97;
constexpr int kPeakCountColour = 7, kPeakCheckColour = 14;

}  // namespace

// Both flags start at 1, so the first pass writes the transfer table and loads the generator.
// swChanged is passed as writeXfer and tfChanged as loadAdgen, so a switch mode change only
// rewrites the table, while a transfer mode change also reloads the generator. IniRvqAdgenMenu
// clears both flags after each pass.
void AudAdgenScreen(int& record, int& play, int& groups, int& rwComBuf, int& done, int& contRes, int& firstInput,
                    int& lastInput, int& page) {
  int swChanged = 1, tfChanged = 1;
  for (;;) {
    IniRvqAdgenMenu(record, play, groups, rwComBuf, done, contRes, G.gZove_SwiMode, firstInput, lastInput, swChanged,
                    tfChanged, 1, page);
    const plat::KeyCode key = UCase(WaitKey());
    if (key == "Q") break;
    // Keys 1 and 2 only change the page shown on the next pass.
    if (key == "1" || key == "2") page = key == "1" ? 0 : 1;
    if (std::find(std::begin(kAdgTfModes), std::end(kAdgTfModes), key) != std::end(kAdgTfModes)) {
      G.gZove_TfMode = key;
      // The split values are taken from the mode letter just stored.
      GetTfModeSplit(G.gZove_TfMode, record, play, groups, rwComBuf, contRes);
      tfChanged = 1;
    }
    if (const int mode = AdgSwitchKey(key); mode > 0) {
      G.gZove_SwiMode = mode;
      swChanged = 1;
    }
    // F5 has already set switch mode 5 above. Here it also asks for the input range used by that
    // mode.
    if (key == KeyF5) {
      firstInput = AskAdgInput(" First input:       ");
      lastInput = AskAdgInput(" Last input:        ");
    }
  }
  // After Q, the modes P, A and C open the sine fill menu with choice "6".
  if (G.gZove_TfMode == "P" || G.gZove_TfMode == "A" || G.gZove_TfMode == "C") {
    std::string choice = "6";
    ShowFillHbufSineMenu(choice);
  }
}

void AudOutMatrixChoice(int& playGroups) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Init Output matrix for J3M mode:");
  s.PrintLine("--------------------------------");
  s.NewLine();
  for (const char* row : kMatrixChoiceRows) s.PrintLine(row);
  s.NewLine();
  const plat::KeyCode key = UCase(WaitKey());
  // These keys go to the matrix menu, and the key is stored as the current setup afterwards.
  if (key == "1" || key == "2" || key == "3" || key == "M" || key == "U") {
    ShowOutMatrixMenu(key, playGroups);
    G.gZove_Ini_Swo = key;
  } else if ((key.size() == 1 && key[0] >= '4' && key[0] <= '9') || key == "X") {
    std::string code = key;
    // The code is passed by reference, so the value stored is whatever ZoveIniSwoJ3M leaves in it.
    // Other keys leave gZove_Ini_Swo unchanged.
    ZoveIniSwoJ3M(code);
    G.gZove_Ini_Swo = code;
  }
}

void AudPeakDisplay(int& playGroups, std::string& statusText) {
  plat::Screen& s = plat::Scr();
  // The check mode follows the stored matrix setup.
  const int check = AudPeakCheckMode(G.gZove_Ini_Swo);
  bool on = true;
  int result = 0;
  ShowAudLevelMeters(1, kMeterCheckNone, playGroups, result);
  PrintAt(1, kPeakTitleCol, s.Fg(), "Display Peak J3M mode  " + statusText);
  PrintAt(1, kPeakCheckLabelCol, s.Fg(), "< > Check:");
  // Inkey does not wait, so the meters update on every pass. The counter counts passes, Space
  // toggles the check, and Esc, Q or q leaves.
  for (int pass = 1;; ++pass) {
    // "YES" appears only when the check is on and the setup has a check mode other than none.
    PrintAt(1, kPeakCheckCol, kPeakCheckColour, on && check != kMeterCheckNone ? "YES" : "NO ");
    PrintAt(1, kPeakCountCol, kPeakCountColour, StrZ(pass, 3));
    ShowAudLevelMeters(0, on ? check : kMeterCheckNone, playGroups, result);
    const plat::KeyCode key = plat::Inkey();
    if (key == " ") on = !on;
    if (key == KeyEsc || key == "Q" || key == "q") break;
  }
  ScreenInit();
  ClrScr();
}
