/*
 * The codec base board's test menu, built as a row table drawn as the screen, a key table that
 * pairs keys with actions, and a Menu descriptor that ties them to a head and a tail hook which
 * RunMenu runs around each draw. N4mBaseState carries one flag between keys: the space key sets
 * it, and the head then runs the hardware detection and shows the board table before it clears the
 * screen. The tail prints the selected module and the board-select cache into the gaps left in the
 * rows. Most keys open menus of other parts of the program. The local routines write the OSD,
 * confirm power changes, or run test loops that stop on any key.
 */
#include "codec_base/n4m_base_menu.h"

#include <algorithm>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/codec_mbx_files.h"
#include "app/genlock_menu.h"
#include "app/genlock_std_menu.h"
#include "app/n4m_base.h"
#include "app/n4m_board_info.h"
#include "app/n4m_detect.h"
#include "app/n4m_modules.h"
#include "app/split12g_menu.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/osd.h"
#include "codec_base/dpr_tools.h"
#include "codec_base/n4m_timecode.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "host_storage/basic_term.h"
#include "host_storage/vsc_update.h"
#include "pic/module_pic_menu.h"
#include "pic/module_pic_monitor.h"
#include "platform/io.h"
#include "sdi_io/zulp_menus.h"
#include "transceiver/xcvr_test_menu.h"

struct N4mBaseState {
  int detect = 0;  // the space asked for a detection before the next draw
};

namespace {

// Written after the OSD init, once every module is selected, so the write reaches all of them.
constexpr int32_t kOsdSwitchReg = 0x1038;
constexpr uint32_t kOsdSwitchValue = 0x58;
// One OSD channel buffer holds kOsdCells characters in OsdCharSet and OsdChNbr, and each write
// passes attribute kOsdAttribute to Osd_WrText as it is.
constexpr int kOsdCells = 1024;
constexpr int kOsdAttribute = 24;
constexpr int kOsdChannels = 4;
// The same UART number serves the switch's terminal and its firmware update.
constexpr int kVscUart = 2;
constexpr int kVscOptions = 0x19;

// Each entry is row, column and text. Row 7 and row 9 end where N4mBaseValues later prints at
// columns 73 and 67, so the text leaves those places blank.
constexpr MenuRow kN4mBaseRows[] = {
    {2, 1, "  <Sp> Detect HW       <5> DDRD test         <0> TQ27N PSU off"},
    {3, 1, "  <P>  PIC Menu        <6> C4-TQ27N link     <1> TQ27N PSU on + reset"},
    {4, 1, "  <G>  Genlock         <7> Tst HPS LW        <4> TQ27N PSU on + run"},
    {5, 1, "  <T>  Tp N4M Base     <8> Tst 2022          <?> TQ27N PSU status"},
    {7, 1, "  <L>  Test LowRes                           <F1-F9> Select Module 1-8:"},
    {8, 1, "  <K>  Test TQ27N Dpr & Link"},
    {9, 1, "  <M>  Dump DPR TQ27N side                   <->  Dpr Access type:  "},
    {10, 1, "  <H>  Dump DPR QMM side                     <X>  FPGA_RW / PCIO_RW "},
    {11, 1, "  <A>  Audio menu                            <2>  Split12G          "},
    {12, 1, "  <I>  Config SDI IO board                   <#>  Init OSD          "},
    {13, 1, "  <V>  Video Init                            <Y>  OSD Char Set      "},
    {14, 1, "  <F>  VidBuf                                <*>  OSD Ch Nbr        "},
    {15, 1, "  <O>  Codec                                 <U>  Update Menu       "},
    {16, 1, "  <D>  Debug Menu                            <C>  CodBuf            "},
    {17, 1, "  <Z>  Codec Uncomp                          <E>  Effect            "},
    {18, 1, "  <S>  Select Video Std                      <.>  Prod 4F2U         "},
    {19, 1, "  <R>  Eeprom                                <!>  IoDetect from Dpr "},
    {20, 1, "  <W>  VSC7511 GbE Switch on N4M"},
};

// Moves the cursor, then prints through the platform screen; only the tail hook uses it.
void BaseAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// Before the draw: the detection the space asked for, with the board table.
void N4mBaseHead(N4mBaseState& st) {
  // The detection runs here, not in the key action, so it happens once before the next draw;
  // clearing the flag keeps it from repeating on the draws after.
  if (st.detect != 0) {
    N4m_Detect();
    ClrScr();
    plat::Scr().NewLine();
    N4m_DisBrdInfo(15, 14, 10);
    PressAnyKey();
    st.detect = 0;
  }
  // The menu is set to MenuClear::kNone, so this head does the clearing on every draw, with or
  // without a detection.
  ClrScr();
}

// The selected module (1 to 8, "*" for all) and the board-select value.
void N4mBaseValues(N4mBaseState&) {
  plat::Screen& s = plat::Scr();
  // Values are printed in colour 14, and colour 7 is put back for the rest of the screen.
  s.SetFg(14);
  // A negative nMod means all modules and shows "*". Any other value is zero-based and shown
  // one-based as one hex digit, so nMod 3 shows "4".
  BaseAt(7, 73, G.nMod < 0 ? "*" : Hex(uint32_t(G.nMod + 1), 1));
  BaseAt(9, 67, StrS(G.gNmmBrdCache));
  s.SetFg(7);
}

// Only records the request; N4mBaseHead does the work on the next draw.
void RequestDetect(N4mBaseState& st) { st.detect = 1; }

// F1 to F8 select module 0 to 7. The menu compares keys upper-cased, which makes Ctrl-F4
// and Ctrl-F5 read as F7 and F8 (and Ctrl-F6 as F9).
void N4mBaseSelectModule() {
  const plat::KeyCode key = UCase(MenuKeyPressed());
  // The second byte of the key code minus that of F1 gives the module index, so F1 gives 0 and F3
  // gives 2. This relies on the function keys having consecutive second bytes.
  VSelMod(uint8_t(key[1]) - uint8_t(KeyF1.View()[1]));
}

// The power keys: only an answer that upper-cases to "Y" switches.
void ConfirmRunMode(int mode) {
  ClrScr();
  // An empty answer (the default N) or any text other than "y" or "Y" leaves the power as it is.
  if (UCase(plat::Input("Sure [N]")) == "Y") N4mRunModeMod(mode);
}

void SelectTestPoint() {
  ClrScr();
  // The typed text goes through ValLng and is cut to int; text that is not a number goes through
  // the same conversion.
  N4m_SetTp(int(ValLng(plat::Input("Sel test point N4M Bas:"))));
}

void InitOsdAll() {
  Osd_Init("");
  // The selection stays on all modules after this key.
  VSelMod(kVSelAll);
  VWr32(kOsdSwitchReg, kOsdSwitchValue);
}

// The whole character set, eight times, on channel 0.
void OsdCharSet() {
  std::string text(kOsdCells, ' ');
  // i & 0x7F runs through 0 to 127, so the 1024 cells hold the 128 codes eight times over.
  for (int i = 0; i < kOsdCells; ++i) text[size_t(i)] = char(i & 0x7F);
  Osd_WrText(G.gSelModIoPort, 0, 0, kOsdAttribute, text);
}

// Each channel 1 to 4 filled with its number.
void OsdChNbr() {
  // Each channel's text is its own digit, so channel 3 is filled with '3'.
  for (int c = 1; c <= kOsdChannels; ++c)
    Osd_WrText(G.gSelModIoPort, c, 0, kOsdAttribute, std::string(kOsdCells, char('0' + c)));
}

void IoBoardInfoLoop() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Detect N4M Io Board");
  s.NewLine();
  // The body runs at least once, then prints one info line each pass until Inkey returns a key,
  // which is consumed.
  do {
    s.PrintLine(VRdInfo());
  } while (plat::Inkey().empty());
}

