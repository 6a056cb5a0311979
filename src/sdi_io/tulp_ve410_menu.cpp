// "N4M_2S DS125VE410": the TULP 2S board's menu. It puts the board's PIC into its debug
// mode at 320000 baud (and leaves it there), and offers the PIC's ports, the two retimer
// editors, the 10GbE streaming start on the selected codec module, the SFP-3B1 port
// directions, an I2C scan and dumps.
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "ip/sfp_streaming.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_detect.h"
#include "pic/sdi_epr_screens.h"
#include "pic/sdi_i2c_dump.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "sdi_io/settings.h"
#include "sdi_io/tulp_menus.h"
#include "sdi_io/ve410_editors.h"

// One opening of the menu: the re-initialisation due, the board's description.
struct TulpVe410State {
  bool reinit = true;
  std::string desc;
};

namespace {

constexpr int kTvDebugBaud = 320000;
constexpr int kTvSwitchMs = 50, kTvStreamPauseMs = 100, kTvDebugPauseMs = 500;
constexpr int kTvSfpControlG = 0x20, kTvSfpControlStar = 0x00;
constexpr int kTvEeprom = 0xA0, kTvEepromSize = 256, kTvDumpDevice = 0x6E, kTvDumpCount = 256;
constexpr int kTvScanBuses = 3;

constexpr MenuRow kTulpVe410Rows[] = {
    {2, 1, "------------------"},
    {6, 1, " < > Reinit serial Com"},
    {7, 1, " <S> PIC port status"},
    {8, 1, " <E> Edit Register 2S"},
    {10, 1, " <F> Edit Register 2U2S"},
    {11, 1, " <G> Start 10Gbe Streaming (PHY link must be present)"},
    {12, 1, " <O> SFP-3B1 OUT"},
    {13, 1, " <I> SFP-3B1 IN"},
    {14, 1, " <1> Scan I2C SFP"},
    {15, 1, " <2> Dump EEPR SFP1"},
    {17, 1, " <U> I2C Dump"},
};

// Board detection, its information, command 3 ("DEBUG"), then the PIC's line and the
// link to 320000 baud.
void TvReinit(TulpVe410State& st) {
  if (!st.reinit) return;
  st.reinit = false;
  std::string result, key;
  int type = 0, revision = 0, comp = 0, error = 0;
  Tulp_DetectBrd(result, st.desc, key, type, revision, comp);
  std::string infoKey, infoDesc;
  Tulp_RCmd_BrdInfo(0, type, revision, comp, infoKey, infoDesc, error);
  Tulp_RCmd_Debug();
  Tulp_Comprint(0, "\x1B\x0C\x18");
  plat::SleepFixed(kTvSwitchMs);
  Tulp_ComIni(kTvDebugBaud);
}

void TvHead(TulpVe410State& st) {
  TvReinit(st);
  PrintAt(1, 1, 7, "N4M_2S DS125VE410");
}

void TvTail(TulpVe410State& st) {
  PrintAt(1, 60, 7, "<F1-F8> Module:");
  PrintAt(1, 75, 14, G.nMod == kVSelAll ? std::string("*") : Hex(uint32_t(G.nMod + 1) & 0xF, 1));
  PrintAt(4, 1, 7, " ");
  PrintAt(4, 2, 14, st.desc);
  plat::Scr().SetFg(7);
}

// Every key resets the link's UART before it is acted on.
void TvAfterKey(TulpVe410State&) { Tulp_ComReset(); }

void TvSelectModule(TulpVe410State& st) {
  ClrScr();
  tulp_menu::SelectModule();
  st.reinit = true;
}

void TvReinitKey(TulpVe410State& st) { st.reinit = true; }

void TvPortsOut() {
  Tulp_PortA_Dir(0xF9);
  Tulp_PortB_Dir(0x32);
}

void TvPortsIn() {
  Tulp_PortA_Dir(0xFD);
  Tulp_PortB_Dir(0x2A);
}

// Every bus 0 to 2: the addresses that acknowledge, as write addresses.
void TvScanI2c() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  for (int bus = 0; bus < kTvScanBuses; ++bus) {
    s.PrintLine("Scan I2C Bus:" + Hex(uint32_t(bus)));
    s.NewLine();
    Tulp_SetI2cBus(bus);
    for (int address = 0; address < 256; address += 2) {
      int present = 0;
      Tulp_I2cProbe(address, present);
      if (present == 1) s.Print(HexByte(address) + "  ");
    }
    s.NewLine();
    s.NewLine();
    s.NewLine();
  }
  Tulp_SetI2cBus(0);
  PressAnyKey();
}

