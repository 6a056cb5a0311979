// The pattern menu of the host buffer fill and its one-bit debug screen.
#include <string>

#include "audio/hbuf_fill.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// 2^23 - 1, the largest positive 24-bit two's complement value.
constexpr int kFillFullScale = 8388607;
// Choices 2 to 4 scale this by 16, 64 and 256 (3760, 15040, 60160) to land the same sine on the
// 20-, 18- and 16-bit lsb.
constexpr int kFillLsb24 = 235;
constexpr int kFillSineMode = 4;  // four cycles a field

// The leading hexadecimal digits of an answer (none: 0).
int32_t FillHexAnswer(const std::string& answer) {
  // Trimmed first; parsing stops at the first non-hex character, so "1A2G" gives 0x1A2, and past
  // eight digits the high ones shift out.
  uint32_t v = 0;
  for (char c : Trim(answer)) {
    const int d = HexDigit(c);
    if (d < 0) break;
    v = v << 4 | uint32_t(d);
  }
  return int32_t(v);
}

// Runs the fill of a choice; false for a choice the menu does not offer.
bool FillHbufChoice(const std::string& choice) {
  struct Pattern {
    const char* choice;
    int amplitude, mode;
  };
  // Lower-case n and f are listed because a choice passed straight to ShowFillHbufSineMenu is not
  // upper-cased; x and d reach their branches below only in upper case.
  static constexpr Pattern kPatterns[] = {
      {"1", kFillLsb24, kFillSineMode},       {"2", kFillLsb24 * 16, kFillSineMode},
      {"3", kFillLsb24 * 64, kFillSineMode},  {"4", kFillLsb24 * 256, kFillSineMode},
      {"5", kFillFullScale, kFillSineMode},   {"6", kFillFullScale, 0},
      {"7", kFillFullScale, -1},              {"9", kFillFullScale, -3},
      {"0", kFillLsb24, -3},                  {"N", kFillFullScale, -4},
      {"n", kFillFullScale, -4},              {"F", kFillFullScale, -5},
      {"f", kFillFullScale, -5},
  };
  const int channels = G.gANchZ;
  for (const Pattern& p : kPatterns) {
    if (choice != p.choice) continue;
    FillHbufAudData(0, channels, 0, p.amplitude, p.mode);
    return true;
  }
  if (choice == "8") {
    // 8 asks for a hexadecimal constant written into every sample through mode -2.
    FillHbufAudData(0, channels, 0, FillHexAnswer(plat::Input("Data for Fill (hexa):")), -2);
  } else if (choice == "X") {
    // X passes the typed number as the mode itself: 3 gives three cycles a field, while 0 to -5
    // select the special patterns.
    FillHbufAudData(0, channels, 0, kFillFullScale, int(ValLng(plat::Input("Input Nsinus:"))));
  } else if (choice == "D") {
    ShowFillAudBufDebugMenu(channels);
  } else {
    // Anything else fills nothing and is not stored.
    return false;
  }
  return true;
}

void FillFromChoice(const std::string& choice) {
  // Only a choice that filled, or opened the debug screen for D, becomes gZove_FillMode.
  if (FillHbufChoice(choice)) G.gZove_FillMode = choice;
}

// A key of the menu: the choice is its upper case.
void FillMenuKey(std::string& choice) {
  // MenuKeyPressed's key is upper-cased here, so lower-case menu keys match the table's upper-case
  // entries.
  choice = UCase(MenuKeyPressed());
  ClrScr();
  plat::Scr().PrintLine("Fill in Progress");
  FillFromChoice(choice);
}
// All three handlers do the same; the key table alone tells them apart.
void FillMenuPattern(std::string& choice) { FillMenuKey(choice); }
void FillMenuDebug(std::string& choice) { FillMenuKey(choice); }
void FillMenuOther(std::string& choice) { FillMenuKey(choice); }

