#include "codec_base/c4_link_menu.h"

#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/n4m_base.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

struct C4LinkState {
  int side = 0;
  int c4Rate = 0, c4Pattern = 0, modRate = 0, modPattern = 0;
  bool redraw = true, apply = false;
  int module = 0;        // whose counts the next refresh shows
  bool started = false;  // a module's turn has been shown
};

namespace {

constexpr int kC4TurnMs = 50;
constexpr int kC4C4Row = 5, kC4ModRow = 16;  // + the module
constexpr int kC4CountCol = 21, kC4ModuleCol = 15, kC4RateCol = 55, kC4PatternCol = 71;

std::string C4Hex3(int value) {
  const std::string t = Hex(uint32_t(value), 3);
  return t.substr(t.size() - 3);
}

// The three counts, five blanks after each but the last.
std::string C4Counts(int single, int dbl, int fatal) {
  return StrZ(single & 0xFF, 3) + "     " + StrZ(dbl & 0xFF, 3) + "     " + StrZ(fatal & 0xFF, 3);
}

void C4Redraw(C4LinkState& st) {
  ClrScr();
  PrintAt(1, 1, 10, "TQ27N-C4 link status: ");
  PrintAt(3, 1, 15, " C4 Side      Mod   SglErr  DblErr  FatalErr  Ok   <R>GenErrRate   <P>GenErrPat");
  PrintAt(14, 1, 15, " TQ27N Side   Mod   SglErr  DblErr  FatalErr       <S>GenErrRate   <A>GenErrPat");
  for (int m = 0; m <= G.gModMax; ++m) {
    if (!(G.gModAct >> m & 1)) continue;
    PrintAt(kC4C4Row + m, kC4ModuleCol, 15, StrS(m + 1));
    PrintAt(kC4ModRow + m, kC4ModuleCol, 15, StrS(m + 1));
  }
  PrintAt(3, 52, 13, "<R>");
  PrintAt(3, 68, 13, "<P>");
  PrintAt(14, 52, 13, "<S>");
  PrintAt(14, 68, 13, "<A>");
  PrintAt(kC4C4Row, kC4RateCol, 14, StrZ(st.c4Rate, 2));
  PrintAt(kC4C4Row, kC4PatternCol, 14, C4Hex3(st.c4Pattern));
  PrintAt(kC4ModRow, kC4RateCol, 14, StrZ(st.modRate, 2));
  PrintAt(kC4ModRow, kC4PatternCol, 14, C4Hex3(st.modPattern));
  st.redraw = false;
}

// The counts of module m when it is present (the module stays selected).
void C4ShowModule(const C4LinkState& st, int m) {
  if (VSelMod(m) != 0) return;
  const int port = G.gSelModPort, reg = kC4LinkFirstReg + 4 * G.gSelModIdx;
  const int single = N4mBaseRd(port, reg), dbl = N4mBaseRd(port, reg + 1), fatal = N4mBaseRd(port, reg + 2);
  const int ok = N4mBaseRd(port, reg + 3);
  PrintAt(kC4C4Row + m, kC4CountCol, 14, C4Counts(single, dbl, fatal) + "       " + Hex(uint32_t(ok) & 0xF, 1));
  if (st.side != 1) return;
  const uint32_t v = VRd32(kC4LinkModuleReg);
  PrintAt(kC4ModRow + m, kC4CountCol, 14, C4Counts(int(v), int(v >> 8), int(v >> 16)) + "     ");
}

// The generator settings of both ends to every present module.
void C4Apply(const C4LinkState& st) {
  for (int m = 0; m <= G.gModMax; ++m) {
    if (VSelMod(m) != 0) continue;
    const int port = G.gSelModPort, reg = kC4LinkFirstReg + 4 * G.gSelModIdx;
    N4mBaseWr(port, reg, st.c4Rate);
    N4mBaseWr(port, reg + 1, st.c4Pattern & 0xFF);
    N4mBaseWr(port, reg + 2, st.c4Pattern >> 8 & 0xFF);
    if (st.side == 1) VWr32(kC4LinkModuleReg, uint32_t(st.modPattern) << 16 | uint32_t(st.modRate));
  }
}

// One module's turn: the end of the previous one (the generators written once a key has
// asked for it, from then on after every turn), the redraw at the start of a round, the
// counts. The menu then waits up to 50 ms for a key.
void C4Turn(C4LinkState& st) {
  if (st.started) {
    if (st.apply) C4Apply(st);
    if (++st.module > G.gModMax) st.module = 0;
  }
  st.started = true;
  if (st.module == 0 && st.redraw) C4Redraw(st);
  C4ShowModule(st, st.module);
  plat::Scr().SetFg(7);
}

// An answer taken as typed, with no range limit; an empty one keeps the value. Either
// way the generators are written from now on, and the screen drawn again.
void C4Ask(C4LinkState& st, const char* prompt, bool hex, int& value) {
  const std::string answer = Trim(plat::Input(prompt));
  if (!answer.empty()) value = hex ? ValHex(answer) : int(ValLng(answer));
  st.apply = st.redraw = true;
}

void C4Refresh(C4LinkState& st) { st.apply = st.redraw = true; }

constexpr MenuKey<C4LinkState> kC4Keys[] = {
    {{"r", "R"}, MENU_CALL(C4Ask, st, " C4 Side - Generator Error Rate (0-28):", false, st.c4Rate), MenuNext::kStay},
    {{"s", "S"},
     MENU_CALL(C4Ask, st, " TQ27N Side - Generator Error Rate (0-28):", false, st.modRate),
     MenuNext::kStay},
    {{"p", "P"}, MENU_CALL(C4Ask, st, " C4 Side - Generator Error Pattern (Hexa):", true, st.c4Pattern), MenuNext::kStay},
    {{"a", "A"},
     MENU_CALL(C4Ask, st, " TQ27N Side - Generator Error Pattern (Hexa):", true, st.modPattern),
     MenuNext::kStay},
    {{" "}, MENU_CALL(C4Refresh, st), MenuNext::kStay},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{}, "", nullptr, MenuNext::kStay},
};

constexpr Menu<C4LinkState> kC4Menu{.keys = kC4Keys,
                                    .clear = MenuClear::kNone,
                                    .cursorRow = 24,
                                    .cursorCol = 1,
                                    .refresh = C4Turn,
                                    .refreshMs = kC4TurnMs};

}  // namespace

void Tq27n_C4LinkMenu(int& side) {
  const int selected = G.nMod;
  C4LinkState st;
  st.side = side;
  RunMenu(kC4Menu, st);
  VSelMod(selected);
}

std::span<const MenuKey<C4LinkState>> C4LinkMenuKeys() { return kC4Keys; }