void TvEepromDump() {
  Tulp_SetI2cBus(1);
  int size = kTvEepromSize;
  Tulp_I2cEprDump(kTvEeprom, size);
  Tulp_SetI2cBus(0);
}

void TvI2cDump() {
  Tulp_SetI2cBus(1);
  int address = kTvDumpDevice, count = kTvDumpCount;
  Tulp_I2cDump(address, count);
  Tulp_SetI2cBus(0);
}

// The cores' second MAC address, the SFP control word, the bandwidth reduction and
// every multicast group open on both cores of the selected module, then the loop of its
// two SFP ports.
void TvStartStreaming(int sfpControl) {
  Xcvr_WrDW(0x132C, 0x029A);
  Xcvr_WrDW(0x1328, 0x3E01C000);
  Xcvr_WrDW(0x100C, uint32_t(sfpControl));
  Xcvr_WrDW(0x1338, 0x0E);
  Xcvr_WrDW(0x1378, 0x0E);
  plat::SleepFixed(kTvStreamPauseMs);
  for (int i = 0; i < 32; ++i) {
    Xcvr_WrDW(0x1324, uint32_t(0x80 + i));
    Xcvr_WrDW(0x1330, 0xFFFFFFFFu);
    Xcvr_WrDW(0x1364, uint32_t(0x80 + i));
    Xcvr_WrDW(0x1370, 0xFFFFFFFFu);
  }
  plat::SleepFixed(kTvStreamPauseMs);
  Xcvr_StartSfpStreaming();
}

void TvStreamingG() { TvStartStreaming(kTvSfpControlG); }

void TvStreamingDebug() {
  ClrScr();
  plat::Scr().Print("Debug");
  plat::SleepFixed(kTvDebugPauseMs);
  TvStartStreaming(kTvSfpControlStar);
}

constexpr MenuKey<TulpVe410State> kTulpVe410Keys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(TvSelectModule, st)},
    {{" "}, MENU_CALL(TvReinitKey, st)},
    {{"o", "O"}, MENU_CALL(TvPortsOut)},
    {{"i", "I"}, MENU_CALL(TvPortsIn)},
    {{"1"}, MENU_CALL(TvScanI2c)},
    {{"2"}, MENU_CALL(TvEepromDump)},
    {{"e", "E"}, MENU_CALL(Tulp_Ve410EyeMenu)},
    {{"f", "F"}, MENU_CALL(Tulp_Ve410EyeMenu2)},
    {{"g", "G"}, MENU_CALL(TvStreamingG)},
    {{"*"}, MENU_CALL(TvStreamingDebug)},
    {{"u", "U"}, MENU_CALL(TvI2cDump)},
    {{"s", "S"}, MENU_CALL(tulp_menu::ShowPortStatus)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<TulpVe410State> kTulpVe410Menu{.rows = kTulpVe410Rows,
                                              .keys = kTulpVe410Keys,
                                              .head = TvHead,
                                              .tail = TvTail,
                                              .cursorRow = 22,
                                              .afterKey = TvAfterKey};

}  // namespace

void Tulp_MenuVE410() {
  TulpVe410State st;
  RunMenu(kTulpVe410Menu, st);
}

std::span<const MenuKey<TulpVe410State>> TulpMenuVE410Keys() { return kTulpVe410Keys; }
