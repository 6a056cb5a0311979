#include "pic/host_pic_menu.h"

#include <cstdint>
#include <string>

#include "pic/settings.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/hex_code.h"
#include "pic/module_pic_boot.h"
#include "pic/module_pic_cmds.h"
#include "pic/module_pic_screens.h"
#include "pic/module_pic_uart.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// What tells the two boards' menus and monitors apart.
struct HostPicBoard {
  int base;        // UART base in the host board's register port
  bool ownsUart;   // sets the UART up itself (else relies on the detection's set-up)
  const char* title;
  const char* sourceFolder;
  const char* hexFile;
  const char* verifyHeading;
  const char* versionHeading;
  const char* railNames;
};

constexpr HostPicBoard kQ4m{kPicxBaseTq27q,
                            true,
                            "Menu Pic Q4m ",
                            "M:\\FOLBERN OWB UC\\TQ27Q\\PIC\\TQ27Q.X\\dist\\default\\production",
                            "TQ27Q.X.production.hex",
                            "Read TQ27Q HexCode",
                            "Q4m PIC version: ",
                            " Vcore    3V3      VGX      VDDR     1V8      3V0      5V0"};

constexpr HostPicBoard kL4m{kPicxBaseTq27l,
                            false,
                            "Menu Pic L4M ",
                            "M:\\FOLBERN OWB UC\\TQ27L\\PIC\\TQ27L.X\\dist\\default\\production",
                            "TQ27L.X.production.hex",
                            "Read TQ27L HexCode",
                            "L4m PIC version: ",
                            " Vcore    0V9      VGX      VDDR     1V8      3V0      5V0"};

struct HostPicRow {
  int row;
  const char* text;
};

constexpr HostPicRow kHostPicRows[] = {
    {2, "-------------"},
    {4, "<0> All OFF    <1> PSU ON    <2> PSU/DRR ON    <3> PSU/DDR/HPS ON    <4> All ON"},
    {5, "<X> Cy Reset   <Y> Cy Run    <M> Brd Status    <E> VCore:            <R> Reboot"},
    {7, "<T> Toggle 0-3"},
    {9, "<V> Verify Flash"},
    {10, "<F> Flash New Code"},
    {11, "<G> Exit boot loader"},
    {12, "<Z> Uc Version"},
    {14, "<A> Debug Read code"},
    {15, "<B> Debug GetHexcode"},
    {16, "<C> Erase @add_word 0x200"},
    {17, "<D> Erase @add_word 0xFE0"},
};

int Port() { return G.gQ4mIoBase; }

void DrawHostPicMenu(const HostPicBoard& b, int powerBase) {
  ClrScr();
  PicPrintAt(1, 1, 7, b.title);
  for (const HostPicRow& r : kHostPicRows) PicPrintAt(r.row, 1, 7, r.text);
  PicPrintAt(5, 59, 7, powerBase == 32 ? "0V90" : "0V95");
  plat::Scr().Locate(20, 1);
}

void MonitorHostPic(const HostPicBoard& b, int& powerBase) {
  const int port = Port();
  if (b.ownsUart) Picx_UartInit(kPicUartClockHz, kPicUartBaud, port, b.base);
  else Picx_UartReset(port, b.base);
  DrawPicMonitorHead("<0> <1> <2> <3> <4> <5> <E> <X> <Y> <Q>", b.railNames, " BL_Version        uC_Version     ");
  plat::Screen& s = plat::Scr();
  for (;;) {
    s.SetFg(14);
    UartSendStr(port, b.base, PicCmd3(kPicStatusQuery));
    std::string answer;
    int error = 0;
    UartRcvStr(port, b.base, kModPicStatusLen, kPicAnswerMs, answer, 0, error);
    // No rail check here: the readings stand as they came, missing bytes as 0.
    ShowPicRails(6, 2, ModPicReadings(answer), false, 0);
    ShowPicFlags(12, 2, AnswerByte(answer, 14));
    PicPrintAt(18, 2, 14, ModPicVersionText(answer, 15));
    PicPrintAt(18, 20, 14, ModPicVersionText(answer, 17));
    s.NewLine();
    s.NewLine();
    s.SetFg(7);
    ShowPicErrStatus(HostPicLink(port, b.base));

    s.SetFg(7);
    plat::SleepFixed(200);
    const plat::KeyCode key = PicMenuKey(plat::Inkey());
    if (key == KeyEsc || key == "Q") return;
    Picx_KeyCmd(port, b.base, key, powerBase);
  }
}