constexpr MenuRow kFillSineRows[] = {
    {0, 1, "Fill HBUF with audio sinus"},
    {0, 1, "---------------------------"},
    {0, 1, ""},
    {0, 1, "<1> sinus for test lsb 24-bit (ampl: +/-235)"},
    {0, 1, "<2> sinus for test lsb 20-bit (ampl: +/-235*16)"},
    {0, 1, "<3> sinus for test lsb 18-bit (ampl: +/-235*64)"},
    {0, 1, "<4> sinus for test lsb 16-bit (ampl: +/-235*256)"},
    {0, 1, "<5> sinus for test full range (ampl: +/-8388607)"},
    {0, 1, "<6> sinus with amplitude & frequence f(channel)"},
    {0, 1, "<7> buffer with one audio pulse per field"},
    {0, 1, "<8> buffer with constant"},
    {0, 1, "<9> sinus with frequence f(ch), ampl: +/-8388607"},
    {0, 1, "<0> sinus with frequence f(ch), ampl: +/-235"},
    {0, 1, "<F> fill with data from file"},
    {0, 1, "<N> Sample number & ch in lsb"},
    {0, 1, "<D> Debug Fill one CH, one bit"},
};

// FillMenuOther handles the entry without keys; since it too goes through FillFromChoice, a key no
// pattern offers fills and stores nothing.
constexpr MenuKey<std::string> kFillSineKeys[] = {
    {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "n", "N", "f", "F", "x", "X"},
     MENU_CALL(FillMenuPattern, st),
     MenuNext::kLeave},
    {{"d", "D"}, MENU_CALL(FillMenuDebug, st), MenuNext::kLeave},
    {{}, MENU_CALL(FillMenuOther, st), MenuNext::kLeave},
};

constexpr Menu<std::string> kFillSineMenu{.rows = kFillSineRows, .keys = kFillSineKeys};

}  // namespace

void ShowFillHbufSineMenu(std::string& choice) {
  // An empty choice means no pattern is known yet, so the menu asks; otherwise the given choice is
  // replayed without a screen.
  if (choice.empty()) {
    RunMenu(kFillSineMenu, choice);
    return;
  }
  FillFromChoice(choice);
}

std::span<const MenuKey<std::string>> FillHbufSineMenuKeys() { return kFillSineKeys; }

// ---- The debug screen ----

struct FillAudBufDebugState {
  // count is the channel count the clear fills; accumulate starts at 1, so nothing is cleared
  // until A turns it off, and bit 23 is the top bit of a 24-bit sample.
  int count;
  int accumulate = 1, channel = 0, bit = 23;
  int32_t clear = 0;
};

