// "ZULP KEx Menu": the top menu of the SDI I/O board with two QSFP ports; the keys of the
// "ZULP Top Menu" that serve it, the port choice and its GS unit menu.
#include <string>

#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/pic_fw_list.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_detect.h"
#include "platform/io.h"
#include "sdi_io/settings.h"
#include "sdi_io/zulp_brd_list.h"
#include "sdi_io/zulp_menus.h"
#include "sdi_io/zulp_top_menu.h"

namespace {

using namespace zulp_menu;

// Column of the right-hand half. Its values print at fixed offsets from it: the port at +9, the
// lanes at +16 and the info at +20.
constexpr int kRightCol = 40;
constexpr int kNoGsMs = 1000;

constexpr MenuRow kZulpKExRows[] = {
    {1, 1, "ZULP KEx Menu", "", 15},
    {2, 1, "--------------", "", 15},
    {4, 1, " <X> Sx value:", " <X>"},
    {4, kRightCol, "<0> Sel QSFP0   <1> Sel QSFP1", "<0>             <1>"},
    {5, kRightCol, "    Port:"},
    {6, 1, " <M> Upd Mode:", " <M>"},
    {6, kRightCol, "<2> Lch0 (Dec):", "<2>"},
    {7, kRightCol, "<3> Lch1 (Dec):", "<3>"},
    {8, 1, " <S> Scan All TULP board", " <S>"},
    {8, kRightCol, "<I> Displayed Info:", "<I>"},
    {9, 1, " <P> Presence of TULP board: xxx", " <P>"},
    {10, 1, " <E> Enable Rescan TULP brd: x", " <E>"},
    {10, kRightCol, "<G> GSxxx Ctl/Status/Eye", "<G>"},
    {11, 1, " <O> Boot Loader Menu", " <O>"},
    {11, kRightCol, "<D> Sel Cfg All Ch/QSFP", "<D>"},
    {12, 1, " <V> Verify All Current TULP FW", " <V>"},
    {12, kRightCol, "<C> Sel Cfg SglModule AllCh", "<C>"},
    {13, 1, " <K> Check for All TULP FW Update", " <K>"},
    {14, 1, " <F> Make All TULP FW Update", " <F>"},
    {14, kRightCol, "<H> Sel Cfg Q4M_4S", "<H>"},
    {15, kRightCol, "<A> Sel Cfg N4M AllModule Ch1234", "<A>"},
    {16, 1, " <?> Check TULP PIC List", " <?>"},
    {17, 1, " <T> PicLst:", " <T>"},
};

// Prints the selector, the values shared with the top menu, then the port, lanes and info in
// colour 10. It ends by setting colour 7 for the text that follows.
void ShowZulpKExValues(ZulpMenuState& st) {
  TQ27m_ShowSx(st.Sx, 1, 20);
  ShowCommonValues(st);
  PrintAt(5, kRightCol + 9, 10, st.port);
  PrintAt(6, kRightCol + 16, 10, StrT(st.lane0));
  PrintAt(7, kRightCol + 16, 10, StrT(st.lane1));
  PrintAt(8, kRightCol + 20, 10, StrT(st.info));
  plat::Scr().SetFg(7);
}

// QSFP port 0 or 1: its selector group, lanes, displayed info and label.
void SelectQsfpPort(ZulpMenuState& st, int port) {
  // The port number goes into the top nibble and the low 12 bits are kept, the same shape the
  // board list uses for the KEx ports; e.g. port 1 on 0x0231 gives 0x1231.
  st.Sx = (st.Sx & 0x0FFF) | port << 12;
  // Port 0 uses lanes 0 and 2 and port 1 uses lanes 4 and 6. Either choice resets the displayed
  // info to 5.
  st.lane0 = port == 0 ? 0 : 4;
  st.lane1 = port == 0 ? 2 : 6;
  st.info = 5;
  st.port = port == 0 ? " QSFP0" : " QSFP1";
}

// The typed text goes through ValLng, not Val as in the GS menu, before the cast to int.
int DecimalAnswer(const char* prompt) { return int(ValLng(plat::Input(prompt))); }

// Unlike the GS menu's check, this list includes type 0x28.
bool HasGsChips(int type) { return type == 2 || type == 5 || type == 7 || type == 0x28 || type == 0xF0; }

// The GS unit menu of the port's board, in the PIC's debug mode; a board without GS chips
// says so on row 24 for a second.
void OpenGsUnitMenu(ZulpMenuState& st) {
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  // Detection on the current selector decides, so a port chosen with 0 or 1 is the board examined.
  Zulp_DetectBrd(st.Sx, result, desc, key, type, revision, comp);
  if (!HasGsChips(type)) {
    plat::KeyCode pressed;
    MsgLineWait(24, 12, 15, desc + "  -  No GS on this Brd", pressed, kNoGsMs);
    return;
  }
  Zulp_EnterDebug(st.Sx);
  int unit = 1;
  // The port text doubles as the unit menu's label, and st.info goes in as its error kind, so
  // changes made there come back to this menu.
  Zulp_GS_UnitMenu(st.Sx, unit, st.lane0, st.lane1, st.port, st.info);
  Zulp_ExitDebug(st.Sx);
}

// modules and host are always 1, so every group that the globals allow is listed; Sx comes back as
// it was.
void ListKExBoards(ZulpMenuState& st, int mode) {
  int modules = 1, host = 1;
  Zulp_BrdList(st.Sx, modules, host, mode);
}

// Case matters for some keys: S lists with channel status and s without, and C/c, H/h and A/a pass
// 1 or 0 respectively.
constexpr MenuKey<ZulpMenuState> kZulpKExKeys[] = {
    {{"x", "X"}, MENU_CALL(SetSelector, st)},
    {{"m", "M"}, MENU_CALL(NextUpdMode, st)},
    {{"S"}, "Zulp_BrdList", [](ZulpMenuState& st) { ListKExBoards(st, kBrdListStatus); }},
    {{"s"}, "Zulp_BrdList", [](ZulpMenuState& st) { ListKExBoards(st, kBrdListPlain); }},
    {{"p", "P"}, MENU_CALL(SetPresencePattern)},
    {{"e", "E"}, MENU_CALL(ToggleRescan)},
    {{"o", "O"}, MENU_CALL(Zulp_BL_Menu, st.Sx)},
    {{"v", "V"}, MENU_CALL(VerifyAllBoards, st)},
    {{"k", "K"}, MENU_CALL(CheckAllBoards, st)},
    {{"f", "F"}, MENU_CALL(UpdateAllBoards, st)},
    {{"?"}, MENU_CALL(ChkPicFwFiles)},
    {{"t", "T"}, MENU_CALL(SwitchPicList)},
    {{"C"}, MENU_CALL(ChConfBoard, st, 1, true)},
    {{"c"}, MENU_CALL(ChConfBoard, st, 0, true)},
    {{"H"}, MENU_CALL(ChConfHost4S, st, 1)},
    {{"h"}, MENU_CALL(ChConfHost4S, st, 0)},
    {{"A"}, MENU_CALL(ChConfAllModules, st, 1, 4)},
    {{"a"}, MENU_CALL(ChConfAllModules, st, 0, 4)},
    {{"0"}, MENU_CALL(SelectQsfpPort, st, 0)},
    {{"1"}, MENU_CALL(SelectQsfpPort, st, 1)},
    {{"2"}, "DecimalAnswer", [](ZulpMenuState& st) { st.lane0 = DecimalAnswer(" Lch0 (Dec)"); }},
    {{"3"}, "DecimalAnswer", [](ZulpMenuState& st) { st.lane1 = DecimalAnswer(" Lch1 (Dec)"); }},
    {{"i", "I"}, "DecimalAnswer",
     [](ZulpMenuState& st) { st.info = DecimalAnswer(" Displayed Info (0=Off 1=VCRC_Cod 2=VCRC_21Ch 3=ECRC)"); }},
    {{"g", "G"}, MENU_CALL(OpenGsUnitMenu, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// Nothing is cleared by the kit itself; the head, CheckSelectorAndClear, does the selector check
// and the clearing before each redraw.
constexpr Menu<ZulpMenuState> kZulpKExMenu{.rows = kZulpKExRows,
                                           .keys = kZulpKExKeys,
                                           .clear = MenuClear::kNone,
                                           .head = CheckSelectorAndClear,
                                           .tail = ShowZulpKExValues,
                                           .cursorRow = 20,
                                           .afterKey = PromptRow};

}  // namespace

void Zulp_KExMenu(int& Sx) {
  // Runs once, before the state is built and the menu first draws.
  Tulp_PIC_Version();
  ZulpMenuState st{Sx};
  // When SxGroup reports 1, the menu opens with QSFP1 already chosen (lanes 4 and 6, info 5).
  // Otherwise the port fields keep the state's defaults.
  if (SxGroup(Sx) == 1) SelectQsfpPort(st, 1);
  RunMenu(kZulpKExMenu, st);
}

std::span<const MenuKey<ZulpMenuState>> ZulpKExMenuKeys() { return kZulpKExKeys; }
