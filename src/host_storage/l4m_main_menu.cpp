// The storage board's main test menu: the transfer engine's three status panels and the
// storage board's identity, refreshed live, the transfer profile that every transfer run
// takes, and one key per storage test or menu.
#include <cstdint>
#include <span>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_i2c_spi.h"
#include "access/tq27m_select.h"
#include "access/udp_access.h"
#include "access/udp_update.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/mod_memory.h"
#include "fpga_module/temp_sensor.h"
#include "host_storage/dimm_test_menu.h"
#include "host_storage/host_board_screens.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_board.h"
#include "host_storage/l4m_disks.h"
#include "host_storage/l4m_engine.h"
#include "host_storage/l4m_main_menu.h"
#include "host_storage/l4m_tf_menu.h"
#include "host_storage/l4m_tf_runs.h"
#include "host_storage/q4m_regs.h"
#include "host_storage/settings.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "platform/keys.h"
#include "transceiver/retimer_screens.h"

// Shared by every pass of the main menu; the outer loop in L4m_MainTestMenu runs again until quit
// is set.
struct L4mMainState {
  int hostSx = 1;
  int storageSx = 3;
  TfParams tf;
  int preset = 1;
  // Set to 1, so the first pass loads preset 1 into tf.
  int applyPreset = 1;
  // Chooses between the two menu descriptions: 1 refreshes while waiting for a key.
  int displayLoop = 1;
  // MainHead redoes the storage set-up and the board probe while this is non-zero.
  int reinit = 1;
  // End flags the host panel must match; -1 turns the check off.
  int expected = -1;
  int ok = 0;
  int diskCode = 0;
  // 1 after the jumper-expander probe answered with status 0, else 0.
  int moduleType = 0;
  bool quit = false;
};