namespace {

constexpr int kDebugValueCol = 19, kDebugPromptRow = 16;
// "+" stops at channel 96 and Left at bit 23; a typed channel or bit has no such limit.
constexpr int kDebugLastChannel = 96, kDebugLastBit = 23;

// Every pass shows the values and writes the buffer again.
void FillDebugPass(FillAudBufDebugState& m) {
  plat::Screen& s = plat::Scr();
  const std::string values[] = {StrZ(m.accumulate, 1), StrZ(m.channel, 2), StrZ(m.bit, 2),
                                Hex(uint32_t(m.clear) & 0xFFFFFF, 6)};
  for (int r = 0; r < 4; ++r) {
    s.Locate(4 + r, kDebugValueCol);
    s.Print(values[r]);
  }
  // Without accumulation the whole buffer is reset to the clear value on every pass, so only the
  // newest bit stays set.
  if (m.accumulate == 0) FillHbufAudData(0, m.count, 0, m.clear, -2);
  // A bit past 23 no longer fits the 24-bit samples: the packing cuts it off.
  const int32_t one = m.bit >= 0 && m.bit < 31 ? int32_t(1) << m.bit : 0;
  // One channel with mode -2 puts the same value in every sample of that channel.
  FillHbufAudData(m.channel, 1, 0, one, -2);
}

// A prompt at the prompt row; an empty answer leaves the value.
bool AskFillDebug(const char* prompt, std::string& answer) {
  plat::Scr().Locate(kDebugPromptRow, 1);
  answer = plat::Input(prompt);
  return !Trim(answer).empty();
}

void FillDebugAccumulate(FillAudBufDebugState& m) { m.accumulate = m.accumulate == 0 ? 1 : 0; }
void FillDebugChannel(FillAudBufDebugState& m) {
  std::string a;
  // ValLng's result is cut to int and used unchecked; FillHbufAudData takes any channel.
  if (AskFillDebug("Select Channel:", a)) m.channel = int(ValLng(a));
}
void FillDebugChannelUp(FillAudBufDebugState& m) {
  if (m.channel < kDebugLastChannel) ++m.channel;
}
void FillDebugChannelDown(FillAudBufDebugState& m) {
  if (m.channel > 0) --m.channel;
}
void FillDebugBit(FillAudBufDebugState& m) {
  std::string a;
  if (AskFillDebug("Select Bit:", a)) m.bit = int(ValLng(a));
}
// Left raises the bit and Right lowers it, each held within 0 to 23.
void FillDebugBitUp(FillAudBufDebugState& m) {
  if (m.bit < kDebugLastBit) ++m.bit;
}
void FillDebugBitDown(FillAudBufDebugState& m) {
  if (m.bit > 0) --m.bit;
}
void FillDebugClearValue(FillAudBufDebugState& m) {
  std::string a;
  if (AskFillDebug("Data for clear (hexa):", a)) m.clear = FillHexAnswer(a);
}
void FillDebugClearBuffer(FillAudBufDebugState& m) { FillHbufAudData(0, m.count, 0, m.clear, -2); }

constexpr MenuRow kFillDebugRows[] = {
    {0, 1, "Fill Audio buffer for debug"},
    {0, 1, "----------------------------"},
    {0, 1, ""},
    {0, 1, "Accu Mode.....:          <A>"},
    {0, 1, "Channel.......:          <C><+><->"},
    {0, 1, "Bit...........:          <B><Lf><Rg>"},
    {0, 1, "Clear Value...:          <V>"},
    {0, 1, "Clear buffer..:          <Z>"},
};

constexpr MenuKey<FillAudBufDebugState> kFillDebugKeys[] = {
    {{KeyEsc, "q", "Q"}, MENU_QUIT},
    {{"a", "A"}, MENU_CALL(FillDebugAccumulate, st), MenuNext::kStay},
    {{"c", "C"}, MENU_CALL(FillDebugChannel, st)},
    {{"+"}, MENU_CALL(FillDebugChannelUp, st), MenuNext::kStay},
    {{"-"}, MENU_CALL(FillDebugChannelDown, st), MenuNext::kStay},
    {{"b", "B"}, MENU_CALL(FillDebugBit, st)},
    {{KeyLeft}, MENU_CALL(FillDebugBitUp, st), MenuNext::kStay},
    {{KeyRight}, MENU_CALL(FillDebugBitDown, st), MenuNext::kStay},
    {{"v", "V"}, MENU_CALL(FillDebugClearValue, st)},
    {{"z", "Z"}, MENU_CALL(FillDebugClearBuffer, st), MenuNext::kStay},
    {{}, "none", nullptr, MenuNext::kStay},  // every key writes the channel again
};

constexpr Menu<FillAudBufDebugState> kFillDebugMenu{
    .rows = kFillDebugRows, .keys = kFillDebugKeys, .refresh = FillDebugPass};

}  // namespace

void ShowFillAudBufDebugMenu(int count) {
  FillAudBufDebugState m{count};
  RunMenu(kFillDebugMenu, m);
}

std::span<const MenuKey<FillAudBufDebugState>> FillAudBufDebugMenuKeys() { return kFillDebugKeys; }
