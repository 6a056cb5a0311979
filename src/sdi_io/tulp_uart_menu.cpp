// "Menu TULP UART": the two UARTs of the selected codec module's FPGA towards its SDI
// I/O board, register by register through the codec-module mailbox. Only the rate key
// works on the link of G.gTulpCh; the register keys always reach the selected module.
#include <cstdint>
#include <string>

#include "access/codec_mbx_cmds.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/sdi_uarts.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "sdi_io/tulp_menus.h"

namespace {

// Register offsets of a UART (layout A) and what the reset writes.
constexpr uint32_t kUmTxCtlReg = 0x4, kUmRxDataReg = 0x8, kUmStatusReg = 0xC;
constexpr uint32_t kUmCountBits = 0x7F;
// The receive FIFO's depth: a far end that keeps sending cannot keep a read going.
constexpr int kUmMostBytes = 127;
constexpr int kUmResetMs = 300;
constexpr uint32_t kUmPgm = uint32_t(kSdiUartPgm), kUmMon = uint32_t(kSdiUartMon);

constexpr MenuRow kUmlpUartRows[] = {
    {1, 1, "Menu TULP UART"},
    {2, 1, "---------------"},
    {4, 1, " <E> Select rate"},
    {6, 1, " <T> Tx PGM Data Reg        <A> Tx MON data Reg"},
    {0, 1, " <C> Tx PGM Ctl Reg         <B> Tx MON Ctl Reg"},
    {0, 1, " <V> Rx PGM Status Reg      <U> Rx MON Status Reg"},
    {0, 1, " <R> Rx PGM data            <S> Rx MON data"},
    {0, 1, " <Y> PGM UART Reini         <Z> MON UART Reini"},
};

void ShowTulpUartModule(MenuNoState&) { tulp_menu::ShowModule(); }

// Every letter key but "Q" starts on a cleared screen.
void ClearForLetter(MenuNoState&) {
  const plat::KeyCode& key = MenuKeyPressed();
  if (key.size() != 1) return;
  const char c = UCase(key)[0];
  if (c >= 'A' && c <= 'Z' && c != 'Q') ClrScr();
}

void TulpUartRate() { Tulp_ComIni(int(ValLng(plat::Input("Baud Rate (decimal)")))); }

// A hexadecimal answer as "&H" in front of it reads it (nothing readable: 0), its low
// byte written.
void TulpUartWrite(const char* prompt, uint32_t reg) { VWr8(reg, ValHex(plat::Input(prompt)) & 0xFF); }

void TulpUartStatus(const char* title, uint32_t base) {
  plat::Scr().PrintLine(title + Hex(VRd32(int32_t(base + kUmStatusReg)) & 0xFFFF, 4));
  PressAnyKey();
}

// The bytes waiting, as long as the status counts any (at most a FIFO's worth).
void TulpUartRead(const char* title, uint32_t base) {
  plat::Screen& s = plat::Scr();
  s.Print(title);
  for (int n = 0; n < kUmMostBytes && (VRd32(int32_t(base + kUmStatusReg)) & kUmCountBits) != 0; ++n)
    s.Print(Hex(uint32_t(VRd8(base + kUmRxDataReg)) & 0xFF, 2) + " ");
  s.NewLine();
  PressAnyKey();
}

// Transmitter reset and start, receive FIFO and overflow cleared, framing error cleared.
void TulpUartReset(const char* title, uint32_t base) {
  plat::Scr().PrintLine(title);
  VWr8(base + kUmTxCtlReg, 3);
  VWr8(base + kUmTxCtlReg, 2);
  VWr8(base + kUmRxDataReg, 0x81);
  VWr8(base + kUmStatusReg, 1);
  plat::SleepFixed(kUmResetMs);
}

constexpr MenuKey<> kUmlpUartKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(tulp_menu::SelectModule)},
    {{"e", "E"}, MENU_CALL(TulpUartRate)},
    {{"t", "T"}, MENU_CALL(TulpUartWrite, "Tx PGM Data Reg (hexa)", kUmPgm)},
    {{"c", "C"}, MENU_CALL(TulpUartWrite, "Tx PGM Ctl Reg (hexa)", kUmPgm + kUmTxCtlReg)},
    {{"v", "V"}, MENU_CALL(TulpUartStatus, "Rx PGM Status Reg: ", kUmPgm)},
    {{"r", "R"}, MENU_CALL(TulpUartRead, "Rx PGM Data Reg: ", kUmPgm)},
    {{"y", "Y"}, MENU_CALL(TulpUartReset, "Reset UART Pgm: Tx FIFO, Rx FIFO, Ovf, Framing Error", kUmPgm)},
    {{"a", "A"}, MENU_CALL(TulpUartWrite, "Tx MON Data Reg (hexa)", kUmMon)},
    {{"b", "B"}, MENU_CALL(TulpUartWrite, "Tx MON Ctl Reg (hexa)", kUmMon + kUmTxCtlReg)},
    {{"u", "U"}, MENU_CALL(TulpUartStatus, "Rx MON Status Reg ", kUmMon)},
    {{"s", "S"}, MENU_CALL(TulpUartRead, "Rx MON Data Reg ", kUmMon)},
    {{"z", "Z"}, MENU_CALL(TulpUartReset, "Reset UART Mon: Tx FIFO, Rx FIFO, Ovf, Framing Error", kUmMon)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<> kUmlpUartMenu{.rows = kUmlpUartRows,
                               .keys = kUmlpUartKeys,
                               .tail = ShowTulpUartModule,
                               .cursorRow = 22,
                               .afterKey = ClearForLetter};

}  // namespace

void Tulp_UartMenu() { RunMenu(kUmlpUartMenu); }

std::span<const MenuKey<>> TulpUartMenuKeys() { return kUmlpUartKeys; }