namespace {

constexpr int kMainVersionTries = 10;
constexpr int kMainLoopMs = 40;
// End flags expected after a return transfer, compared with EndFlags of the host status.
constexpr int kMainEndFlags = 10;
constexpr int kMainPanelRow = 3;
constexpr int kMainHostCol = 2, kMainRxCol = 43, kMainTxCol = 71;
constexpr int kMainIdCol = 71;
constexpr int kMainKeyRow = 23, kMainMsgRow = 24;
constexpr int kMainMsgBg = 2, kMainMsgFg = 15;
// Storage module registers of the identity and of the re-initialise step.
constexpr int32_t kMainCtl1018 = 0x1018, kMainCtl2000 = 0x2000, kMainCtl2000On = 7;
// Shown green only when their eight hex digits equal the two strings below.
constexpr int32_t kMainFpgaVer = 0x1058, kMainDdrVer = 0x2FF8;
constexpr const char* kMainFpgaGood = "9A110005";
constexpr const char* kMainDdrGood = "9A410008";
// The temperature is green only strictly between these bounds, so 25 and 70 themselves show red.
constexpr int kMainTempLow = 25, kMainTempHigh = 70;
// The jumper expander of the storage module board (7-bit 0x26) on bus 0.
constexpr int kMainJumpers = 0x4C;
// The storage module gets 0 here and the host the kMainIrqHost mask.
constexpr int32_t kMainIrq = 0x1144;
constexpr int32_t kMainIrqHost = int32_t(0xFFE00007u);
constexpr int kMainCore = 0x1300;
// Station numbers given to the two IP cores; each stream is set towards the other station.
constexpr int kMainHostStation = 1, kMainStorageStation = 2;
// Retimer addresses shown by F6 (host) and F7 (storage).
constexpr int kMainRetimerHost = 0x30, kMainRetimerStorage = 0x32;
constexpr int kMainResetShowMs = 8000;
constexpr int kMainSpiOkMs = 1000, kMainAllOkMs = 1000, kMainOkMs = 500, kMainPauseMs = 500;
// Written to the host receive mode in this order.
constexpr int32_t kMainRxReset = 0xF1, kMainRxResetEnd = 0xF0;
constexpr int kMainSlots = 16, kMainPhys = 8;
// Controller 1's PHY numbers start here, so controller c, PHY i is c x 0x1000000 + i.
constexpr int32_t kMainPhyController1 = 0x1000000;
constexpr const char* kMainStorageLegend = "Add128B  TfBuf[0-7]=CLf/CRg  DskBuf[0-N+1]=Lf/Rg  RbldBuf=End";
constexpr const char* kMainHostLegend = "DDR Q4M: <F1>Rcv0 <F2>Rcv1 <F3>Rcv2 <F4>Rcv3 <F9>Tr (BufStp bu128=0x20000)";

// The dotted fields are where MainRefresh, the panels and the identity print their values.
constexpr MenuRow kMainRows[] = {
    {1, 1, " Q4M Status             L4M Rx Status                 L4M Tx Status  ", "", 15, 0},
    {3, 1, " End of TF: ........    Mode register...: ........    Ctl Reg Ch0...:", "", 15, 0},
    {0, 1, " Timout_Tf: ........    Current Status..: ........    Ctl Reg Ch1...:", "", 15, 0},
    {0, 1, " Pkt Error: .           Status Flag.....: ........    ID register...:", "", 15, 0},
    {0, 1, " ID0:....   ID1:....    Interrupt Flag..: ........                   ", "", 15, 0},
    {0, 1, " ID2:....   ID3:....    ID register.....: ........    L4M Type......:", "", 15, 0},
    {0, 1, " ID4:....   ID5:....    Debug register..: ........    L4M FPGA Ver..:", "", 15, 0},
    {0, 1, " ID6:....   ID7:....    Top IrqCtl Sta..: ........    L4M Ext DDR...:", "", 15, 0},
    {0, 1, "                                                      L4M Fpga Temp.:", "", 15, 0},
    {0, 1, " Rx CRC Er: ........    Rx CRC Error....: ........                   ", "", 15, 0},
    {0, 1, " Rx Ovfl..: ........    Rx overflow.....: ........    <P> n1KB......:",
     "                                                      <P>", 15, 0},
    {0, 1, " Rx Pkt Er: ........    Rx pkt error....: ........    <F> FillParam.:",
     "                                                      <F>", 15, 0},
    {0, 1, " Rx Pkt OK: ........    Rx pkt OK.......: ........    <O> Display Lp:",
     "                                                      <O>", 15, 0},
    {0, 1, " Rx Pause.: ........    Rx Pause Frame..: ........    <#> Config....:",
     "                                                      <#>", 15, 0},
    {17, 1, " <I> Init All   <N> Burn SN   <F1> Q4M->L4M Tf    <F6> VE410 Q4M   <D> DDR Q4M",
     " <I>            <N>           <F1>                <F6>             <D>", 15, 0},
    {0, 1, " <S> SPI-1495   <R> res/PIC   <F2> Chk Q4M->L4M   <F7> VE410 L4M   <U> DDR L4M",
     " <S>            <R>           <F2>                <F7>             <U>", 15, 0},
    {0, 1, " <E> Chk PCIE   <Z> Clr Err   <F3> L4M->Q4M Tf    <F8> L4M Menu   <MT> DDR Chk",
     " <E>            <Z>           <F3>                <F8>            <MT>", 15, 0},
    {0, 1, " <A> Chk AllTf  <L> Lst Dsk   <F4> Chk L4M Rbld   <F9> Q4M Menu    <X> ZLP    ",
     " <A>            <L>           <F4>                <F9>             <X>", 15, 0},
    {0, 1, " <C> Cache Sta                <F5> Chk L4M->Q4M   <H>  HDD Menu    <V> Version",
     " <C>                          <F5>                <H>              <V>", 15, 0},
};

void MainSay(const std::string& line) { plat::Scr().PrintLine(line); }

// Shows text on the message row with its own colours for ms milliseconds.
void MainGreen(const std::string& text, int ms) {
  plat::KeyCode key;
  MsgLineWait(kMainMsgRow, kMainMsgBg, kMainMsgFg, text, key, ms);
}

// The peer's octets from bits 31-24 down, as the parameter menu names it.
std::string MainTargetText() {
  // Printed from bits 31-24 down to bits 7-0.
  const uint32_t ip = uint32_t(G.gUdp_TargetIp);
  return "(" + std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 0xFF) + "." +
         std::to_string((ip >> 8) & 0xFF) + "." + std::to_string(ip & 0xFF) + ")";
}

