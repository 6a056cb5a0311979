// The gain screen of the audio test menu: the gain table adjusted while the meters run.
#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/adgen.h"
#include "audio/audio_data.h"
#include "audio/audio_test_menu.h"
#include "audio/level_meters.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// The value prompt uses row 2, and 40 blanks clear it after input.
constexpr int kGainPromptRow = 2, kGainPromptBlanks = 40;
constexpr int kGainLastInput = kAudGainInputs - 1;    // 343
constexpr int kGainLastOutput = kAudGainOutputs - 1;  // 347
// End sets 1000, and the clamp in AudGainScreen then makes it 343 for inputs or 347 for outputs.
constexpr int kGainEndChannel = 1000;                 // past every side: the clamp makes it the last
constexpr int kGainPageStep = 8;

// The selection being edited. When changed is set, the next loop pass writes level to every entry
// the selection covers.
struct GainSel {
  int channel = -1;  // -1: the whole side
  bool outputs = false;
  int level = kAudGainDefault;
  bool changed = false;
};

// The entries of the table the selection covers, and its label.
void GainRange(const GainSel& g, int& first, int& last, std::string& label) {
  // Output entries follow the inputs in the table: output c is entry kAudGainInputs + c, so output
  // 5 is entry 349.
  const int base = g.outputs ? kAudGainInputs : 0;
  const char* side = g.outputs ? " OUT:" : "  IN:";
  if (g.channel < 0) {
    first = base;
    last = g.outputs ? kAudGainEntries - 1 : kGainLastInput;
    label = std::string(side) + "ALL ";
  } else {
    first = last = base + g.channel;
    label = side + StrZ(g.channel, 3) + " ";
  }
}

int32_t AskGainValue(const char* prompt) {
  plat::Screen& s = plat::Scr();
  s.Locate(kGainPromptRow, 1);
  const int64_t v = ValLng(plat::Input(prompt));
  s.Locate(kGainPromptRow, 1);
  s.Print(std::string(kGainPromptBlanks, ' '));
  // The typed number is limited to the int32 range before narrowing.
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void GainMeters(int open, int& playGroups) {
  int result = 0;
  // Only the meters are drawn; the check result is discarded.
  ShowAudLevelMeters(open, AudPeakCheckMode(G.gZove_Ini_Swo), playGroups, result);
}

// One key's effect; false for Q.
bool GainKey(const plat::KeyCode& key, GainSel& g, int& playGroups) {
  if (key == "Q") return false;
  if (key == "N") {
    g.channel = AskGainValue(" Channel:");
    g.changed = true;
  } else if (key == "L") {
    g.level = AskGainValue(" Level:");
    g.changed = true;
  } else if (key == "O" || key == "I") {
    g.channel = -1;
    g.outputs = key == "O";
  } else if (key == KeyEnd) {
    g.channel = kGainEndChannel;
  } else if (key == KeyLeft || key == KeyRight) {
    // Left from -1 or Right past the last channel is pulled back by the clamp after the key.
    g.channel += key == KeyLeft ? -1 : 1;
  } else if (key == KeyPgUp || key == KeyPgDn || key == "+" || key == "-" || key == "S") {
    if (key == "S") g.level = kAudGainDefault;
    else g.level += key == KeyPgUp ? kGainPageStep : key == KeyPgDn ? -kGainPageStep : key == "+" ? 1 : -1;
    g.changed = true;
  } else if (key == " ") {
    g.changed = true;
    GainMeters(1, playGroups);
  }
  return true;
}

}  // namespace

void AudGainScreen(int& playGroups) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  int result = 0;
  ShowAudLevelMeters(1, kMeterCheckNone, playGroups, result);
  GainSel g;
  for (;;) {
    int first = 0, last = 0;
    std::string label;
    GainRange(g, first, last, label);
    if (g.changed) {
      // Every entry of the selected range gets the current level, then the whole table is loaded.
      for (int i = first; i <= last; ++i) G.AudGainTbl(i) = g.level;
      LdZoveGainTbl(G.AudGainTbl);
      g.changed = false;
    }
    // The level is reloaded from the first entry, so "ALL" shows channel 0's stored level and a
    // single channel shows its own.
    g.level = G.AudGainTbl(first);
    s.Locate(1, 2);
    s.Print(" ADJ GAIN:  < ><I><O><N><Lf><Ri><End>  " + label + "       <S><L><+><->  " + "LEV:" + StrR(g.level, 3));
    GainMeters(0, playGroups);
    if (!GainKey(UCase(plat::Inkey()), g, playGroups)) break;
    // The clamps run after each key and before the next pass writes, so no level outside 0 to
    // kAudGainMax and no channel outside the side is ever stored.
    g.channel = std::clamp(g.channel, -1, g.outputs ? kGainLastOutput : kGainLastInput);
    g.level = std::clamp(g.level, 0, kAudGainMax);
  }
  // Screen setup is restored on leaving the screen.
  ScreenInit();
  ClrScr();
}
