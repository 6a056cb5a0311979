// The actions the "ZULP Top Menu" and the "ZULP KEx Menu" share.
#include <string>

#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "pic/pic_fw_list.h"
#include "pic/sdi_ch_conf.h"
#include "pic/sdi_detect.h"
#include "pic/sdi_fw_bulk.h"
#include "platform/io.h"
#include "sdi_io/settings.h"
#include "sdi_io/zulp_brd_list.h"
#include "sdi_io/zulp_top_menu.h"

namespace {

// PromptRow puts the cursor on this row after each key.
constexpr int kPromptRow = 20;
constexpr int kValueFg = 10, kTitleFg = 15;
// Every firmware walk and verify here covers indices 0 through 11.
constexpr int kWalkFirst = 0, kWalkLast = 11;
// NextUpdMode cycles 0, 1, 2, then back to 0.
constexpr int kUpdModes = 3;
// ChConfHost4S ORs this in after keeping only bits 4 to 7 of Sx.
constexpr int kHost4SSx = 0x1001;
constexpr int kNoBoardMs = 1000;
constexpr char kPicList[] = "N4mTulp_Pic.dat";
constexpr char kPicTestList[] = "N4mTulp_Pic_Tst.dat";
constexpr char kRatePrompt[] = " Rx/Tx mode 0=A 1=SD 2=1G5 3=3G 4=6G 5=10G 6=12G 7=12G5";

int Decimal(const std::string& answer) { return int(ValLng(answer)); }

// A hexadecimal answer; an empty one gives the default.
int HexOr(const char* prompt, int value) {
  // v starts as the default, so an answer that leaves it unchanged returns the default; the empty
  // flag is not consulted.
  int32_t v = value;
  int empty = 0;
  InputHex(prompt, v, empty);
  return v;
}

void WalkTitle(const std::string& title, int dashes) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.SetFg(kTitleFg);
  s.PrintLine(title);
  s.PrintLine(std::string(size_t(dashes), '-'));
  s.SetFg(7);
  s.NewLine();
}

// The board behind the selector; false, after one second of its description on row 24,
// when none answered.
bool BoardAnswers(int Sx) {
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  Zulp_DetectBrd(Sx, result, desc, key, type, revision, comp);
  // Only type 0xFF means no board; every other type is taken as a board that answered.
  if (type != 0xFF) return true;
  plat::KeyCode pressed;
  MsgLineWait(24, 12, 15, desc, pressed, kNoBoardMs);
  return false;
}

}  // namespace