// The top of a pass: the preset when asked for, then the storage module's set-up and the
// probe that tells a module board from the prototype control board.
void MainHead(L4mMainState& st) {
  // The preset is applied once per request, at the next pass's head, and overwrites any size or
  // fill value typed before.
  if (st.applyPreset != 0) {
    SetTfPreset(st.preset, st.tf);
    st.applyPreset = 0;
  }
  if (st.reinit != 0) {
    // The storage module's two control registers: 0x1018 to 0, then 0x2000 to 0 and to 7.
    Tq27m_Wr32(st.storageSx, kMainCtl1018, 0);
    Tq27m_Wr32(st.storageSx, kMainCtl2000, 0);
    Tq27m_Wr32(st.storageSx, kMainCtl2000, kMainCtl2000On);
    int status = -1;
    // An I2C access with no data; only its status is used, to choose the module type.
    TQ27m_I2C(st.storageSx, 0, kMainJumpers, 0, 0, status, std::span<int32_t>{});
    st.moduleType = status == 0 ? 1 : 0;
    st.reinit = 0;
  }
}

void MainTail(L4mMainState&) { PrintAt(1, 32, 15, 0, MainTargetText()); }

void MainIdentity(L4mMainState& st) {
  // Module type 1 is named TQ27L in green, any other L4M_Ctl in red.
  if (st.moduleType == 1) PrintAt(7, kMainIdCol, 10, "TQ27L");
  else PrintAt(7, kMainIdCol, 12, "L4M_Ctl");
  uint32_t v = 0;
  Tq27m_Rd32(st.storageSx, kMainFpgaVer, v);
  std::string text = Hex(v, 8);
  PrintAt(8, kMainIdCol, text == kMainFpgaGood ? 10 : 12, text);
  Tq27m_Rd32(st.storageSx, kMainDdrVer, v);
  text = Hex(v, 8);
  PrintAt(9, kMainIdCol, text == kMainDdrGood ? 10 : 12, text);
  int t = 0;
  TQ27m_RdTemp(st.storageSx, t);
  // A temperature read that stays 0 fails the range and shows red.
  PrintAt(10, kMainIdCol, t > kMainTempLow && t < kMainTempHigh ? 10 : 12, StrZ(t, 3));
}

void MainRefresh(L4mMainState& st) {
  // Seconds since G.gL4mStartTime, shown as three digits.
  const double seconds = plat::Timer() - G.gL4mStartTime;
  PrintAt(1, 13, 15, 0, StrZ(int32_t(seconds), 3));
  // st.ok is rewritten on each refresh by the host panel's checks.
  Q4m_TfStatusPanel(st.hostSx, kMainPanelRow, kMainHostCol, st.expected, st.ok);
  L4m_RxStatusPanel(st.storageSx, kMainPanelRow, kMainRxCol);
  L4m_TxStatusPanel(st.storageSx, kMainPanelRow, kMainTxCol);
  MainIdentity(st);
  PrintAt(12, kMainIdCol, 14, 0, "0x" + Hex(uint32_t(st.tf.n1KB), 4));
  PrintAt(13, kMainIdCol, 14, 0, "0x" + Hex(uint32_t(st.tf.FillParam), 4));
  PrintAt(14, kMainIdCol, 14, 0, Hex(uint32_t(st.displayLoop)));
  PrintAt(15, kMainIdCol, 14, 0, Hex(uint32_t(st.preset)));
  plat::Scr().SetFg(7);
}

void MainAfterKey(L4mMainState& st) {
  plat::Scr().SetFg(7);
  // Sets expected back to -1, which turns off the end-flag check, and puts the cursor on the key
  // row.
  st.expected = -1;
  plat::Scr().Locate(kMainKeyRow, 1);
}

