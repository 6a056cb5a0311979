// Terminals onto the command lines behind the FPGA UARTs: the switch terminal of the host
// board and the plain one of any of the three ports.
#include <string>

#include "access/host_uart.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/basic_term.h"
#include "host_storage/host_storage_menus.h"
#include "platform/io.h"

namespace {

constexpr int kSwitchUart = 1;
// The switch's console runs at 115200 baud only, and the UART keeps the rate of its first
// use in the run: both terminals ask for that rate.
constexpr int kTermBaud = 1;
constexpr int kSwitchReadBytes = 64, kBasicReadBytes = 512;
constexpr int kSwitchPollMs = 30;
constexpr int kBellHz = 800, kBellMs = 250;

void TermSend(int uart, const std::string& text) {
  std::string t = text;
  int none = 0;
  SerSendRecv(uart, kTermBaud, int(t.size()), none, t);
}

std::string TermReceive(int uart, int limit) {
  std::string t;
  int n = limit;
  SerSendRecv(uart, kTermBaud, 0, n, t);
  return n > 0 ? t : std::string();
}

// What the switch sent, control characters shown so that nothing it says goes unseen.
void ShowSwitchText(const std::string& text) {
  plat::Screen& s = plat::Scr();
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      s.Locate(s.CsrLin(), 1);
    } else if (c == '\n') {
      s.NewLine();
    } else if (c == 0x08) {
      if (s.Pos() > 1) s.Locate(s.CsrLin(), s.Pos() - 1);
    } else if (c == 0x07) {
      plat::Bell(kBellHz, kBellMs);
    } else if (c < 0x20) {
      s.Print("<" + HexByte(c) + ">");
    } else {
      s.Print(std::string(1, ch));
    }
  }
}

// The text a key sends to the switch.
std::string SwitchKeyText(const plat::KeyCode& key) {
  if (key == "\x1A") return "\x03";  // Ctrl-Z stands for Ctrl-C
  if (key == KeyLeft) return "\x1B[D";
  if (key == KeyRight) return "\x1B[C";
  if (key == KeyUp) return "\x1B[A";
  if (key == KeyDown) return "\x1B[B";
  if (key == KeyDel) return "\x7F";
  if (key == KeyF1) return "CONFIG\r";
  if (key == KeyF2) return "?\r";
  return key;
}

}  // namespace

void GbeSwitchTerminal() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Gbe Switch Terminal  <F1>CONFIG  <F2>Help  <F12>Exit");
  s.NewLine();
  for (;;) {
    ShowSwitchText(TermReceive(kSwitchUart, kSwitchReadBytes));
    plat::SleepKey(kSwitchPollMs);
    const plat::KeyCode key = plat::Inkey();
    if (key.empty()) continue;
    if (key == KeyF12) return;
    TermSend(kSwitchUart, SwitchKeyText(key));
  }
}

void BasicTerm(int port) {
  // Another port would fail every transfer with a message that waits for a key, Esc
  // included, so the terminal could never be left.
  if (port < 1 || port > 3) {
    ErrMsg("Invalid serial port # supplied");
    return;
  }
  ClrScr();
  plat::Scr().PrintLine("< BASIC TERM - PRESS ESC TO EXIT >");
  for (;;) {
    const plat::KeyCode key = plat::Inkey();
    if (key == KeyEsc) return;
    if (key.empty()) plat::SleepKey(1);
    std::string text = key;
    int n = kBasicReadBytes;
    SerSendRecv(port, kTermBaud, int(key.size()), n, text);
    if (n > 0) SerPrint(text);
  }
}
