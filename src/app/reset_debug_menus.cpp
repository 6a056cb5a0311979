// Engineering tools around the unit reset that no menu offers: the debug menu (module
// power, detection, module UART and transceiver resets, raw legacy port access), the
// direct way into the codec base board menu, and the base-board reset test.
#include <string>

#include "access/window.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "app/settings.h"
#include "app/n4m_base.h"
#include "app/n4m_detect.h"
#include "app/n4m_modules.h"
#include "app/reset_loop_steps.h"
#include "app/reset_menu.h"
#include "app/unit_reset.h"
#include "app/video_setup.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/n4m_base_menu.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "pic/module_pic_uart.h"
#include "platform/io.h"

namespace {

constexpr MenuRow kDebugMenuRows[] = {
    {0, 1, "Debug Menu"},
    {0, 1, "----------"},
    {0, 1, ""},
    {0, 1, " <0> Power Off"},
    {0, 1, " <N> Power On"},
    {0, 1, " <D> Detect Hardware"},
    {0, 1, " <1> Reset PIC TX FIFO Module 1 (A)"},
    {0, 1, " <2> Reset PIC TX FIFO Module 2 (B)"},
    {0, 1, " <3> Reset PIC TX FIFO Module 3 (C)"},
    {0, 1, " <4> Reset PIC TX FIFO Module 4 (D)"},
    {0, 1, " <R> Unit reset (ISA)"},
    {0, 1, " <C> Offset cancel + GX Reset"},
    {0, 1, " <G> GX Reset"},
    {0, 1, " <I> IN access"},
    {0, 1, " <O> OUT access"},
    {0, 1, " <Q> Quit"},
    {0, 1, ""},
};

// The legacy ports are the 4 KB of the window from 0x1B000; an address beyond them would
// reach past the legacy I/O space.
constexpr int kLastPort = 0xFFF;
constexpr int kDebugResetHoldMs = 10;
constexpr int kModulePositions = 4;
// Register 5 of a base board: 0 holds its module controllers in reset, 1 lets them run.
constexpr int kCtlReset = 0, kCtlRun = 1;

// The UART of the microcontroller at a position (0 to 3) of a base board gets its control
// value, which restarts its transmitter.
void ResetPicTxFifo(int port, int position) {
  const int savedPort = G.gSelModPort, savedIdx = G.gSelModIdx;
  G.gSelModPort = port;
  G.gSelModIdx = position;
  TQ27n_PicUartCtl();
  G.gSelModPort = savedPort;
  G.gSelModIdx = savedIdx;
}

// The position (0 to 3) of a key "1" to "4", else -1.
int PositionKey(const std::string& key) {
  if (key.size() != 1 || key[0] < '1' || key[0] >= '1' + kModulePositions) return -1;
  return key[0] - '1';
}

void GxReset() {
  N4m_ResetGx();
  plat::Scr().PrintLine("GX Reset");
}

// The modules' transceivers set up again for the output standard, which recalibrates
// every receiver (its offset cancellation), then the base boards' transceiver reset.
void OffsetCancelGxReset() {
  IniGx(G.gOutNewStd, 0xFF);
  GxReset();
}

// Reset pulse, then the genlock board's bounded boot wait with its time.
void UnitResetPulse() {
  plat::Screen& s = plat::Scr();
  s.PrintLine("Unit reset (ISA)");
  SetUnitReset(kUnitResetOn);
  plat::SleepFixed(kDebugResetHoldMs);
  SetUnitReset(kUnitResetOff);
  int ms = 0;
  const int id = WaitBootId(&ReadGlkId, kGlkBootReads, ms);
  ClearNmmCaches();
  s.PrintLine(BootTimeLine("Wait for N4mBas1", id, ms));
  PressAnyKey();
}

// A typed port; false (with a message for one outside the legacy window) when there is
// nothing to access.
bool AskPort(const std::string& prompt, int& port) {
  int32_t value = 0;
  int empty = 0;
  InputHex(prompt, value, empty);
  if (empty == 1) return false;
  if (value < 0 || value > kLastPort) {
    ErrMsg("IO address out of range: " + Hex(uint32_t(value)));
    return false;
  }
  port = value;
  return true;
}

void PortIn() {
  int port = 0;
  if (!AskPort("PC IO access - IN address (hexa)", port)) return;
  plat::Scr().PrintLine("IO Read -> " + Hex(PortRd8(port), 2));
  PressAnyKey();
}

void PortOut() {
  int port = 0;
  if (!AskPort("PC IO access - OUT address (hexa)", port)) return;
  int32_t data = 0;
  int empty = 0;
  InputHex("PC IO access - OUT data (hexa)", data, empty);
  if (empty == 1) return;
  PortWr8(port, uint8_t(data));
}

void DetectHardware() {
  ChkGlk(0, 6);
  GetConf(1, 1);
}

constexpr MenuKey<> kDebugMenuKeys[] = {
    {{"1"}, MENU_CALL(ResetPicTxFifo, G.gSelModPort, 0)},
    {{"2"}, MENU_CALL(ResetPicTxFifo, G.gSelModPort, 1)},
    {{"3"}, MENU_CALL(ResetPicTxFifo, G.gSelModPort, 2)},
    {{"4"}, MENU_CALL(ResetPicTxFifo, G.gSelModPort, 3)},
    {{"0"}, MENU_CALL(SetModulePower, 0)},
    {{"n", "N"}, MENU_CALL(SetModulePower, 1)},
    {{"d", "D"}, MENU_CALL(DetectHardware)},
    {{"r", "R"}, MENU_CALL(UnitResetPulse)},
    {{"c", "C"}, MENU_CALL(OffsetCancelGxReset)},
    {{"g", "G"}, MENU_CALL(GxReset)},
    {{"i", "I"}, MENU_CALL(PortIn)},
    {{"o", "O"}, MENU_CALL(PortOut)},
    {{"q", "Q"}, MENU_QUIT},
};

constexpr Menu<> kDebugMenu{.rows = kDebugMenuRows, .keys = kDebugMenuKeys};

}  // namespace