void LinkTestLoop() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Test DPR, IO & CBI link for all modules");
  s.NewLine();
  // The run count, the runs that had errors, the most errors in one run, and the IO errors summed
  // over all runs.
  int iteration = 1, runsWithErrors = 0, largest = 0, ioErrors = 0;
  do {
    int errors = 0;
    // Both routines add into errors by reference, so it is zeroed before each call. The first
    // count only feeds ErIO; the second feeds Ner and ErMax.
    DprLinkTest(errors);
    ioErrors += errors;
    errors = 0;
    DprLinkTestRun(errors);
    if (errors != 0) ++runsWithErrors;
    largest = std::max(largest, errors);
    s.PrintLine("Nit:" + StrS(iteration) + "  Ner:" + StrS(runsWithErrors) + "  ErMax:" + StrS(largest) +
                "  ErIO:" + StrS(ioErrors));
    ++iteration;
  } while (plat::Inkey().empty());
}

// The Ethernet switch of the codec board: its terminal, then its firmware update.
void VscSwitchUpdate() {
  // The update starts only after the terminal session returns.
  BasicTerm(kVscUart);
  UpdateVsc7xxx("VSC_N4M.bin", kVscOptions, 1, kVscUart);
}

// Where a routine takes its arguments by non-const reference, a lambda makes local copies for it
// rather than binding constants.
constexpr MenuKey<N4mBaseState> kN4mBaseKeys[] = {
    {{"3"}, MENU_CALL(N4mTcInsTest)},
    {{"2"}, MENU_CALL(Tq27n_Split12GMenu)},
    {{"#"}, MENU_CALL(InitOsdAll)},
    {{"y", "Y"}, MENU_CALL(OsdCharSet)},
    {{"*"}, MENU_CALL(OsdChNbr)},
    {{"."}, "Tulp_GsEditMenu", [](N4mBaseState&) {
       int unit = 1;
       Tulp_GsEditMenu(unit);
     }},
    {{"!"}, MENU_CALL(IoBoardInfoLoop)},
    {{"7"}, MENU_CALL(Tq27n_HpsLwMenu)},
    {{"5"}, MENU_CALL(Tq27n_ChkDdr)},
    {{"6"}, "Tq27n_C4LinkMenu", [](N4mBaseState&) {
       int side = 1;
       Tq27n_C4LinkMenu(side);
     }},
    {{"l", "L"}, MENU_CALL(Tq27n_LowResMenu)},
    {{"r", "R"}, MENU_CALL(TQ27n_IdEeprMenu)},
    {{"8"}, MENU_CALL(Tq27n_Menu2022)},
    {{"s", "S"}, MENU_CALL(N4mGlk_StdMenu)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(N4mBaseSelectModule)},
    {{KeyF9, KeyCtrlF6}, MENU_CALL(VSelMod, kVSelAll)},
    {{"-"}, MENU_CALL(VSelCod, G.gNmmBrdCache ^ 1)},
    {{" "}, MENU_CALL(RequestDetect, st)},
    {{"0"}, MENU_CALL(ConfirmRunMode, 0)},
    {{"1"}, MENU_CALL(ConfirmRunMode, kModRunReset)},
    {{"4"}, MENU_CALL(ConfirmRunMode, kModRunOn)},
    {{"p", "P"}, MENU_CALL(TQ27n_PicMenu)},
    {{"?"}, MENU_CALL(TQ27n_VoltMonitorShort)},
    // The one key whose case counts: "G" also sets up modules 0 and 1, "g" leaves them.
    {{"G"}, MENU_CALL(N4mGlk_Menu, 1)},
    {{"g"}, MENU_CALL(N4mGlk_Menu, 0)},
    {{"e", "E"}, MENU_CALL(Tq27n_EffectMenu)},
    {{"d", "D"}, MENU_CALL(Xcvr_TestMenu)},
    {{"i", "I"}, MENU_CALL(Tulp_Menu)},
    {{"t", "T"}, MENU_CALL(SelectTestPoint)},
    {{"k", "K"}, MENU_CALL(LinkTestLoop)},
    {{"a", "A"}, MENU_CALL(Tq27n_AudioMenu)},
    {{"v", "V"}, MENU_CALL(Tq27n_VideoMenu)},
    {{"f", "F"}, MENU_CALL(Tq27n_VidBufMenu)},
    {{"c", "C"}, MENU_CALL(Tq27n_CodBufMenu)},
    {{"o", "O"}, MENU_CALL(Tq27n_CodecMenu)},
    {{"z", "Z"}, MENU_CALL(Tq27n_CodecUncMenu)},
    {{"u", "U"}, MENU_CALL(UpdMenu)},
    {{"x", "X"}, MENU_CALL(Tq27n_MemAccessMenu)},
    {{"m", "M"}, "DprEdit_Tq27n", [](N4mBaseState&) {
       // The DPR editor starts at offset 0 on the selected module. It gets copies, so G.nMod is
       // not passed to it.
       int offset = 0, module = G.nMod;
       DprEdit_Tq27n(offset, module);
     }},
    {{"h", "H"}, "DprEdit_Qmm", [](N4mBaseState&) {
       int offset = 0, module = G.nMod;
       DprEdit_Qmm("Q3M", offset, module);
     }},
    {{"+"}, MENU_CALL(DprPg32_View)},
    {{"w", "W"}, MENU_CALL(VscSwitchUpdate)},
    {{"q", "Q"}, MENU_QUIT},
};

// The head does the clearing, so no automatic clear is set; the cursor waits at row 22, below the
// last row of the table (row 20).
constexpr Menu<N4mBaseState> kN4mBaseMenu{.rows = kN4mBaseRows,
                                          .keys = kN4mBaseKeys,
                                          .clear = MenuClear::kNone,
                                          .head = N4mBaseHead,
                                          .tail = N4mBaseValues,
                                          .cursorRow = 22,
                                          .cursorCol = 1};

}  // namespace

// A fresh state on each entry, so a detection asked for in an earlier visit never carries over.
void N4mBase_Menu() {
  N4mBaseState st;
  RunMenu(kN4mBaseMenu, st);
}

// A view of the static key table, valid for the whole run.
std::span<const MenuKey<N4mBaseState>> N4mBaseMenuKeys() { return kN4mBaseKeys; }
