// "ZULP VE410 Menu": one retimer of an SDI I/O board chosen by keys and handed to the SFP
// eye and PMA menu or to the debug log, and the I2C tools around it.
#include "sdi_io/zulp_ve410_menu.h"

#include <array>
#include <string>

#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_hex_answer.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_detect.h"
#include "pic/sdi_epr_screens.h"
#include "pic/sdi_i2c_dump.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "sdi_io/zulp_menus.h"
#include "transceiver/retimer_screens.h"
#include "transceiver/sfp_status.h"

// What the menu works on: the caller's selector, bus and address, and its own values.
struct Ve410MenuState {
  Ve410MenuState(int& sx, int& b, int& a) : Sx(sx), bus(b), address(a) {}
  int& Sx;
  int& bus;
  int& address;
  int lch0 = 0, lch1 = 0;
  int info = 3;   // the eye menu's display selector
  int level = 0;  // 0 the eye menu, else the debug log
  std::string title;
  int unit = 0;
  int run = 0;   // a unit is selected and waits to be handed on
  int next = 0;  // the eye menu's last answer
};

namespace {

constexpr int kVmKeyRow = 19;
constexpr int kVmTries = 8;  // unit selections a hand-over step tries
constexpr int kVmNoRetimerMs = 1000;
constexpr int kVmUnitRegSelect = 0xFF;
constexpr int kVmDumpSize = 256;
constexpr int kVmWovBus = 24, kVmWovSfp = 0xA0;
constexpr int kVmWovPollMs = 10;

constexpr MenuRow kVmRows[] = {
    {1, 1, "ZULP VE410 Menu", "", 15},
    {2, 1, "----------------", "", 15},
    {4, 1, " <X> Sx value: 0x...                    <L> Lch0:  ",
     " <X>                                    <L>"},
    {5, 1, " <B> I2C Bus:  0x..                     <M> Lch1:  ",
     " <B>                                    <M>"},
    {6, 1, " <A> I2C Add:  0x..                     <I> Info:  ",
     " <A>                                    <I>"},
    {7, 1, "                                        <D> Debg:  ",
     "                                        <D>"},
    {9, 1, " <1> Q4M_4S SFP1/SFP2                   <F1-F4> N4M1-A to N4M1-D",
     " <1>                                    <F1-F4>"},
    {10, 1, " <2> Q4M_4S SFP3/SFP4                   <F5-F8> N4m2-A to N4M2-D",
     " <2>                                    <F5-F8>"},
    {11, 1, "                                        <F9>    N4m All Module",
     "                                        <F9>"},
    {13, 1, " <G> Generic VE410                      <N> Scan I2C Devices",
     " <G>                                    <N>"},
    {14, 1, "                                        <U> I2C Dump",
     "                                        <U>"},
    {15, 1, " <S> Start Streaming NOCOMP_10G         <E> I2C EEprom Dump",
     " <S>                                    <E>"},
};

// The rightmost digits of a value, as its field on the screen holds them.
std::string VmHex(int value, int digits) { return Hex(uint32_t(value) & ((1u << (4 * digits)) - 1), digits); }

// The module range of rows 9 and 10 and the values.
void VmValues(Ve410MenuState& st) {
  const bool wov = st.Sx == kSxWov;
  PrintAt(9, 49, 7, wov ? "SFP 1-2 3-4 5-6 7-8       " : "N4M1-A to N4M1-D          ");
  PrintAt(10, 49, 7, wov ? "SFP 9-10 11-12 13-14 15-16" : "N4M2-A to N4M2-D          ");
  PrintAt(4, 18, 7, VmHex(st.Sx, 4));
  PrintAt(5, 18, 7, VmHex(st.bus, 2));
  PrintAt(6, 18, 7, VmHex(st.address, 2));
  PrintAt(4, 51, 7, StrZ(st.lch0, 2));
  PrintAt(5, 51, 7, StrZ(st.lch1, 2));
  PrintAt(6, 51, 7, VmHex(st.info, 4));
  PrintAt(7, 51, 7, VmHex(st.level, 2));
}

// The board on the selector's link; its type (255 none) and description.
int VmDetect(int Sx, std::string& desc) {
  std::string result, key;
  int type = 0, revision = 0, comp = 0;
  Zulp_DetectBrd(Sx, result, desc, key, type, revision, comp);
  return type;
}

int VmDecimal(const std::string& prompt) { return int(Val(plat::Input(prompt))); }

// Selections of a hand-over step: up to kVmTries units from the unit index on, the index
// moving on while a unit is not taken; with skipFirst the first try is the next unit.
void VmSelectFrom(Ve410MenuState& st, bool skipFirst) {
  for (int i = 0; i < kVmTries; ++i) {
    if (skipFirst || i > 0) ++st.unit;
    int ok = 0;
    Zulp_VE410_SelUnit(st.Sx, st.unit, st.bus, st.address, st.lch0, st.lch1, st.title, st.info, ok);
    if (ok == 1) return;
  }
}

// The selected unit handed on until the eye menu answers 0, a debug log ends or the
// board carries no retimer; the eye menu's F1 to F8 and Tab choose the next unit.
void VmHandOver(Ve410MenuState& st) {
  while (st.run == 1) {
    int ok = 0;
    TQ27m_ChkSelx(st.Sx, ok);
    std::string desc;
    if (!CarriesVe410(VmDetect(st.Sx, desc))) {
      plat::KeyCode key;
      MsgLineWait(24, 12, 15, desc + "  -  No VE410 on this Brd", key, kVmNoRetimerMs);
      st.run = 0;
      // The series ends here as after the eye menu's Q: its graphics screen, kept open
      // for the next unit, closes, and the next selection starts afresh (a stale answer
      // would send a debug log on from unit to unit with no way back to the menu).
      st.next = 0;
      if (plat::Scr().Graphics()) plat::Scr().OpenText();
      return;
    }
    if (st.level == 0)
      Zulp_SfpEyeMenu(st.Sx, st.bus, st.address, st.lch0, st.lch1, st.title, st.info, st.next);
    else
      Zulp_VE410_Debug(st.Sx, st.bus, st.address, st.level);
    if (st.next == 0) {
      st.run = 0;
    } else if (st.next < 0) {
      st.unit = -st.next - 1;
      VmSelectFrom(st, false);
    } else {
      VmSelectFrom(st, true);
    }
  }
}

void VmSelect(Ve410MenuState& st) {
  Zulp_VE410_SelUnit(st.Sx, st.unit, st.bus, st.address, st.lch0, st.lch1, st.title, st.info, st.run);
  VmHandOver(st);
}

// ---- The keys ----

void Ve410EnterSx(Ve410MenuState& st) {
  st.Sx = InputHexV(" Sx value");
  int ok = 0;
  TQ27m_ChkSelx(st.Sx, ok);
}
void Ve410EnterBus(Ve410MenuState& st) { st.bus = InputHexV(" I2CBus"); }
void Ve410EnterAddress(Ve410MenuState& st) { st.address = InputHexV(" I2CAdd"); }
void Ve410EnterLch0(Ve410MenuState& st) { st.lch0 = VmDecimal(" Lch0 (Dec)"); }
void Ve410EnterLch1(Ve410MenuState& st) { st.lch1 = VmDecimal(" Lch1 (Dec)"); }
void Ve410EnterInfo(Ve410MenuState& st) {
  HexValueAnswer(plat::Input(" Displayed Info hexa (0=Off 1=VCRC_Cod 2=VCRC_MvLk 3=ECRC 4=VCRC_WOV)"), st.info);
}
void Ve410EnterLevel(Ve410MenuState& st) { HexValueAnswer(plat::Input(" Debug level (hexa)"), st.level); }

// "1" and "2": the host board's units.
void Ve410HostUnit(Ve410MenuState& st) {
  if (st.Sx != kSxWov) st.Sx = (st.Sx & 0xF0) | 0x1001;
  st.unit = MenuKeyPressed() == "2" ? 1 : 0;
  VmSelect(st);
}

// F1 to F8: the codec modules' units.
void Ve410ModuleUnit(Ve410MenuState& st) {
  st.unit = uint8_t(MenuKeyPressed()[1]) - uint8_t(plat::KeyCode(KeyF1)[1]);
  if (st.Sx != kSxWov) st.Sx &= 0xF2;
  VmSelect(st);
}

// "G": the current bus and address as they are.
void Ve410GenericUnit(Ve410MenuState& st) {
  st.lch0 = 17;
  st.lch1 = 19;
  st.title = " VE410 xxx 1:---- 2:---- 3:---- 4:----";
  st.info = 0;
  st.run = 1;
  VmHandOver(st);
}

// "3": channel 0 of the retimer at bus 2, 0x30 set up with the modes asked.
void Ve410SetUpChannel(Ve410MenuState& st) {
  st.bus = 2;
  st.address = 0x30;
  const int mode0 = VmDecimal("Mode0");
  const int mode1 = VmDecimal("Mode1");
  Zulp_EnterDebug(st.Sx);
  Zulp_VE410_IniCh(st.Sx, st.bus, st.address, 0, mode0, mode1);
  Zulp_ExitDebug(st.Sx);
}

void Ve410StartStreaming(Ve410MenuState& st) {
  PrintAt(16, 2, plat::Scr().Fg(), "Start Streaming NOCOMP_10G ...");
  N4m_StartNocomp10G(st.Sx);
}

// "N": every bus of the board probed at every address.
void Ve410ScanI2c(Ve410MenuState& st) {
  std::string desc;
  const int type = VmDetect(st.Sx, desc);
  if (!CarriesVe410(type)) return;
  Zulp_EnterDebug(st.Sx);
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.SetFg(15);
  s.PrintLine("Scan I2C device on TULP board");
  s.PrintLine("------------------------------");
  s.PrintLine("");
  const int last = type == kBrdTypeWov ? 20 : type == kBrdTypeQ4m4S ? 5 : 3;
  for (int i = 0; i <= last; ++i) {
    const int bus = type == kBrdTypeWov && i >= 3 ? i + 13 : i;
    s.SetFg(15);
    s.Print(" Scan I2C Bus:0x" + HexByte(bus) + " -> ");
    s.SetFg(10);
    for (int address = 0; address < 256; address += 2) {
      int present = 0;
      Zulp_I2cProbe(st.Sx, bus, address, present);
      if (present == 1) s.Print(HexByte(address) + " ");
    }
    s.PrintLine("");
  }
  Zulp_ExitDebug(st.Sx);
  s.SetFg(7);
  WaitKey();
}

// "T": the WOV board's first SFP probed until a key, which ends the probe and nothing
// else.
void Ve410ProbeWovSfp(Ve410MenuState& st) {
  std::string desc;
  const int type = VmDetect(st.Sx, desc);
  if (!CarriesVe410(type)) return;
  Zulp_EnterDebug(st.Sx);
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.SetFg(15);
  s.PrintLine("Scan I2C on WOV SFP#1 Bottom");
  s.PrintLine("------------------------------");
  if (type != kBrdTypeWov) {
    ErrMsg("No WOV detected");
  } else {
    while (!plat::KeyPending()) {
      plat::SleepKey(kVmWovPollMs);
      int present = 0;
      Zulp_I2cProbe(st.Sx, kVmWovBus, kVmWovSfp, present);
      if (present == 1) s.Print(HexByte(kVmWovSfp) + " ");
    }
    plat::Inkey();
  }
  Zulp_ExitDebug(st.Sx);
  s.SetFg(7);
}

void Ve410EepromDump(Ve410MenuState& st) {
  std::string desc;
  if (!CarriesVe410(VmDetect(st.Sx, desc))) return;
  Zulp_EnterDebug(st.Sx);
  int size = kVmDumpSize;
  I2CEprDump(st.Sx, st.bus, st.address, size);
  Zulp_ExitDebug(st.Sx);
}

// "U": the registers of one channel's set.
void Ve410RegisterDump(Ve410MenuState& st) {
  int ok = 0;
  TQ27m_ChkSelx(st.Sx, ok);
  std::string desc;
  if (!CarriesVe410(VmDetect(st.Sx, desc))) return;
  const std::string answer = plat::Input(" Select VE410 Channel (1-4) [1]:");
  const int channel = Trim(answer).empty() ? 0 : (int(Val(answer)) - 1) & 3;
  Zulp_EnterDebug(st.Sx);
  Zulp_I2cRmw(st.Sx, st.bus, st.address, kVmUnitRegSelect, 0xFF, 4 + channel);
  int count = kVmDumpSize;
  I2CDump(st.Sx, st.bus, st.address, count);
  Zulp_ExitDebug(st.Sx);
}

constexpr MenuKey<Ve410MenuState> kVmKeys[] = {
    {{"x", "X"}, MENU_CALL(Ve410EnterSx, st)},
    {{"b", "B"}, MENU_CALL(Ve410EnterBus, st)},
    {{"a", "A"}, MENU_CALL(Ve410EnterAddress, st)},
    {{"l", "L"}, MENU_CALL(Ve410EnterLch0, st)},
    {{"m", "M"}, MENU_CALL(Ve410EnterLch1, st)},
    {{"i", "I"}, MENU_CALL(Ve410EnterInfo, st)},
    {{"d", "D"}, MENU_CALL(Ve410EnterLevel, st)},
    {{"1", "2"}, MENU_CALL(Ve410HostUnit, st)},
    {{"3"}, MENU_CALL(Ve410SetUpChannel, st)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(Ve410ModuleUnit, st)},
    {{KeyF9}, MENU_CALL(N4m_SfpStatus, st.Sx, st.info, 0xFF)},
    {{"g", "G"}, MENU_CALL(Ve410GenericUnit, st)},
    {{"s", "S"}, MENU_CALL(Ve410StartStreaming, st)},
    {{"n", "N"}, MENU_CALL(Ve410ScanI2c, st)},
    {{"t", "T"}, MENU_CALL(Ve410ProbeWovSfp, st)},
    {{"e", "E"}, MENU_CALL(Ve410EepromDump, st)},
    {{"u", "U"}, MENU_CALL(Ve410RegisterDump, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<Ve410MenuState> kVmMenu{.rows = kVmRows, .keys = kVmKeys, .tail = VmValues, .cursorRow = kVmKeyRow};

}  // namespace

std::span<const MenuKey<Ve410MenuState>> Ve410MenuKeys() { return kVmKeys; }

void Zulp_VE410_Menu(int& Sx, int& bus, int& address) {
  plat::ChDir(plat::ExePath());
  Ve410MenuState st(Sx, bus, address);
  RunMenu(kVmMenu, st);
}
