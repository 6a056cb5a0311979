/*
 * A console menu that builds a selection word for the N4mBase GPO from five settings and writes
 * it. Key handlers change GpoMenuState; GpoKeyed, the afterKey hook, marks it, and GpoValues, the
 * tail hook, clamps bit and channel and redraws the settings. When marked, GpoValues builds the
 * word with GpoWord, keeps its text for row 1, and writes the low byte to index 0xF0 and the high
 * byte, with 0x80 set, to index 0xF1 of port 0x31E. A new state is made on each entry, so the
 * settings start from their defaults and no word is written before the first key.
 */
#include "codec_base/gpo_menu.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/n4m_base.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/ucase_keys.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

struct GpoMenuState {
  int type = 2;       // 0 audio channel 0 bit 0, 1 video, 2 audio manual
  int direction = 1;  // 1 record, 0 play
  int module = 3;     // 0 to 5: "A" to "F"
  int bit = 19;       // 0 to 23
  int channel = 0;    // 0 to 31
  bool keyed = false; // a key came since the last draw: the word goes out
  std::string word;   // the text of the last word written, shown on row 1
};

namespace {

constexpr int kGpoPort = 0x31E;
constexpr int kGpoIdxLow = 0xF0, kGpoIdxHigh = 0xF1;
constexpr int kGpoHighMark = 0x80;
constexpr int kGpoBitMax = 23, kGpoChannelMax = 31;
constexpr int kGpoValueCol = 23;
constexpr int kGpoValueFg = 14;
// The output channel of each channel pair (channel / 2).
constexpr std::array<int, 16> kGpoChannelTable = {6, 14, 2, 10, 4, 12, 0, 8, 7, 15, 3, 11, 5, 13, 1, 9};
constexpr const char* kGpoTypes[] = {"Aud Ch0 bit0", "Video       ", "Audio Manual"};

constexpr MenuRow kGpoRows[] = {
    {1, 1, "Menu Config N4mBase S3 GPO      "},
    {2, 1, "---------------------------"},
    {4, 1, " <Z><V><X>............."},
    {6, 1, " <R><P>................"},
    {7, 1, " <A><B><C><D><E><F>...."},
    {8, 1, " <Lf><Rg><I>..........."},
    {9, 1, " <Up><Dn><H>..........."},
};

// The selection word of the settings.
int GpoWord(const GpoMenuState& st) {
  // With the defaults: 0 + 0x12 - 19 x 32 + 2 x 6 + 0x2E0 + 2 x 0x4000 + 0x4000 + 3 x 0x800 =
  // 0xD89E, shown as REC, ModD, Cnt 0158. At bit 23, the -736 exactly cancels 0x2E0.
  return (st.channel & 1) * 1024 + (st.direction == 1 ? 0x12 : 0x1A) - st.bit * 32 +
         2 * kGpoChannelTable[size_t(st.channel / 2)] + 0x2E0 + st.type * 0x4000 + st.direction * 0x4000 +
         st.module * 0x800;
}

// The text reads back bit 14 as REC or PLY, bits 11 to 13 as the module letter, and the low 11
// bits as the count.
std::string GpoWordText(int w) {
  return std::string("MonReg:  ") + ((w >> 14 & 1) ? "REC  " : "PLY  ") + "Mod" + char('A' + (w >> 11 & 7)) +
         "  Cnt =" + StrZ(w & 0x7FF, 4) + "    Hex:" + Hex(uint32_t(w), 4);
}

// After a key: the settings kept in range, then the word built, shown and written.
void GpoValues(GpoMenuState& st) {
  // Only bit and channel need clamping, since type, direction and module are set only from fixed
  // keys; a typed 40 for the bit becomes 23.
  st.bit = std::clamp(st.bit, 0, kGpoBitMax);
  st.channel = std::clamp(st.channel, 0, kGpoChannelMax);
  PrintAt(4, kGpoValueCol, kGpoValueFg, kGpoTypes[st.type]);
  PrintAt(6, kGpoValueCol, kGpoValueFg, st.direction == 1 ? "REC" : "PLY");
  PrintAt(7, kGpoValueCol, kGpoValueFg, std::string("Mod") + char('A' + st.module));
  PrintAt(8, kGpoValueCol, kGpoValueFg, "Bit" + StrZ(st.bit, 2));
  PrintAt(9, kGpoValueCol, kGpoValueFg, "Ch" + StrZ(st.channel, 2));
  if (st.keyed) {
    const int w = GpoWord(st);
    st.word = GpoWordText(w);
    N4mBaseWr(kGpoPort, kGpoIdxLow, w & 0xFF);
    // For the default word 0xD89E this writes 0x9E, then 0xD8.
    N4mBaseWr(kGpoPort, kGpoIdxHigh, (w >> 8) | kGpoHighMark);
    st.keyed = false;
  }
  PrintAt(1, 40, 7, st.word);
  // The foreground goes back to 7 after the coloured values.
  plat::Scr().SetFg(7);
}

void GpoKeyed(GpoMenuState& st) { st.keyed = true; }

void GpoSetType(GpoMenuState& st, int type) { st.type = type; }
void GpoSetDirection(GpoMenuState& st, int direction) { st.direction = direction; }
// A to F, in either case, give modules 0 to 5.
void GpoSetModule(GpoMenuState& st) { st.module = UCase(MenuKeyPressed())[0] - 'A'; }

// A decimal answer; an empty one keeps the value.
void GpoAsk(const char* prompt, int& value) {
  const std::string answer = plat::Input(prompt);
  if (!Trim(answer).empty()) value = int(ValLng(answer));
}
void GpoAskBit(GpoMenuState& st) { GpoAsk("Select bit (0-23)", st.bit); }
void GpoAskChannel(GpoMenuState& st) { GpoAsk("Select Channel (0-31)", st.channel); }
void GpoStepChannel(GpoMenuState& st, int step) { st.channel += step; }
// Up and Down step the channel, Left lowers the bit and Right raises it, and GpoValues clamps
// afterwards.
void GpoStepBit(GpoMenuState& st, int step) { st.bit += step; }

constexpr MenuKey<GpoMenuState> kGpoKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"z", "Z"}, MENU_CALL(GpoSetType, st, 0)},
    {{"v", "V"}, MENU_CALL(GpoSetType, st, 1)},
    {{"x", "X"}, MENU_CALL(GpoSetType, st, 2)},
    {{"r", "R"}, MENU_CALL(GpoSetDirection, st, 1)},
    {{"p", "P"}, MENU_CALL(GpoSetDirection, st, 0)},
    {{"a", "A", "b", "B", "c", "C", "d", "D", "e", "E", "f", "F"}, MENU_CALL(GpoSetModule, st)},
    {{"i", "I"}, MENU_CALL(GpoAskBit, st)},
    {{"h", "H"}, MENU_CALL(GpoAskChannel, st)},
    {{KeyUp, kUpAsUCase}, MENU_CALL(GpoStepChannel, st, 1)},
    {{KeyDown, kDownAsUCase}, MENU_CALL(GpoStepChannel, st, -1)},
    {{KeyLeft, kLeftAsUCase}, MENU_CALL(GpoStepBit, st, -1)},
    {{KeyRight, kRightAsUCase}, MENU_CALL(GpoStepBit, st, 1)},
};

constexpr Menu<GpoMenuState> kGpoMenu{.rows = kGpoRows,
                                      .keys = kGpoKeys,
                                      .tail = GpoValues,
                                      .cursorRow = 22,
                                      .cursorCol = 1,
                                      .afterKey = GpoKeyed};

}  // namespace

void N4mBase_CfgGpoMenu() {
  GpoMenuState st;
  RunMenu(kGpoMenu, st);
}

std::span<const MenuKey<GpoMenuState>> GpoMenuKeys() { return kGpoKeys; }
