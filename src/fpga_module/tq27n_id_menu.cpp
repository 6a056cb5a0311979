// "TQ27N EEPROM ": the ID EEPROMs of the eight codec modules of the two codec boards
// (modules A to D of board 1, E to H of board 2).
#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/i2c_dump.h"
#include "fpga_module/id_eepr_screen.h"
#include "fpga_module/id_eeprom_menus.h"
#include "fpga_module/settings.h"
#include "platform/io.h"

// What the screen keeps while it is open.
struct TQ27nIdEeprState {
  // The selector every access of the screen starts from; TQ27m_ChkSelx checks it at open, and F1
  // to F8 change only its module field, bits 8 to 11, which is the module the dump reads.
  int Sx = kSxPathPc;
  // Loaded from this file at open and replaced by <P>; its description and serial range are drawn
  // at rows 14 and 15, and every burn checks serials against it.
  IdBatchInUse batch{"Tq27nID.dat"};
};

namespace {

constexpr int kCodecModules = 8;
// Key m selects module m, so the order must match the module indices 0 to 7.
constexpr KeyConst kTQ27nModuleKeys[] = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};

// The modules the screen shows: 0 to gModMax, those present.
bool TQ27nShown(int m) { return m <= G.gModMax && (G.gModAct >> m & 1); }

// The selector of module m keeps the bits of Sx under 0xF2, clears the rest and puts m in bits 8
// to 11; for Sx 0x3F7 and m 5 it gives 0x5F2.
int TQ27nSelector(int Sx, int m) { return (Sx & 0xF2) | m << 8; }

// The board is m / 4 + 1 and the letter A to D comes from m % 4, so module 5 is " N4M-2 ModB".
std::string TQ27nModuleName(int m) {
  return " N4M-" + StrT(m / 4 + 1) + " Mod" + std::string(1, char('A' + m % 4));
}

// One line per shown module at row m + 5; the header shows the screen's selector and the selector
// of the last module shown, or st.Sx twice when none is shown.
void DrawTQ27nValues(TQ27nIdEeprState& st) {
  int lastShown = st.Sx;
  for (int m = 0; m < kCodecModules; ++m) {
    if (!TQ27nShown(m)) continue;
    lastShown = TQ27nSelector(st.Sx, m);
    int serial = 0;
    PrintAt(m + 5, 2, 15, std::string(1, char('A' + m)) + ": ");
    ShowIdRecordLine(lastShown, m + 5, 5, serial);
  }
  PrintAt(1, 20, 15, Hex(uint32_t(st.Sx), 3) + "/" + Hex(uint32_t(lastShown), 3));
  // The dump module, 1 to 8.
  PrintAt(1, 71, 10, Hex(uint32_t(SxModule(st.Sx) & 7) + 1));
  PrintAt(14, 16, 10, st.batch.description);
  PrintAt(15, 1, 10, "               Serial numbers:" + st.batch.range);
  plat::Scr().SetFg(7);
}

// Unlike TQ27nSelector, this keeps every other bit of st.Sx.
void SelectTQ27nDumpModule(TQ27nIdEeprState& st) {
  for (int m = 0; m < kCodecModules; ++m)
    if (MenuKeyPressed() == kTQ27nModuleKeys[m]) st.Sx = (st.Sx & ~0xF00) | m << 8;
}

void BurnTQ27nModule(TQ27nIdEeprState& st) {
  // Keys a to h give modules 0 to 7; a key for a module that is not shown is ignored.
  const int m = UCase(MenuKeyPressed())[0] - 'A';
  if (!TQ27nShown(m)) return;
  plat::Scr().Print(TQ27nModuleName(m));
  BurnBatchSerial(TQ27nSelector(st.Sx, m), st.batch, AskIdSerial(""));
}

// Consecutive serial numbers from the one typed, in module order; the first number
// outside the batch stops the burn.
void BurnAllTQ27n(TQ27nIdEeprState& st) {
  int serial = AskIdSerial("All Module", true);
  for (int m = 0; m < kCodecModules; ++m) {
    if (!TQ27nShown(m)) continue;
    // Skipped modules use no number: with A, B and D shown and 100 typed, they get 100, 101 and
    // 102.
    if (!BurnBatchSerial(TQ27nSelector(st.Sx, m), st.batch, serial)) return;
    ++serial;
  }
}

