// "N4M_4F/4R": the 4F board's configuration byte, built from single keys and sent at
// once. Bits 7 to 4 choose SD (1) or HD (0) for OUT4 to OUT1, bits 3 to 0 record (0) or
// play (0xF).
#include <cstdint>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "pic/sdi_app_cmds.h"
#include "platform/io.h"
#include "sdi_io/settings.h"
#include "sdi_io/tulp_menus.h"

// One opening of the menu: the byte last sent, the record/play nibble last chosen with
// "R" or "P" (a byte typed with "I" leaves it alone), the board's description.
struct Tulp4FState {
  int byte = 0;
  int nibble = 0;
  std::string desc;
};

namespace {

constexpr int k4FPlayNibble = 0x0F;
constexpr int k4FOutputBits = 0xF0;

constexpr MenuRow kTulp4FRows[] = {
    {2, 1, "----------"},
    {10, 1, " <H> OUTX HDTV             <R> REC"},
    {11, 1, " <S> OUTX SDTV             <P> PLAY"},
    {13, 1, " <I> Input TULP data"},
};

void Show4FValues(Tulp4FState& st) {
  PrintAt(1, 1, 7, "N4M_4F/4R       d_tulp=" + Hex(uint32_t(st.byte) & 0xFF, 2));
  tulp_menu::ShowModule();
  PrintAt(3, 1, 7, " " + st.desc);
  for (int k = 0; k < 4; ++k)
    PrintAt(5 + k, 1, 7, " <" + StrT(k + 1) + "> OUT" + StrT(k + 1) + " " + ((st.byte >> (4 + k) & 1) ? "SD" : "HD"));
  PrintAt(12, 43, 7, StrT(st.nibble));
}

void Send4F(Tulp4FState& st, int byte) {
  st.byte = byte & 0xFF;
  Tulp_RCmd_SetByte(0, st.byte);
}

void Tulp4FRecPlay(Tulp4FState& st, int nibble) {
  st.nibble = nibble;
  Send4F(st, (st.byte & k4FOutputBits) | nibble);
}

void Tulp4FInput(Tulp4FState& st) {
  ClrScr();
  Send4F(st, ValHex(plat::Input("Data for IO board config (hexa):")));
}

// The output bits (1: SD) with the record/play nibble.
void Tulp4FOutputs(Tulp4FState& st, int outputs) { Send4F(st, st.nibble | outputs); }

constexpr MenuKey<Tulp4FState> kTulp4FKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(tulp_menu::SelectModule)},
    {{"r", "R"}, MENU_CALL(Tulp4FRecPlay, st, 0)},
    {{"p", "P"}, MENU_CALL(Tulp4FRecPlay, st, k4FPlayNibble)},
    {{"i", "I"}, MENU_CALL(Tulp4FInput, st)},
    {{"1"}, MENU_CALL(Tulp4FOutputs, st, 0xE0)},
    {{"2"}, MENU_CALL(Tulp4FOutputs, st, 0xD0)},
    {{"3"}, MENU_CALL(Tulp4FOutputs, st, 0xB0)},
    {{"4"}, MENU_CALL(Tulp4FOutputs, st, 0x70)},
    {{"s", "S"}, MENU_CALL(Tulp4FOutputs, st, 0xF0)},
    {{"h", "H"}, MENU_CALL(Tulp4FOutputs, st, 0x00)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<Tulp4FState> kTulp4FMenu{.rows = kTulp4FRows, .keys = kTulp4FKeys, .tail = Show4FValues, .cursorRow = 22};

}  // namespace

void Tulp_Menu4F() {
  Tulp4FState st;
  int type = 0, revision = 0, comp = 0, error = 0;
  std::string key;
  Tulp_RCmd_BrdInfo(0, type, revision, comp, key, st.desc, error);
  RunMenu(kTulp4FMenu, st);
}

std::span<const MenuKey<Tulp4FState>> TulpMenu4FKeys() { return kTulp4FKeys; }
