/*
 * Runs the module PIC test menu. RunMenu draws kModPicRows, passes each key in kModPicMenuKeys to
 * its handler with the shared ModPicMenuState, redraws the values through tail and resets the
 * selected PIC's UART after every key. Handlers act on the module VSelMod selected or, in
 * all-modules mode, on every present module through EachMenuModule. Verify, flash, version and
 * code reads first restart the PICs into the bootloader with TQ27n_PicReboot so that the
 * bootloader commands that follow are answered. Verify and flash load the chosen file with
 * GetHexCode before anything else.
 */
#include "pic/module_pic_menu.h"

#include <cstdint>

#include "access/codec_mbx.h"
#include "pic/settings.h"
#include "base/numtext.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/hex_code.h"
#include "pic/module_pic_boot.h"
#include "pic/module_pic_cmds.h"
#include "pic/module_pic_monitor.h"
#include "pic/module_pic_screens.h"
#include "pic/module_pic_uart.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr const char* kHexFile = "TQ27N.X.production.hex";
// This folder is tried first as the starting folder, and F2 in the file selector moves to it.
constexpr const char* kSourceFolder = "M:\\FOLBERN OWB UC\\TQ27N\\PIC\\TQ27N.X\\dist\\default\\production";

// ShowModPicValues prints into the gaps of rows 1, 5, 7 and 8, so text changes there must keep
// those columns free.
constexpr MenuRow kModPicRows[] = {
    {1, 1, "Test Menu                    Module:", "", 7},
    {2, 1, "----------", "", 7},
    {4, 1, "<0> All OFF    <1> PSU ON    <2> PSU/DRR ON    <3> PSU/DDR/HPS ON    <4> All ON", "", 7},
    {5, 1, "<X> Cy Reset   <Y> Cy Run    <M> Brd Status    <E> VCore:            <R> Reboot", "", 7},
    {7, 1, "<P> Path:", "", 7},
    {8, 1, "    File:", "", 7},
    {10, 1, "<T> Toggle 0-3               <F1> Brd1 Mod A                         <I> PresM", "", 7},
    {11, 1, "                             <F2> Brd1 Mod B", "", 7},
    {12, 1, "<V> Verify Flash             <F3> Brd1 Mod C", "", 7},
    {13, 1, "<F> Flash New Code           <F4> Brd1 Mod D", "", 7},
    {14, 1, "<G> Exit boot loader         <F5> Brd2 Mod A", "", 7},
    {15, 1, "<Z> Uc Version               <F6> Brd2 Mod B", "", 7},
    {16, 1, "                             <F7> Brd2 Mod C", "", 7},
    {17, 1, "<A> Debug Read code          <F8> Brd2 Mod D", "", 7},
    {18, 1, "<B> Debug GetHexcode         <F9> All  Mod", "", 7},
    {19, 1, "<C> Erase @add_word 0x200", "", 7},
    {20, 1, "<D> Erase @add_word 0xFE0", "", 7},
};

}  // namespace

// What the menu keeps between keys.
struct ModPicMenuState {
  // Any value other than 32 is shown as "0V95".
  int powerBase = 33;
  // F9 sets it and F1-F8 clear it.
  bool all = false;  // all-modules mode
  std::string file = kHexFile;
  std::string path;
};

namespace {

constexpr KeyConst kModuleKeys[] = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};

void ShowModPicValues(const ModPicMenuState& m) {
  // The module is shown as G.nMod + 1 in one hex digit, or as "*" in all-modules mode.
  PicPrintAt(1, 38, 14, m.all ? "*" : Hex(uint32_t(G.nMod + 1), 1));
  PicPrintAt(5, 59, 14, m.powerBase == 32 ? "0V90" : "0V95");
  PicPrintAt(7, 11, 14, m.path);
  PicPrintAt(8, 11, 14, m.file);
  plat::Scr().SetFg(7);
}

// The action on each module: every present module in all-modules mode (module 0 is
// selected again afterwards), else the selected one.
template <class Action>
void EachMenuModule(const ModPicMenuState& m, Action act) {
  if (!m.all) {
    // Single mode acts on G.nMod without calling VSelMod again.
    act(G.nMod);
    return;
  }
  // A return of 0 from VSelMod counts as a present module, which is then acted on while selected.
  // n runs from 0 to G.gModMax inclusive.
  for (int n = 0; n <= G.gModMax; ++n)
    if (VSelMod(n) == 0) act(n);
  VSelMod(0);
}

