/*
 * SelModuleConf sets the active module range gMod0 to gMod1 and its channel digits gRecc. Mode 0
 * looks the digits up in count tables; modes 1 to 3 copy a fixed row. Both are chosen by gQyMd.
 * Afterwards gRecc is emptied when there are no modules, and gNCodVa is set to its length.
 */
#include "app/module_range.h"

#include <string>

#include "app/settings.h"
#include "console/msgline.h"

namespace {

struct FixedRange {
  int mod0, mod1;
  const char* channels;
};

// Modes 1 to 3, by gQyMd 0 and 1.
constexpr FixedRange kFixed[2][3] = {
    {{0, 1, "01"}, {2, 3, "23"}, {4, 5, "45"}},
    {{0, 1, "10"}, {0, 3, "3210"}, {0, 5, "543210"}},
};

// Maps a key (a module count or a first module) to its channel digits.
struct CountChannels {
  int count;
  const char* channels;
};

// Mode 0 with gQyMd 0: by the module count, then by the first module; with gQyMd 1: by
// the module count, "10" for any other.
constexpr CountChannels kByCount0[] = {{8, "76543210"}, {4, "0123"}};
// These rows are keyed by gMod0 and are used only when kByCount0 has no entry for the module
// count.
constexpr CountChannels kByFirst0[] = {{0, "01"}, {2, "23"}, {4, "45"}};
constexpr CountChannels kByCount1[] = {{8, "76543210"}, {6, "543210"}, {4, "3210"}};
constexpr const char* kOther1 = "10";

// Returns the first row whose count equals key, or null when no row matches.
template <size_t N>
const char* Find(const CountChannels (&table)[N], int key) {
  for (const CountChannels& row : table)
    if (row.count == key) return row.channels;
  return nullptr;
}

// With gQyMd 1, an unlisted count falls back to "10". Otherwise the count is tried first, then the
// first module; if neither matches, gRecc keeps its value. For example, gQyMd 0, gNCodV 2 and
// gMod0 2 give "23".
void Automatic() {
  const char* channels = nullptr;
  if (G.gQyMd == 1) {
    channels = Find(kByCount1, G.gNCodV);
    if (!channels) channels = kOther1;
  } else {
    channels = Find(kByCount0, G.gNCodV);
    if (!channels) channels = Find(kByFirst0, G.gMod0);
  }
  if (channels) G.gRecc = channels;
}

}  // namespace

void SelModuleConf(int& mode) {
  if (mode == 0) {
    Automatic();
  } else if (mode >= 1 && mode <= 3) {
    // Any gQyMd other than 1 takes row 0. For example, mode 2 with gQyMd 1 gives modules 0 to 3
    // and "3210".
    const FixedRange& r = kFixed[G.gQyMd == 1 ? 1 : 0][mode - 1];
    G.gMod0 = r.mod0;
    G.gMod1 = r.mod1;
    G.gRecc = r.channels;
  } else {
    Beep2();
    plat::KeyCode key;
    ErrPauseF9(24, 12, 15, "SelModuleConf: Bad mode " + std::to_string(mode), key);
  }
  // This runs after every branch, the bad-mode branch included. gNCodV 0 empties gRecc, so gNCodVa
  // becomes 0.
  if (G.gNCodV == 0) G.gRecc.clear();
  G.gNCodVa = int(G.gRecc.size());
}