void MainClearCounters(L4mMainState& st) {
  // The space key clears the link counters on both modules, the host status and the storage
  // receive flags.
  Tq27m_Wr32(st.hostSx, kTfLinkCtl, kTfLinkClear);
  Tq27m_Wr32(st.storageSx, kTfLinkCtl, kTfLinkClear);
  Tq27m_Wr32(st.hostSx, kTfStatus, kTfStatusClear);
  Tq27m_Wr32(st.storageSx, kTfRxFlags, kTfRxFlagsClear);
}

void MainToggleLoop(L4mMainState& st) {
  // LeaveMenu ends the running RunMenu, and the outer loop then picks the other entry of
  // kMainMenus.
  st.displayLoop = st.displayLoop == 0 ? 1 : 0;
  LeaveMenu();  // the other kind of wait from the next drawing on
}

void MainSize(L4mMainState& st) { st.tf.n1KB = int(ValLng(plat::Input(" n1KB"))); }
void MainFillParam(L4mMainState& st) { st.tf.FillParam = int(ValLng(plat::Input(" FillParam0"))); }
void MainPreset(L4mMainState& st) {
  // Values outside 1 to 4 leave the profile as it was when the head applies them.
  st.preset = int(ValLng(plat::Input(" Config Mode (1-4)")));
  st.applyPreset = 1;
}

void MainVersion() {
  ClrScr();
  std::string text;
  int ok = 0;
  UWaitVersion(text, kMainVersionTries, ok);
  MainSay(text);
  PauseIfKey();
}

void MainInitAll(L4mMainState& st) {
  // The PMA and UDP set-up can change diskCode; the I2C scan follows only on a module board.
  L4m_IniUdpPma(st.hostSx, st.storageSx, st.diskCode);
  if (st.moduleType == 1) {
    int fail = 0;
    L4m_ScanI2C(st.storageSx, st.diskCode, fail);
  }
  PauseIfKey();
}

void MainSpi(L4mMainState& st) {
  int rebooted = 0;
  // TQ27L_IniSPI sets st.ok; after a reboot the next pass redoes the module set-up and the UDP
  // set-up runs again.
  TQ27L_IniSPI(st.storageSx, st.ok, rebooted);
  ClrScr();
  if (st.ok == 1) MainGreen("TQ27l_IniSPI - All OK", kMainSpiOkMs);
  if (rebooted == 1) {
    st.reinit = 1;
    L4m_IniUdpPma(st.hostSx, st.storageSx, st.diskCode);
  }
}

void MainPcie(L4mMainState& st) {
  L4m_ChkPcieStatus(1, st.ok);
  PauseIfKey();
}

// After a reset or a PIC menu visit: the board's Linux must come back, or the menu ends.
void MainVersionWait(L4mMainState& st) {
  plat::Scr().SetFg(7);
  std::string text;
  UWaitVersion(text, kMainVersionTries, st.ok);
  plat::Scr().SetFg(7);
  // Without a version reply, quit and LeaveMenu together end the outer loop as well as this pass.
  if (st.ok == 0) {
    st.quit = true;
    LeaveMenu();
    return;
  }
  // With a reply, the next pass redoes the storage set-up and the probe.
  st.reinit = 1;
}

void MainReset(L4mMainState& st) {
  // Run mode 2, then the reset message stays up for 8 seconds before the version wait.
  int mode = 2;
  TQ27L_RunMode(mode);
  MainGreen("L4m Reset", kMainResetShowMs);
  MainVersionWait(st);
}

void MainPic(L4mMainState& st) {
  ShowL4mPicMenu();
  MainVersionWait(st);
}

void MainRxReset(L4mMainState& st) {
  ClrScr();
  MainSay("Reset Receive Logic");
  // Clears the host status and storage receive flags before the 0xF1, 0xF0 reset pair.
  Tq27m_Wr32(st.hostSx, kTfStatus, kTfStatusClear);
  Tq27m_Wr32(st.storageSx, kTfRxFlags, kTfRxFlagsClear);
  Tq27m_Wr32(st.hostSx, kTfRxMode, kMainRxReset);
  Tq27m_Wr32(st.hostSx, kTfRxMode, kMainRxResetEnd);
  plat::SleepFixed(kMainPauseMs);
}