void TestTQ27nEeproms(TQ27nIdEeprState& st) {
  if (!StartIdEepromTest()) return;
  bool failed = false;
  for (int m = 0; m < kCodecModules; ++m) {
    if (!TQ27nShown(m)) continue;
    PrintAt(plat::Scr().CsrLin(), 1, 15, TQ27nModuleName(m) + "  ");
    // The |= keeps testing every module after a failure; the key pause comes only if one failed.
    failed |= TestIdEepromArea(TQ27nSelector(st.Sx, m), "Chk EEProm OK", "             Clear EEprom");
  }
  plat::Scr().SetFg(7);
  plat::Scr().NewLine();
  if (failed) PressAnyKey();
}

void DumpTQ27nEeprom(TQ27nIdEeprState& st) {
  int bus = kIdEepromBus, device = kIdEepromDevice, size = kIdEepromSize;
  TQ27m_I2cEprDump(st.Sx, bus, device, size, "TQ27n");
}

// With &= every shown record is checked; with none shown, the screen leaves at once.
void QuitTQ27n(TQ27nIdEeprState& st) {
  bool sound = true;
  for (int m = 0; m < kCodecModules; ++m)
    if (TQ27nShown(m)) sound &= IdRecordSound(TQ27nSelector(st.Sx, m));
  if (sound || IdConfirm("All EEPROM not init - Sure you want to Quit [N] ", true)) LeaveMenu();
}

constexpr MenuRow kTQ27nRows[] = {
    {1, 1, "TQ27N EEPROM ", "", 7},
    {1, 52, "<F1><F8> ", "", 14},
    {1, 61, "SelModule ", "", 7},
    {3, 5, kIdRecordHeader, "", 15},
    {14, 1, " File info ->  ", "", 15},
    {17, 1, " Burn Info & SN - N4M Base #1:  <A> Mod-A  <B> Mod-B  <C> Mod-C  <D> Mod-D",
     "                                <A>        <B>        <C>        <D>", 7},
    {18, 1, " Burn Info & SN - N4M Base #2:  <E> Mod-A  <F> Mod-B  <G> Mod-C  <H> Mod-D",
     "                                <E>        <F>        <G>        <H>", 7},
    {20, 1, " <P> Production Batch Nbr       <N> Burn Info & SN for All Module",
     " <P>                            <N>", 7},
    {21, 1, " <T> Test EEPROM                <U> Dump EEPROM for selected Mod",
     " <T>                            <U>", 7},
};

constexpr MenuKey<TQ27nIdEeprState> kTQ27nKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(SelectTQ27nDumpModule, st)},
    {{"p", "P"}, MENU_CALL(AskBatchInUse, st.batch)},
    {{"a", "A", "b", "B", "c", "C", "d", "D", "e", "E", "f", "F", "g", "G", "h", "H"},
     MENU_CALL(BurnTQ27nModule, st)},
    {{"n", "N"}, MENU_CALL(BurnAllTQ27n, st)},
    {{"t", "T"}, MENU_CALL(TestTQ27nEeproms, st)},
    {{"u", "U"}, MENU_CALL(DumpTQ27nEeprom, st)},
    {{"q", "Q"}, MENU_CALL(QuitTQ27n, st)},
};

// Every key is handled from row 24, column 2; every drawing reads the EEPROMs again.
constexpr Menu<TQ27nIdEeprState> kTQ27nMenu{
    .rows = kTQ27nRows,
    .keys = kTQ27nKeys,
    .tail = DrawTQ27nValues,
    .cursorRow = 23,
    .keyBg = -1,
    .afterKey = [](TQ27nIdEeprState&) { plat::Scr().Locate(24, 2); },
};

}  // namespace

// The batch is loaded before RunMenu so the first drawing shows it; the check's result in ok is
// not used.
void TQ27n_IdEeprMenu() {
  TQ27nIdEeprState st;
  int ok = 0;
  TQ27m_ChkSelx(st.Sx, ok);
  LoadBatchInUse(st.batch, true);
  RunMenu(kTQ27nMenu, st);
}

std::span<const MenuKey<TQ27nIdEeprState>> TQ27nIdEeprMenuKeys() { return kTQ27nKeys; }
