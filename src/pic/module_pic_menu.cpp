#include "pic/module_pic_menu.h"

#include <cstdint>

#include "access/codec_mbx.h"
#include "pic/settings.h"
#include "base/numtext.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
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
constexpr const char* kSourceFolder = "M:\\FOLBERN OWB UC\\TQ27N\\PIC\\TQ27N.X\\dist\\default\\production";

struct ModPicMenuState {
  int powerBase = 33;
  bool all = false;  // all-modules mode
  std::string file = kHexFile;
  std::string path;
};

struct ModPicRow {
  int row;
  const char* text;
};

constexpr ModPicRow kModPicRows[] = {
    {1, "Test Menu                    Module:"},
    {2, "----------"},
    {4, "<0> All OFF    <1> PSU ON    <2> PSU/DRR ON    <3> PSU/DDR/HPS ON    <4> All ON"},
    {5, "<X> Cy Reset   <Y> Cy Run    <M> Brd Status    <E> VCore:            <R> Reboot"},
    {7, "<P> Path:"},
    {8, "    File:"},
    {10, "<T> Toggle 0-3               <F1> Brd1 Mod A                         <I> PresM"},
    {11, "                             <F2> Brd1 Mod B"},
    {12, "<V> Verify Flash             <F3> Brd1 Mod C"},
    {13, "<F> Flash New Code           <F4> Brd1 Mod D"},
    {14, "<G> Exit boot loader         <F5> Brd2 Mod A"},
    {15, "<Z> Uc Version               <F6> Brd2 Mod B"},
    {16, "                             <F7> Brd2 Mod C"},
    {17, "<A> Debug Read code          <F8> Brd2 Mod D"},
    {18, "<B> Debug GetHexcode         <F9> All  Mod"},
    {19, "<C> Erase @add_word 0x200"},
    {20, "<D> Erase @add_word 0xFE0"},
};

constexpr KeyConst kModuleKeys[] = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};

void DrawModPicMenu(const ModPicMenuState& m) {
  ClrScr();
  for (const ModPicRow& r : kModPicRows) PicPrintAt(r.row, 1, 7, r.text);
  PicPrintAt(1, 38, 14, m.all ? "*" : Hex(uint32_t(G.nMod + 1), 1));
  PicPrintAt(5, 59, 14, m.powerBase == 32 ? "0V90" : "0V95");
  PicPrintAt(7, 11, 14, m.path);
  PicPrintAt(8, 11, 14, m.file);
  plat::Screen& s = plat::Scr();
  s.SetFg(7);
  s.Locate(22, 1);
}

// The action on each module: every present module in all-modules mode (module 0 is
// selected again afterwards), else the selected one.
template <class Action>
void EachMenuModule(const ModPicMenuState& m, Action act) {
  if (!m.all) {
    act(G.nMod);
    return;
  }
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
    FileSel("TQ27N - Select Path and File name", "<F1> ExePth     <F2> M:\\FOLBERN OWB", err, "hex", name, 0, key, clr);
    if (key == KeyEsc) return;
    if (key == KeyF1) {
      plat::ChDir(plat::ExePath());
    } else if (key == KeyF2) {
      plat::ChDir(kSourceFolder);
    } else if (key == KeyEnter) {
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
  GetHexCode(m.file, 0);
  // Without a page there is nothing to compare: the PICs are not restarted for it.
  if (!PicImageFitToVerify("TQ27n_PicVerify")) {
    PressAnyKey();
    return;
  }
  TQ27n_PicReboot(AllFlag(m));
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
  TQ27n_PicRead(kPicAppFirstWord, gPicPgWords);
  ShowCodePage("Read @" + Hex(uint32_t(kPicAppFirstWord)), gPicPgWords);
}

bool IsPowerKey(const plat::KeyCode& key) {
  return key == "0" || key == "1" || key == "2" || key == "3" || key == "4" || key == "X" || key == "Y";
}

}  // namespace

void TQ27n_PicMenu() {
  VSelMod(0);
  ModPicMenuState m;
  if (!plat::ChDir(kSourceFolder)) plat::ChDir(plat::ExePath());
  m.path = plat::CurDir();

  for (;;) {
    DrawModPicMenu(m);
    const plat::KeyCode key = PicMenuKey(WaitKey());
    TQ27n_PicUartReset();
    int module = -1;
    for (int n = 0; n < 8; ++n)
      if (key == kModuleKeys[n]) module = n;

    if (key == "I") {
      G.gModAct = 0xFF;
    } else if (module >= 0) {
      VSelMod(module);
      m.all = false;
    } else if (key == KeyF9) {
      VSelMod(0);
      m.all = true;
    } else if (IsPowerKey(key)) {
      EachMenuModule(m, [&](int) { TQ27n_PicKeyCmd(key, m.powerBase); });
    } else if (key == "E") {
      TQ27n_PicKeyCmd(key, m.powerBase);  // toggles the base once, sends nothing
    } else if (key == "P") {
      ChooseFile(m);
    } else if (key == "R") {
      TQ27n_PicReboot(AllFlag(m));
    } else if (key == "G") {
      EachMenuModule(m, [](int) { PicSendStr("\x1BG"); });
    } else if (key == "T") {
      PicToggleLoop(CodecPicLink(), m.powerBase);
    } else if (key == "M") {
      int selected = G.nMod;
      TQ27n_VoltMonitor(m.powerBase, selected, 1);
    } else if (key == "A") {
      ReadCode(m);
    } else if (key == "B") {
      GetHexCode(m.file, 0);
      SaveHexCodeTxt();
    } else if (key == "C") {
      PIC_ErasePg(kPicAppFirstWord);
    } else if (key == "D") {
      PIC_ErasePg(kPicAppLastPage);
    } else if (key == "V") {
      VerifyModPics(m);
    } else if (key == "F") {
      FlashModPics(m);
    } else if (key == "Z") {
      ModPicVersions(m);
    } else if (key == "Q" || key == KeyEsc) {
      return;
    }
  }
}

void TQ27n_PicSendAll(const std::string& text) {
  for (int n = 0; n <= G.gModMax; ++n)
    if (VSelMod(n) == 0) PicSendStr(text);
}