namespace zulp_menu {

void CheckSelectorAndClear(ZulpMenuState& st) {
  int ok = 1;
  // The ok result is not looked at; only the normalised selector matters here.
  TQ27m_ChkSelx(st.Sx, ok);
  ClrScr();
}

void ShowCommonValues(ZulpMenuState& st) {
  // The selector is shown as its low four hex digits and the presence pattern as its low three.
  PrintAt(4, 16, kValueFg, "0x" + Hex(uint32_t(st.Sx) & 0xFFFF, 4));
  PrintAt(6, 16, kValueFg, UpdModeName(st.updMode));
  PrintAt(9, 30, kValueFg, Hex(uint32_t(G.gTulpPresence) & 0xFFF, 3));
  PrintAt(10, 30, kValueFg, Hex(uint32_t(G.gTulpRescan)));
  PrintAt(17, 14, kValueFg, G.gPicListFin);
  plat::Scr().SetFg(7);
}

void PromptRow(ZulpMenuState&) { plat::Scr().Locate(kPromptRow, 1); }

void SetSelector(ZulpMenuState& st) { st.Sx = InputHexV(" Sx value"); }

void NextUpdMode(ZulpMenuState& st) { st.updMode = (st.updMode + 1) % kUpdModes; }

void SetPresencePattern() { G.gTulpPresence = InputHexV(" Tulp Presence Bit Pattern"); }

void ToggleRescan() { G.gTulpRescan ^= 1; }

void SwitchPicList() {
  // Any list name other than kPicList switches to kPicList, and the version list is read again
  // after the switch.
  G.gPicListFin = G.gPicListFin == kPicList ? kPicTestList : kPicList;
  Tulp_PIC_Version();
}

void VerifyAllBoards(ZulpMenuState& st) {
  WalkTitle("Verify N4M TULP PIC Firmware", 29);
  Zulp_VerifyAllFw(st.Sx, 1, kWalkFirst, kWalkLast);
  PressAnyKey();
}

void CheckAllBoards(ZulpMenuState& st) {
  WalkTitle("Check for N4M TULP PIC Firmware Update       Update Mode = " + UpdModeName(st.updMode), 39);
  Zulp_UpdAllFw(st.Sx, 1, kWalkFirst, kWalkLast, st.updMode, 0);
  PressAnyKey();
}

void UpdateAllBoards(ZulpMenuState& st) {
  WalkTitle("TULP PIC Firmware Update                 Update Mode = " + UpdModeName(st.updMode), 25);
  // Only an exact "Y" goes on; "y" or an empty answer returns before anything is written.
  if (plat::Input(" Are you Sure [N]") != "Y") return;
  // This is the same walk CheckAllBoards runs, differing only in its last argument (1 here, 0
  // there); a verify and the board list in update mode follow it.
  Zulp_UpdAllFw(st.Sx, 1, kWalkFirst, kWalkLast, st.updMode, 1);
  Zulp_VerifyAllFw(st.Sx, 1, kWalkFirst, kWalkLast);
  PressAnyKey();
  int modules = 1, host = 1, mode = kBrdListUpdate;
  Zulp_BrdList(st.Sx, modules, host, mode);
}

void ChConfBoard(ZulpMenuState& st, int full, bool emptyCancels) {
  if (!BoardAnswers(st.Sx)) return;
  plat::Scr().PrintLine(kRatePrompt);
  const std::string rate = Trim(plat::Input(""));
  // With emptyCancels an empty rate returns before the pattern prompts; without it the empty
  // answer goes on to Decimal.
  if (emptyCancels && rate.empty()) return;
  int rxOff = 0, txOff = 0;
  // Only the full form asks for the disable patterns; otherwise both stay 0 (all on).
  if (full == 1) {
    rxOff = InputHexV(" TulpCh Disable Rx Pattern 0=on 1=dis");
    txOff = InputHexV(" TulpCh Disable Tx Pattern 0=on 1=dis");
  }
  const int play = InputHexV(" TulpCh Play Pattern 0=in 1=out");
  Zulp_ChConfN(st.Sx, 4, 0, 0, Decimal(rate), rxOff, txOff, play);
}

void ChConfHost4S(ZulpMenuState& st, int full) {
  // The caller's selector is restored at the end, whether or not a board answered; Sx 0x0312 is
  // used as 0x10 | 0x1001 = 0x1011 meanwhile.
  const int saved = st.Sx;
  st.Sx = (st.Sx & 0xF0) | kHost4SSx;
  if (BoardAnswers(st.Sx)) {
    // Unlike ChConfBoard, the rate answer is neither trimmed nor checked for empty.
    const int rate = Decimal(plat::Input(kRatePrompt));
    int rxOff = 0, txOff = 0;
    if (full == 1) {
      rxOff = InputHexV(" DisRxPat 0=on 1=dis");
      txOff = InputHexV(" DisTxPat 0=on 1=dis");
    }
    const int play = InputHexV(" PlayPat  0=in 1=out");
    Zulp_ChConf4(st.Sx, 0, rate, rxOff, txOff, play);
  }
  st.Sx = saved;
}

void ChConfAllModules(ZulpMenuState& st, int full, int nbrCh) {
  // Without the full form, force stays 0 and every module stays enabled (0xFF).
  int force = 0, enable = 0xFF;
  if (full == 1) {
    force = Decimal(plat::Input(" Force Update 0=No 1=Yes [0] "));
    enable = HexOr(" Module Enable Pattern 0=Skip 1=En [FF]", 0xFF);
  }
  const std::string rateText = Trim(plat::Input(std::string(kRatePrompt) + " [3] "));
  // An empty or blank answer gives rate 3.
  const int rate = rateText.empty() ? 3 : Decimal(rateText);
  const int play = HexOr(" Module Play Pattern 0=Rec 1=Ply [FF]", 0xFF);
  // The play pattern is inverted before sending, so the default 0xFF sends 0 and 0x0F sends 0xF0.
  Zulp_ChConfAllMod(st.Sx, nbrCh, 0, force, enable, rate, play ^ 0xFF);
}

}  // namespace zulp_menu