// Ends a list's passes: the key that stops it is taken.
bool MainListKey() { return !plat::Inkey().empty(); }

void MainDiskList(L4mMainState& st) {
  // Nothing is listed unless L4M_DwlCode sets ok to 1.
  L4M_DwlCode(st.storageSx, st.ok);
  if (st.ok != 1) return;
  ClrScr();
  MainSay("Detect HDD:");
  MainSay("------------");
  do {
    // Slots 0 to 15 are redrawn on rows 4 to 19 each pass, every 500 ms, until a key ends the
    // list.
    for (int slot = 0; slot < kMainSlots; ++slot) {
      int present = 0;
      std::string phy, rate, address;
      L4m_DskLinkStatus(slot, present, phy, rate, address);
      plat::Scr().Locate(slot + 4, 2);
      plat::Scr().Print(StrZ(slot, 2) + " - " + Hex(uint32_t(present)) + "  " + phy + " " + rate + " " + address);
    }
    plat::SleepKey(kMainPauseMs);
  } while (!MainListKey());
}

}  // namespace

// Codes 8 to 11 have a rate text; any other code gets question marks.
std::string L4mLinkRateText(int code) {
  switch (code) {
    case 8: return "1.5 Gbps";
    case 9: return "3.0 Gbps";
    case 10: return "6.0 Gbps";
    case 11: return " 12 Gbps";
    default: return "??? Gbps";
  }
}

