// The output matrix screens: live editing of the switch table on the level meter screen,
// the toggle on one output, and manual entries.
#include <algorithm>
#include <cstdint>
#include <string>

#include "access/genlock_waits.h"
#include "audio/audio_data.h"
#include "audio/edit_val_keys.h"
#include "audio/level_meters.h"
#include "audio/out_switch.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Row 2 shows the edited line, the value can range from 0 to 639, and the toggle switches output
// 32 between sources 246 and 251.
constexpr int kMatrixPromptRow = 2;
constexpr int kMatrixMaxSource = 639;
constexpr const char* kMatrixKeys = "       <Pu><+><-><Pd><Home><End><I><Q>";
constexpr int kToggleOutput = 32, kToggleFirst = 246, kToggleSecond = 251;

// A typed number: decimal, or hexadecimal after "&H" (either case); what is not a number
// counts as 0.
int32_t MatrixNumber(const std::string& typed) {
  const std::string t = UCase(LTrim(typed));
  int64_t v = 0;
  if (t.rfind("&H", 0) == 0) {
    // Parsing stops at the first non-hex character, and the value is masked to 32 bits, so only
    // the last eight digits remain; for example, "&H1FF" gives 511 and "&hFFFFFFFF" gives -1.
    for (size_t i = 2; i < t.size() && HexDigit(t[i]) >= 0; ++i) v = (v << 4 | HexDigit(t[i])) & 0xFFFFFFFF;
    return int32_t(uint32_t(v));
  }
  // The decimal value is clamped to the int32 range.
  return int32_t(std::clamp<int64_t>(ValLng(t), INT32_MIN, INT32_MAX));
}

int32_t MatrixAskInt(const std::string& prompt) { return MatrixNumber(plat::Input(prompt)); }

void OpenMatrixMeters(int playGroups) {
  int result = 0;
  // The meters are first drawn with mode 1, and the edit loop then updates them with mode 0;
  // result is discarded.
  ShowAudLevelMeters(1, kMeterCheckNone, playGroups, result);
}

// The edit loop of the meter screens: the line, one meter update, one key step of the
// value, the screen's writes, until Q.
template <class Line, class Writes>
void MatrixEditLoop(int32_t value, int playGroups, Line line, Writes writes) {
  plat::Screen& s = plat::Scr();
  plat::KeyCode key;
  do {
    s.Locate(kMatrixPromptRow, 1);
    s.Print(line(value) + kMatrixKeys);
    s.NewLine();
    int result = 0;
    ShowAudLevelMeters(0, kMeterCheckNone, playGroups, result);
    // The value is edited between the bounds 0 and 639 given here, on the prompt row.
    EditValKeys(value, 0, kMatrixMaxSource, kMatrixPromptRow, key);
    // The tables are written on every pass, even when the key left the value unchanged.
    writes(value);
  } while (key != "Q");
  // The screen is reset after the loop, since the meter screen has been drawn over it.
  ScreenInit();
  ClrScr();
}

void MatrixOneSource(int playGroups) {
  ClrScr();
  OpenMatrixMeters(playGroups);
  MatrixEditLoop(
      0, playGroups, [](int32_t v) { return "One SRC all OUT: " + StrZ(v, 3); },
      [](int32_t v) {
        for (int o = 0; o < kAudSwoEntries; ++o) WrZoveSwoEntry(o, v);
      });
}

void MatrixOneOutput(int playGroups) {
  ClrScr();
  OpenMatrixMeters(playGroups);
  plat::Scr().Locate(1, 1);
  const int32_t withAudio = MatrixAskInt(" Select source with audio");
  const int32_t without = MatrixAskInt(" Select source without audio");
  // The meters are drawn again after the two prompts.
  OpenMatrixMeters(playGroups);
  MatrixEditLoop(
      0, playGroups, [](int32_t v) { return "Select output with audio: " + StrZ(v, 3); },
      [&](int32_t v) {
        // An output number at or past kAudSwoEntries matches no output, so every output gets the
        // source without audio.
        for (int o = 0; o < kAudSwoEntries; ++o) WrZoveSwoEntry(o, o == v ? withAudio : without);
      });
}

void MatrixOneEntry(int playGroups) {
  ClrScr();
  OpenMatrixMeters(playGroups);
  plat::Screen& s = plat::Scr();
  s.Locate(1, 1);
  s.PrintLine(" Output numbering:  0-191=EMB  192-203=ANA  204-219=AES  220-283=MADI1  284-347=MADI2");
  const int32_t output = MatrixAskInt(" Select output:");
  OpenMatrixMeters(playGroups);
  // The source being edited starts at 192.
  MatrixEditLoop(
      192, playGroups, [&](int32_t v) { return " Select src for out_" + StrZ(output, 3) + ": " + StrZ(v, 3); },
      [&](int32_t v) { WrZoveSwoEntry(output, v); });
}

// Until a key (which is dropped): a field with one source, a field with the other.
void MatrixToggle() {
  plat::Scr().Print("Toggle between src" + StrS(kToggleFirst) + "/" + StrT(kToggleSecond) + " on out" +
                    StrS(kToggleOutput));
  do {
    // One field wait before each write, so each source stays on the output for one field.
    Glk_WaitVcntAny(1);
    WrZoveSwoEntry(kToggleOutput, kToggleFirst);
    Glk_WaitVcntAny(1);
    WrZoveSwoEntry(kToggleOutput, kToggleSecond);
  } while (plat::Inkey().empty());
}

void MatrixManual() {
  plat::Screen& s = plat::Scr();
  for (;;) {
    ClrScr();
    s.PrintLine("Output numbering:  0-191=EMB 192-203=ANA    204-219=AES     220-347=MADI");
    s.PrintLine("Source numbering:  0-191=DES 192-199=ANA_IN 200-215=AES_IN  216-407=RVQ_AUD");
    s.PrintLine("                                                            512-639=MADI");
    const std::string output = plat::Input("Select output:");
    // An empty answer to either prompt leaves the screen; both answers are read as decimal or &H
    // hex.
    if (output.empty()) return;
    const std::string source = plat::Input("Select source:");
    if (source.empty()) return;
    WrZoveSwoEntry(MatrixNumber(output), MatrixNumber(source));
  }
}

}  // namespace

void ShowOutMatrixMenu(const std::string& choice, int playGroups) {
  // The comparisons are case-sensitive, and any other choice does nothing.
  if (choice == "1") MatrixOneSource(playGroups);
  else if (choice == "2") MatrixOneOutput(playGroups);
  else if (choice == "3") MatrixToggle();
  else if (choice == "M") MatrixOneEntry(playGroups);
  else if (choice == "U") MatrixManual();
}
