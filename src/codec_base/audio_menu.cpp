/*
 * Runs the audio menu of the codec modules through RunMenu, with a key table and an AudioMenuState
 * for each stay. On entry it writes one base-board setting on the selected module's port and a
 * test-point value to every present module. Most keys act on every present module in turn through
 * EachAudioModule, and the PLL and quit keys go back to the module selected at entry. Keys that
 * change the record delay set the write flag, so the head step sends delay and phase to each base
 * board before the next draw; the tail step prints both on row 1.
 */
#include "codec_base/audio_menu.h"

#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/genlock_tools.h"
#include "app/n4m_base.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/gpo_menu.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base/ucase_keys.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

// Tq27n_AudioMenu makes a new one each time, so the delay and phase start at these defaults
// whenever the menu opens; write starts at 1, so the first draw sends them.
struct AudioMenuState {
  int entryModule = 0;
  int delay = 0x81B;   // record delay, base-board indexes 9 (bits 7-0) and 10 (bits 15-8)
  int phaseIn = 0x80;  // ORed into index 10
  int write = 1;       // the delay and phase go out before the next draw
};

namespace {

constexpr int kAudTpIndex = 0xFF, kAudTpValue = 6;
constexpr int kAudDelayLow = 9, kAudDelayHigh = 10, kAudLoadIndex = 0x0B;
constexpr uint32_t kAudTestPoint = 0x1004;
constexpr int kAudTestPointValue = 0x0C;
constexpr uint32_t kAudEmbReg = 0x1810, kAudDisReg = 0x1814;
constexpr int kAudLoopOff = 0, kAudLoopOn = 0x400;
constexpr int kAudPhaseIn = 0x80;

constexpr MenuRow kAudioRows[] = {
    {1, 1, "Audio Menu   "},
    {2, 1, "----------"},
    {4, 1, "<E> Emb reg"},
    {0, 1, "<D> Dis reg"},
    {0, 1, "<I> Phase In"},
    {0, 1, "<0> TQ27N loop off"},
    {0, 1, "<1> TQ27N loop on"},
    {0, 1, "<M> C4 Audio mode"},
    {0, 1, "<A> Adjust PLL"},
    {0, 1, "<Y> REC Delay"},
    {0, 1, "<Q> Quit"},
    {0, 1, "<M> Monitor out S3"},
};

// Every present module in turn, selected; the last one stays selected.
template <class Action>
void EachAudioModule(Action action) {
  for (int m = 0; m <= G.gModMax; ++m)
    if (VSelMod(m) == 0) action();
}

// Before each draw: the record delay and phase to every present module's base board,
// when a key changed them.
void AudioWriteDelay(AudioMenuState& st) {
  if (st.write == 0) return;
  EachAudioModule([&] {
    N4mBaseWr(G.gSelModPort, kAudDelayLow, st.delay & 0xFF);
    // Example with the defaults: delay 0x81B and phase 0x80 send 0x1B to index 9 and 0x88 to index
    // 10. Only the low 16 bits of the delay reach the board.
    N4mBaseWr(G.gSelModPort, kAudDelayHigh, ((st.delay >> 8) | st.phaseIn) & 0xFF);
  });
  st.write = 0;
}

void AudioValues(AudioMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, 14);
  s.Print(StrZ(st.delay, 5) + HexByte(st.phaseIn));
}

// Only the state changes and write stays as it is, so the new phase reaches the boards with the
// next delay change.
void AudioTogglePhase(AudioMenuState& st) { st.phaseIn = st.phaseIn == 0 ? kAudPhaseIn : 0; }

// A hexadecimal answer (empty: 0) to a 16-bit register of every present module.
void AudioAskReg(const char* prompt, uint32_t reg) {
  ClrScr();
  const int value = ValHex(plat::Input(prompt));
  EachAudioModule([&] { VWr16(reg, value); });
}

void AudioLoop(int value) {
  EachAudioModule([&] { VWr16(kAudEmbReg, value); });
}

void AudioLoadBaseBoards() {
  EachAudioModule([] { N4mBaseWr(G.gSelModPort, kAudLoadIndex, 1); });
}

// A decimal answer; an empty one keeps the delay.
void AudioAskDelay(AudioMenuState& st) {
  plat::Scr().Locate(20, 1);
  const std::string answer = plat::Input("Rec Delay");
  if (!Trim(answer).empty()) st.delay = int(ValLng(answer));
  st.write = 1;
}

// There is no range limit. + and - step by 1 and the arrow keys by 10; for example, 0x81B plus 10
// gives 0x825.
void AudioStepDelay(AudioMenuState& st, int step) {
  st.delay += step;
  st.write = 1;
}

void AudioAdjustPll(AudioMenuState& st) {
  VSelMod(st.entryModule);
  Tq27n_AdjAudPll();
}

void AudioQuit(AudioMenuState& st) { VSelMod(st.entryModule); }

constexpr MenuKey<AudioMenuState> kAudioKeys[] = {
    {{"m", "M"}, MENU_CALL(N4mBase_CfgGpoMenu)},
    {{"i", "I"}, MENU_CALL(AudioTogglePhase, st)},
    {{"e", "E"}, MENU_CALL(AudioAskReg, "Emb reg (hexa)", kAudEmbReg)},
    {{"d", "D"}, MENU_CALL(AudioAskReg, "Dis reg (hexa)", kAudDisReg)},
    {{"0"}, MENU_CALL(AudioLoop, kAudLoopOff)},
    {{"1"}, MENU_CALL(AudioLoop, kAudLoopOn)},
    {{"l", "L"}, MENU_CALL(AudioLoadBaseBoards)},
    {{"y", "Y"}, MENU_CALL(AudioAskDelay, st)},
    {{"+"}, MENU_CALL(AudioStepDelay, st, 1)},
    {{"-"}, MENU_CALL(AudioStepDelay, st, -1)},
    {{KeyLeft, kLeftAsUCase}, MENU_CALL(AudioStepDelay, st, 10)},
    {{KeyRight, kRightAsUCase}, MENU_CALL(AudioStepDelay, st, -10)},
    {{"a", "A"}, MENU_CALL(AudioAdjustPll, st)},
    {{"q", "Q"}, MENU_CALL(AudioQuit, st), MenuNext::kLeave},
};

constexpr Menu<AudioMenuState> kAudioMenu{.rows = kAudioRows,
                                          .keys = kAudioKeys,
                                          .head = AudioWriteDelay,
                                          .tail = AudioValues,
                                          .cursorRow = 22,
                                          .cursorCol = 1};

}  // namespace

void Tq27n_AudioMenu() {
  AudioMenuState st;
  st.entryModule = G.nMod;
  // This goes only to the port of the module selected at entry, before EachAudioModule moves the
  // selection.
  N4mBaseWr(G.gSelModPort, kAudTpIndex, kAudTpValue);
  EachAudioModule([] { VWr8(kAudTestPoint, kAudTestPointValue); });
  RunMenu(kAudioMenu, st);
}

std::span<const MenuKey<AudioMenuState>> AudioMenuKeys() { return kAudioKeys; }