namespace {

void MainPhyList(L4mMainState& st) {
  L4M_DwlCode(st.storageSx, st.ok);
  if (st.ok != 1) return;
  do {
    ClrScr();
    for (int controller = 0; controller < 2; ++controller) {
      for (int i = 0; i < kMainPhys; ++i) {
        UdpSasPhyRec rec;
        // A PHY whose read returns a negative value is skipped; the screen is cleared on each
        // pass.
        if (UGetSasPhy(controller * kMainPhyController1 + i, rec) < 0) continue;
        // The 64-bit SAS address prints as two eight-digit halves, high half first.
        MainSay("SAS " + std::to_string(controller) + " -" + std::to_string(i) + ": " +
                Hex(uint32_t(rec.sasAddress >> 32), 8) + Hex(uint32_t(rec.sasAddress), 8) + ", Phy Mask : 0x" +
                Hex(rec.phyMask, 2) + ", Link Rate : " + L4mLinkRateText(rec.linkRate));
      }
    }
    plat::SleepKey(kMainPauseMs);
  } while (!MainListKey());
}

void MainSend(L4mMainState& st) { Q4mL4m_TfSend(st.tf); }
void MainRoundTrip(L4mMainState& st) { L4m_TfLoopRoundTrip(st.tf); }

void MainCheckSend(L4mMainState& st) {
  L4m_ChkTfRun(st.tf);
  // tf.errors comes from the check run; only zero shows the green message, otherwise no message
  // here.
  if (st.tf.errors == 0) MainGreen("Q4M to L4M transfer Ok", kMainOkMs);
}

void MainReturn(L4mMainState& st) {
  L4mQ4m_TfReturn(st.tf);
  // The host panel then checks for end flags 10.
  st.expected = kMainEndFlags;
  plat::SleepFixed(kMainPauseMs);
}

void MainReturnLoop(L4mMainState& st) {
  L4mQ4m_TfLoop(st.tf);
  plat::SleepFixed(kMainPauseMs);
}

void MainCheckRebuild(L4mMainState& st) {
  L4m_ChkRebuildRun(st.tf);
  if (st.tf.errors == 0) MainGreen("Verify Rebuild data OK", kMainOkMs);
}

void MainCheckRx(L4mMainState& st) {
  Q4m_ChkRxBuf(st.tf);
  if (st.tf.errors == 0) MainGreen("Check Q4M Rcv Buffer OK", kMainOkMs);
}

void MainAllTransfers(L4mMainState& st) {
  // Each run overwrites tf.errors, so the three checks are summed after each one.
  int total = 0;
  Q4mL4m_TfSend(st.tf);
  L4m_ChkTfRun(st.tf);
  total += st.tf.errors;
  L4mQ4m_TfReturn(st.tf);
  L4m_ChkRebuildRun(st.tf);
  total += st.tf.errors;
  Q4m_ChkRxBuf(st.tf);
  total += st.tf.errors;
  // The host panel is checked for end flags 10; a bad status adds one failure.
  Q4m_TfStatusPanel(st.hostSx, kMainPanelRow, kMainHostCol, kMainEndFlags, st.ok);
  if (st.ok == 0) {
    ErrMsg("L4m to Q4m Transfer Failed - Bad Status Flag Value!");
    ++total;
  }
  if (total == 0) MainGreen("Q4M-L4M-Q4M All Ok", kMainAllOkMs);
  else ErrMsg("Q4M-L4M-Q4M Full test failure!");
  st.expected = kMainEndFlags;
}

void MainStorageView(L4mMainState& st) {
  int position = 0;
  for (;;) {
    plat::KeyCode key;
    // Loops until Esc; position is kept across views.
    TQ27m_DdrView(st.storageSx, kMainStorageLegend, position, key);
    if (key == KeyEsc) return;
  }
}

void MainHostView(L4mMainState& st) {
  const TfParams& p = st.tf;
  // Positions are 1 KB addresses x 8; preset 1 starts at 0x20000 x 8 = 0x100000.
  int position = p.HostTx1KB * 8;
  for (;;) {
    plat::KeyCode key;
    TQ27m_DdrView(st.hostSx, kMainHostLegend, position, key);
    if (key == KeyEsc || key == "q" || key == "Q") return;
    // F1 to F4 jump to receive areas 0 to 3, each HostStep1KB apart, and F9 back to the send
    // buffer.
    if (key == KeyF1) position = p.HostBase1KB * 8;
    else if (key == KeyF2) position = (p.HostBase1KB + p.HostStep1KB) * 8;
    else if (key == KeyF3) position = (p.HostBase1KB + 2 * p.HostStep1KB) * 8;
    else if (key == KeyF4) position = (p.HostBase1KB + 3 * p.HostStep1KB) * 8;
    else if (key == KeyF9) position = p.HostTx1KB * 8;
  }
}

void MainDdrTest() {
  ClrScr();
  MainSay("Check L4M DDR:");
  MainSay("");
  L4m_DdrTest();
}

void MainStorageTests(L4mMainState& st) {
  int Sx = st.storageSx;  // the storage test menu sets its caller's selector
  L4M_TestMenu(Sx);
}

void MainDimm(L4mMainState& st) {
  int Sx = st.storageSx;
  L4m_DimmTestMenu(Sx);
}

// Upper and lower case share a key except r and R, and l and L, which run different actions.
constexpr MenuKey<L4mMainState> kMainKeys[] = {
    {{" "}, MENU_CALL(MainClearCounters, st)},
    {{"o", "O"}, MENU_CALL(MainToggleLoop, st)},
    {{"p", "P"}, MENU_CALL(MainSize, st)},
    {{"f", "F"}, MENU_CALL(MainFillParam, st)},
    {{"#"}, MENU_CALL(MainPreset, st)},
    {{"v", "V"}, MENU_CALL(MainVersion)},
    {{"i", "I"}, MENU_CALL(MainInitAll, st)},
    {{"s", "S"}, MENU_CALL(MainSpi, st)},
    {{"e", "E"}, MENU_CALL(MainPcie, st)},
    {{"a", "A"}, MENU_CALL(MainAllTransfers, st)},
    {{"c", "C"}, MENU_CALL(L4m_PcieCacheMenu, st.storageSx)},
    {{"n", "N"}, MENU_CALL(Tq27l_EepromMenu, st.storageSx)},
    {{"r"}, MENU_CALL(MainReset, st)},
    {{"R"}, MENU_CALL(MainPic, st)},
    {{"z", "Z"}, MENU_CALL(MainRxReset, st)},
    {{"l"}, MENU_CALL(MainDiskList, st)},
    {{"L"}, MENU_CALL(MainPhyList, st)},
    {{KeyF1}, MENU_CALL(MainSend, st)},
    {{KeyShiftF1}, MENU_CALL(MainRoundTrip, st)},
    {{KeyF2}, MENU_CALL(MainCheckSend, st)},
    {{KeyF3}, MENU_CALL(MainReturn, st)},
    {{KeyShiftF3}, MENU_CALL(MainReturnLoop, st)},
    {{KeyF4}, MENU_CALL(MainCheckRebuild, st)},
    {{KeyF5}, MENU_CALL(MainCheckRx, st)},
    {{KeyF6}, MENU_CALL(VE410_DisStatus, st.hostSx, 0, kMainRetimerHost, 1, 2)},
    {{KeyF7}, MENU_CALL(VE410_DisStatus, st.storageSx, 0, kMainRetimerStorage, 1, 2)},
    {{KeyF8}, MENU_CALL(MainStorageTests, st)},
    {{KeyF9}, MENU_CALL(L4m_TfMenu, st.hostSx)},
    {{"h", "H"}, MENU_CALL(L4m_HddMenu, st.storageSx, st.diskCode)},
    {{"u", "U"}, MENU_CALL(MainStorageView, st)},
    {{"d", "D"}, MENU_CALL(MainHostView, st)},
    {{"m", "M"}, MENU_CALL(MainDdrTest)},
    {{"t", "T"}, MENU_CALL(MainDimm, st)},
    {{"x", "X"}, MENU_CALL(L4m_ZlpMenu)},
    {{"q", "Q"}, "quit", [](L4mMainState& st) { st.quit = true; }, MenuNext::kLeave},
};

// [display-loop flag]: 1 refreshes the status every 40 ms while it waits.
constexpr Menu<L4mMainState> kMainMenus[2] = {
    {.rows = kMainRows,
     .keys = kMainKeys,
     .head = MainHead,
     .tail = MainTail,
     .afterKey = MainAfterKey,
     .refresh = MainRefresh},
    {.rows = kMainRows,
     .keys = kMainKeys,
     .head = MainHead,
     .tail = MainTail,
     .afterKey = MainAfterKey,
     .refresh = MainRefresh,
     .refreshMs = kMainLoopMs},
};

}  // namespace