int AllFlag(const ModPicMenuState& m) { return m.all ? 1 : 0; }

// "P": the file selector until a file is chosen or the choice is left; F1 and F2 move to
// the program's folder or the source folder.
void ChooseFile(ModPicMenuState& m) {
  for (;;) {
    ClrScr();
    std::string name, err;
    plat::KeyCode key;
    int clr = 0;
    // After F1 or F2 changes the folder, and after any other key but Esc and Enter, the selector
    // is drawn again.
    FileSel("TQ27N - Select Path and File name", "<F1> ExePth     <F2> M:\\FOLBERN OWB", err, "hex", name, 0, key, clr);
    if (key == KeyEsc) return;
    if (key == KeyF1) {
      plat::ChDir(plat::ExePath());
    } else if (key == KeyF2) {
      plat::ChDir(kSourceFolder);
    } else if (key == KeyEnter) {
      // Enter with no name leaves the file and path as they were but still ends the choice.
      if (!name.empty()) {
        m.file = name;
        m.path = plat::CurDir();
      }
      return;
    }
  }
}

void VerifyModPics(const ModPicMenuState& m) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Read HexCode");
  s.NewLine();
  // The image is reloaded on every verify, so the current contents of the file are compared.
  GetHexCode(m.file, 0);
  // Without a page there is nothing to compare: the PICs are not restarted for it.
  if (!PicImageFitToVerify("TQ27n_PicVerify")) {
    PressAnyKey();
    return;
  }
  TQ27n_PicReboot(AllFlag(m));
  // total is only summed and shown in all-modules mode.
  int total = 0;
  EachMenuModule(m, [&](int n) {
    s.Print("Start Verify - Module " + StrT(n + 1));
    int errors = 0;
    TQ27n_PicVerify(errors);
    if (m.all) {
      s.PrintLine("               Nbr of error: " + StrS(errors));
      total += errors;
    } else {
      s.NewLine();
      s.NewLine();
      s.PrintLine("Number of error: " + StrS(errors));
    }
  });
  if (m.all) {
    s.NewLine();
    s.PrintLine("Total Nbr of error:" + StrS(total));
  }
  PressAnyKey();
}

void FlashModPics(const ModPicMenuState& m) {
  ClrScr();
  GetHexCode(m.file, 0);
  // An image that may not be programmed is refused before any PIC leaves its
  // application: the restart would switch the modules off for nothing.
  if (!PicImageFitToProgram("TQ27n_PicProgram")) return;
  // The restart comes only after the image check has passed.
  TQ27n_PicReboot(AllFlag(m));
  plat::Screen& s = plat::Scr();
  EachMenuModule(m, [&](int n) {
    s.PrintLine("Flash New Code - Module " + StrT(n + 1));
    TQ27n_PicProgram();
    if (m.all) s.NewLine();
  });
}

void ModPicVersions(const ModPicMenuState& m) {
  ClrScr();
  TQ27n_PicReboot(AllFlag(m));
  plat::Screen& s = plat::Scr();
  s.PrintLine("Check PIC Version:");
  s.NewLine();
  EachMenuModule(m, [&](int n) {
    std::string text;
    TQ27n_PicBlVersion(text);
    s.PrintLine("Module " + StrT(n + 1) + " " + text);
  });
  s.NewLine();
  PressAnyKey();
}

void ReadCode(const ModPicMenuState& m) {
  TQ27n_PicReboot(AllFlag(m));
  // The read always goes to the selected module. After an all-modules restart that is module 0,
  // since the reboot ends there.
  TQ27n_PicRead(kPicAppFirstWord, gPicPgWords);
  ShowCodePage("Read @" + Hex(uint32_t(kPicAppFirstWord)), gPicPgWords);
}

// 0xFF marks every module as present.
void MarkAllPresent() { G.gModAct = 0xFF; }

void SelectMenuModule(ModPicMenuState& m) {
  // The index of the matching key selects that module, so F1 selects module 0. Any of these keys
  // ends all-modules mode.
  for (int n = 0; n < 8; ++n)
    if (MenuKeyPressed() == kModuleKeys[n]) VSelMod(n);
  m.all = false;
}