void VerifyHostPic(const HostPicBoard& b) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine(b.verifyHeading);
  s.NewLine();
  plat::ChDir(b.sourceFolder);
  GetHexCode(b.hexFile, 0);
  s.Print("Start Verify");
  int errors = 0;
  Picx_Verify(Port(), b.base, errors);
  // A count of -1 (no image to compare) was shown as such by the verify itself.
  if (errors >= 0) {
    s.NewLine();
    s.NewLine();
    s.PrintLine("Number of error: " + StrS(errors));
  }
  PressAnyKey();
}

void FlashHostPic(const HostPicBoard& b) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Flash New Code");
  s.NewLine();
  plat::ChDir(b.sourceFolder);
  GetHexCode(b.hexFile, 0);
  s.PrintLine("Start Write Flash");
  Picx_Program(Port(), b.base);
}

void HostPicVersions(const HostPicBoard& b) {
  ClrScr();
  std::string text;
  Picx_BlVersion(Port(), b.base, text);
  plat::Screen& s = plat::Scr();
  s.PrintLine(b.versionHeading);
  s.NewLine();
  s.PrintLine(text);
  s.NewLine();
  PressAnyKey();
}

bool IsKeyCmd(const plat::KeyCode& key) {
  for (const char* k : {"0", "1", "2", "3", "4", "X", "Y", "E"})
    if (key == k) return true;
  return false;
}

void Menu(const HostPicBoard& b) {
  int powerBase = 33;
  if (b.ownsUart) Picx_UartInit(kPicUartClockHz, kPicUartBaud, Port(), b.base);
  for (;;) {
    DrawHostPicMenu(b, powerBase);
    const plat::KeyCode key = PicMenuKey(WaitKey());
    const int port = Port();
    Picx_UartReset(port, b.base);
    if (IsKeyCmd(key)) {
      Picx_KeyCmd(port, b.base, key, powerBase);
    } else if (key == "R") {
      UartSendStr(port, b.base, PicCmd3(kPicToBootloader));
    } else if (key == "T") {
      PicToggleLoop(HostPicLink(port, b.base), powerBase);
    } else if (key == "M") {
      MonitorHostPic(b, powerBase);
    } else if (key == "A") {
      Picx_Read(port, b.base, kPicAppFirstWord, gPicPgWords);
      ShowCodePage("Read @" + Hex(uint32_t(kPicAppFirstWord)), gPicPgWords);
    } else if (key == "B") {
      plat::ChDir(b.sourceFolder);
      GetHexCode(b.hexFile, 0);
      SaveHexCodeTxt();
    } else if (key == "C") {
      Picx_ErasePg(port, b.base, kPicAppFirstWord);
    } else if (key == "D") {
      Picx_ErasePg(port, b.base, kPicAppLastPage);
    } else if (key == "V") {
      VerifyHostPic(b);
    } else if (key == "F") {
      FlashHostPic(b);
    } else if (key == "G") {
      Picx_ExitBoot(port, b.base);
    } else if (key == "Z") {
      HostPicVersions(b);
    } else if (key == "Q" || key == KeyEsc) {
      return;
    }
  }
}

}  // namespace

void TQ27q_PicMenu() { Menu(kQ4m); }
void TQ27l_PicMenu() { Menu(kL4m); }

void TQ27q_VoltMonitor(int& powerBase) { MonitorHostPic(kQ4m, powerBase); }
void TQ27l_VoltMonitor(int& powerBase) { MonitorHostPic(kL4m, powerBase); }
