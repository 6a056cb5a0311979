// "ZULP Top Menu": the operator's entry to the SDI I/O boards of the serial layer chosen
// by the selector.
#include <array>
#include <cstdint>

#include "access/codec_mbx.h"
#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "fpga_module/gx_db.h"
#include "pic/pic_fw_list.h"
#include "pic/sdi_app_cmds.h"
#include "platform/io.h"
#include "sdi_io/settings.h"
#include "sdi_io/zulp_brd_list.h"
#include "sdi_io/zulp_menus.h"
#include "sdi_io/zulp_top_menu.h"
#include "transceiver/n4m_tst_ip.h"

namespace {

using namespace zulp_menu;

// The module mask with all eight modules set, used by the pass-through toggle and the test-IP
// keys.
constexpr int kAllModules = 0xFF;
// The gSfpTestLoop value meaning pass-through on.
constexpr int kSfpPassThroughOn = 3;
// The D key passes these afresh on every press, so any bus or address change made in the VE410
// menu is dropped on return.
constexpr int kVe410Bus = 0, kVe410DevAddress = 0x30;
// The displayed-info code the GS menu starts with on each G press.
constexpr int kGsInfo = 1;

// The channel parameters Shift-F9 sends to channels 2 and 3.
constexpr std::array<int32_t, 2 * kChParamLen> kChParamRows = {
    0x77, 0x61, 0xFF, 0x00, 0x00, 0x65, 0x10, 0x00, 0x00,  //
    0x77, 0x73, 0xFE, 0x00, 0x00, 0x14, 0x04, 0x00, 0x00,
};

// Each row's second text repeats only the key labels of the first, at the same columns.
constexpr MenuRow kZulpTopRows[] = {
    {1, 1, "ZULP Top Menu", "", 15},
    {2, 1, "--------------", "", 15},
    {4, 1, " <X> Sx value:                         <F1-F8> N4mMod      <sF4> N4m SfpPT: ",
     " <X>                                   <F1-F8>             <sF4>"},
    {0, 1, "                                       <sF1>   Q4mSdti     <sF5> N4M 10G Lp    ",
     "                                       <sF1>               <sF5>"},
    {0, 1, " <M> Upd Mode:                         <sF2>   Q4m4S       <sF6> N4M 13G Lp Pr1",
     " <M>                                   <sF2>               <sF6>"},
    {0, 1, "                                       <sF3>   L4mRclk     <sF7> N4M 13G Lp Pr2",
     "                                       <sF3>               <sF7>"},
    {0, 1, " <S> Scan All TULP board                                   <sF8> N4M TstIP Menu",
     " <S>                                                       <sF8>"},
    {0, 1, " <P> Presence of TULP board: xxx                                  ",
     " <P>"},
    {0, 1, " <E> Enable Rescan TULP brd: x         <D> VE410 Ctl/Status/Eye   ",
     " <E>                                   <D>"},
    {0, 1, " <O> Boot Loader Menu                  <G> GSxxx Ctl/Status/Eye   ",
     " <O>                                   <G>"},
    {0, 1, " <V> Verify All Current TULP FW        <C> Sel Cfg SglModule AllCh",
     " <V>                                   <C>"},
    {0, 1, " <K> Check for All TULP FW Update                                  ",
     " <K>"},
    {0, 1, " <F> Make All TULP FW Update           <H> Sel Cfg Q4M_4S      ",
     " <F>                                   <H>"},
    {0, 1, " <4> Scan Q4M TULP board               <A> Sel Cfg N4M AllModule Ch1234",
     " <4>                                   <A>"},
    {0, 1, " <?> Check TULP PIC List               <2> Sel Cfg N4M AllModule Ch12",
     " <?>                                   <2>"},
    {0, 1, " <T> PicLst:                           <L> Check Serial Mgt Loop  ",
     " <T>                                   <L>"},
};

// The selector is drawn first, then the shared values, then the SFP pass-through value at row 4,
// column 77, as three hex digits.
void ShowZulpTopValues(ZulpMenuState& st) {
  TQ27m_ShowSx(st.Sx, 1, 20);
  ShowCommonValues(st);
  PrintAt(4, 77, 10, Hex(uint32_t(G.gSfpTestLoop) & 0xFFF, 3));
  plat::Scr().SetFg(7);
}

// F1 to F8: codec module 0 to 7, on path 2 when the selector's path was 2 or 3, else 0.
void SelectZulpModule(ZulpMenuState& st) {
  // n is the offset of the pressed key's second byte from F1's, so F1 gives 0.
  const int n = uint8_t(MenuKeyPressed()[1]) - uint8_t(plat::KeyCode(KeyF1)[1]);
  // The 0xF2 mask keeps bit 1, so path 3 becomes 2, and clears the old module before n goes into
  // bit 8; Sx 0x0503 with F3 gives 0x02 | 0x200 = 0x0202.
  st.Sx = (st.Sx & 0xF2) | n << 8;
}

// The port replaces the low nibble, and bits above 7 are dropped; Sx 0x0312 with sF2 gives 0x10 |
// 0x1001 = 0x1011.
void SelectHostPort(ZulpMenuState& st, int port) { st.Sx = (st.Sx & 0xF0) | port; }

void ToggleSfpPassThrough(ZulpMenuState& st) {
  // Any nonzero value switches off (0) and only 0 switches on, and every module is then
  // re-initialised with the new value.
  G.gSfpTestLoop = G.gSfpTestLoop == 0 ? kSfpPassThroughOn : 0;
  TQ27m_IpCoreIniAll(st.Sx, kAllModules, G.gSfpTestLoop);
}

void RunTstIp(ZulpMenuState& st, int mode) {
  int mask = kAllModules;
  // sF5 to sF7 pass modes 1 to 3 and sF8 passes -1, always on all eight modules.
  Zulp_N4m_TstIP(st.Sx, mask, mode);
}

// The board list with or without the codec modules, always with the host board's ports.
void ListBoards(ZulpMenuState& st, int modules, int mode) {
  int host = 1;
  Zulp_BrdList(st.Sx, modules, host, mode);
}

// Upper and lower case share an entry where both do the same, and have separate entries where the
// capital asks more (S, C, H, A); "r" repeats "e", and the space key only redraws.
constexpr MenuKey<ZulpMenuState> kZulpTopKeys[] = {
    {{"x", "X"}, MENU_CALL(SetSelector, st)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(SelectZulpModule, st)},
    {{KeyShiftF1}, MENU_CALL(SelectHostPort, st, 0x0001)},
    {{KeyShiftF2}, MENU_CALL(SelectHostPort, st, 0x1001)},
    {{KeyShiftF3}, MENU_CALL(SelectHostPort, st, 0x0003)},
    {{" "}, "redraw", nullptr},
    {{KeyShiftF4}, MENU_CALL(ToggleSfpPassThrough, st)},
    {{KeyShiftF5}, "Zulp_N4m_TstIP", [](ZulpMenuState& st) { RunTstIp(st, 1); }},
    {{KeyShiftF6}, "Zulp_N4m_TstIP", [](ZulpMenuState& st) { RunTstIp(st, 2); }},
    {{KeyShiftF7}, "Zulp_N4m_TstIP", [](ZulpMenuState& st) { RunTstIp(st, 3); }},
    {{KeyShiftF8}, "Zulp_N4m_TstIP", [](ZulpMenuState& st) { RunTstIp(st, -1); }},
    {{KeyShiftF9}, MENU_CALL(Zulp_RCmd_ChConfParam, st.Sx, 2, 2, kChParamRows, 0)},
    {{"m", "M"}, MENU_CALL(NextUpdMode, st)},
    {{"S"}, "Zulp_BrdList", [](ZulpMenuState& st) { ListBoards(st, 1, kBrdListStatus); }},
    {{"s"}, "Zulp_BrdList", [](ZulpMenuState& st) { ListBoards(st, 1, kBrdListPlain); }},
    {{"4"}, "Zulp_BrdList", [](ZulpMenuState& st) { ListBoards(st, 0, kBrdListStatus); }},
    {{"p", "P"}, MENU_CALL(SetPresencePattern)},
    {{"e", "E"}, MENU_CALL(ToggleRescan)},
    {{"o", "O"}, MENU_CALL(Zulp_BL_Menu, st.Sx)},
    {{"v", "V"}, MENU_CALL(VerifyAllBoards, st)},
    {{"k", "K"}, MENU_CALL(CheckAllBoards, st)},
    {{"f", "F"}, MENU_CALL(UpdateAllBoards, st)},
    {{"C"}, MENU_CALL(ChConfBoard, st, 1, false)},
    {{"c"}, MENU_CALL(ChConfBoard, st, 0, false)},
    {{"H"}, MENU_CALL(ChConfHost4S, st, 1)},
    {{"h"}, MENU_CALL(ChConfHost4S, st, 0)},
    {{"A"}, MENU_CALL(ChConfAllModules, st, 1, 4)},
    {{"a"}, MENU_CALL(ChConfAllModules, st, 0, 4)},
    {{"2"}, MENU_CALL(ChConfAllModules, st, 0, 2)},
    {{"d", "D"}, "Zulp_VE410_Menu",
     [](ZulpMenuState& st) {
       int bus = kVe410Bus, address = kVe410DevAddress;
       Zulp_VE410_Menu(st.Sx, bus, address);
       VSelCod(0);
     }},
    {{"g", "G"}, "Zulp_GS_Menu",
     [](ZulpMenuState& st) {
       // The key starts empty, so the GS menu stays open after its first selection; codec
       // selection goes back to 0 when it returns.
       int info = kGsInfo;
       std::string key;
       Zulp_GS_Menu(st.Sx, info, key);
       VSelCod(0);
     }},
    {{"r", "R"}, MENU_CALL(ToggleRescan)},
    {{"L"}, MENU_CALL(Zulp_ChkLinkMenu, st.Sx)},
    {{"l"}, MENU_CALL(Zulp_ChkLoop, st.Sx)},
    {{"?"}, MENU_CALL(ChkPicFwFiles)},
    {{"t", "T"}, MENU_CALL(SwitchPicList)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// The menu itself clears nothing; the head function normalises the selector and clears the screen
// on every pass, then the tail draws the values over the rows.
constexpr Menu<ZulpMenuState> kZulpTopMenu{.rows = kZulpTopRows,
                                           .keys = kZulpTopKeys,
                                           .clear = MenuClear::kNone,
                                           .head = CheckSelectorAndClear,
                                           .tail = ShowZulpTopValues,
                                           .cursorRow = 20,
                                           .afterKey = PromptRow};

}  // namespace

void Zulp_TopMenu(int& Sx) {
  // The PIC version list is read once per opening, and the state binds Sx by reference, so a
  // selector changed in the menu reaches the caller.
  Tulp_PIC_Version();
  ZulpMenuState st{Sx};
  RunMenu(kZulpTopMenu, st);
}

// The key table is handed out as a span over the constant entries, without a copy.
std::span<const MenuKey<ZulpMenuState>> ZulpTopMenuKeys() { return kZulpTopKeys; }