void SelectAllModules(ModPicMenuState& m) {
  VSelMod(0);
  m.all = true;
}

// The PIC command of the key, upper-cased as the PIC keys are.
void PowerKeyCmd(ModPicMenuState& m) {
  // The same upper-cased key command goes to each module. These keys never change powerBase,
  // although it is passed in.
  const plat::KeyCode key = PicMenuKey(MenuKeyPressed());
  EachMenuModule(m, [&](int) { TQ27n_PicKeyCmd(key, m.powerBase); });
}

// "E" toggles the core voltage base once and sends nothing.
void CoreVoltageKey(ModPicMenuState& m) { TQ27n_PicKeyCmd("E", m.powerBase); }
void RebootModPics(ModPicMenuState& m) { TQ27n_PicReboot(AllFlag(m)); }
// ESC "G" is sent without a UART reset before it; only the reset that follows every key applies.
void ExitBootModPics(ModPicMenuState& m) { EachMenuModule(m, [](int) { PicSendStr("\x1BG"); }); }
// This always acts on the module selected now, even in all-modules mode.
void ToggleModPic(ModPicMenuState& m) { PicToggleLoop(CodecPicLink(), m.powerBase); }

void MonitorModPic(ModPicMenuState& m) {
  int selected = G.nMod;
  // The monitor gets a copy of G.nMod, not G.nMod itself.
  TQ27n_VoltMonitor(m.powerBase, selected, 1);
}

void SaveModPicHexText(ModPicMenuState& m) {
  GetHexCode(m.file, 0);
  SaveHexCodeTxt();
}

// Every key first resets the selected module's PIC UART.
constexpr MenuKey<ModPicMenuState> kModPicMenuKeys[] = {
    {{"i", "I"}, MENU_CALL(MarkAllPresent)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(SelectMenuModule, st)},
    {{KeyF9}, MENU_CALL(SelectAllModules, st)},
    {{"0", "1", "2", "3", "4", "x", "X", "y", "Y"}, MENU_CALL(PowerKeyCmd, st)},
    {{"e", "E"}, MENU_CALL(CoreVoltageKey, st)},
    {{"p", "P"}, MENU_CALL(ChooseFile, st)},
    {{"r", "R"}, MENU_CALL(RebootModPics, st)},
    {{"g", "G"}, MENU_CALL(ExitBootModPics, st)},
    {{"t", "T"}, MENU_CALL(ToggleModPic, st)},
    {{"m", "M"}, MENU_CALL(MonitorModPic, st)},
    {{"a", "A"}, MENU_CALL(ReadCode, st)},
    {{"b", "B"}, MENU_CALL(SaveModPicHexText, st)},
    {{"c", "C"}, MENU_CALL(PIC_ErasePg, kPicAppFirstWord)},
    {{"d", "D"}, MENU_CALL(PIC_ErasePg, kPicAppLastPage)},
    {{"v", "V"}, MENU_CALL(VerifyModPics, st)},
    {{"f", "F"}, MENU_CALL(FlashModPics, st)},
    {{"z", "Z"}, MENU_CALL(ModPicVersions, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<ModPicMenuState> kModPicMenu{
    .rows = kModPicRows,
    .keys = kModPicMenuKeys,
    .tail = [](ModPicMenuState& m) { ShowModPicValues(m); },
    .cursorRow = 22,
    .afterKey = [](ModPicMenuState&) { TQ27n_PicUartReset(); },
};

}  // namespace

void TQ27n_PicMenu() {
  VSelMod(0);
  ModPicMenuState m;
  // The source folder is used when it can be entered, otherwise the program's folder; the path
  // shows whichever one is in effect.
  if (!plat::ChDir(kSourceFolder)) plat::ChDir(plat::ExePath());
  m.path = plat::CurDir();
  RunMenu(kModPicMenu, m);
}

void TQ27n_PicSendAll(const std::string& text) {
  // The text goes to every present module. The selection is left on the last present module, not
  // put back to module 0.
  for (int n = 0; n <= G.gModMax; ++n)
    if (VSelMod(n) == 0) PicSendStr(text);
}

std::span<const MenuKey<ModPicMenuState>> ModPicMenuKeys() { return kModPicMenuKeys; }