void L4m_IniUdpPma(int hostSx, int storageSx, int& diskCode) {
  ClrScr();
  MainSay("Disable Q4M Irq, Init PMA & UDP stack...");
  MainSay("");
  // Drawn now: the retimer set-up and the stream cores' over UDP take a while, and the
  // version wait at the end clears the screen.
  plat::Present();
  std::string text;
  IniVE410(storageSx, text, diskCode);
  MainSay(text);
  MainSay("");
  plat::Present();
  // Host interrupts are masked with kMainIrqHost and the storage ones set to 0 before the cores
  // start.
  Tq27m_Wr32(storageSx, kMainIrq, 0);
  Tq27m_Wr32(hostSx, kMainIrq, kMainIrqHost);
  TQ27m_IpCoreIni(hostSx, kMainCore, kMainHostStation);
  TQ27m_IpCoreIni(storageSx, kMainCore, kMainStorageStation);
  // Each stream targets the other module's station: host to 2, storage to 1.
  Udp_StaStream(hostSx, kMainCore, 0, kMainStorageStation, 0, 0);
  Udp_StaStream(storageSx, kMainCore, 0, kMainHostStation, 0, 0);
  std::string version;
  int ok = 0;
  UWaitVersion(version, kMainVersionTries, ok);
  MainSay(version);
}

void L4m_MainTestMenu() {
  L4mMainState st;
  // The storage board is selected first; without a version reply the menu never opens.
  TQ27m_SelIP_Brd(st.storageSx);
  std::string version;
  UWaitVersion(version, kMainVersionTries, st.ok);
  if (st.ok == 0) return;
  while (!st.quit) RunMenu(kMainMenus[st.displayLoop != 0 ? 1 : 0], st);
}

std::span<const MenuKey<L4mMainState>> L4mMainMenuKeys() { return kMainKeys; }