void DebugMenu() { RunMenu(kDebugMenu); }

std::span<const MenuKey<>> DebugMenuKeys() { return kDebugMenuKeys; }

void N4mDirectMenu() {
  ChkGlk(0, 6);
  GetConf(1, 0);
  N4m_Detect();
  Tq27n_WaitBoot("");
  IniGx(G.gOutNewStd, 0xFF);
  CodecBoardsSelected codec;
  N4mBase_Menu();
}

void N4mModResetTest() {
  plat::Screen& s = plat::Scr();
  // The version read selects modules (and their boards) on its way: the board under test
  // is the one selected at the start.
  const int port = G.gSelModPort;
  int control = kCtlRun;
  bool toggle = true;
  for (;;) {
    if (toggle) {
      control = control == kCtlRun ? kCtlReset : kCtlRun;
      N4mBaseWr(port, kN4mRegCtl, control);
    }
    ClrScr();
    s.PrintLine(control == kCtlReset ? "res" : "run");
    std::string version, status;
    int notReady = 0;
    Tq27n_RdPicVer(version, status, notReady);
    s.PrintLine("PIC: " + version);
    s.PrintLine("Reg5: " + Hex(uint32_t(N4mBaseRd(port, kN4mRegCtl)) & 0xFF, 2));
    s.PrintLine("");
    s.PrintLine("<1>..<4> Reset PIC TX FIFO   <Q> Quit   other: res/run");
    const std::string key = UCase(WaitKey());
    if (key == "Q") break;
    const int position = PositionKey(key);
    toggle = position < 0;
    if (!toggle) ResetPicTxFifo(port, position);
  }
  // Never leave the module controllers held in reset.
  N4mBaseWr(port, kN4mRegCtl, kCtlRun);
}
