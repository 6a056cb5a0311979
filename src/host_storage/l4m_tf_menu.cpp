// "Menu L4M:", the storage transfer menu: the host side of the transfer engine by hand
// (pattern fills of the send buffer, sends per ID, the eight receives armed, checks of
// the receive buffers), with shortcuts to the retimer, SPI flash, UDP and EEPROM screens.
#include <string>

#include "access/tq27m_access.h"
#include "access/udp_menus.h"
#include "access/udp_update.h"
#include "base/barray.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/hbuf_view.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "fpga_module/spi_tools.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_engine.h"
#include "host_storage/l4m_tf_menu.h"
#include "host_storage/q4m_regs.h"
#include "host_storage/settings.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "transceiver/link_menus.h"
#include "transceiver/pma_presets.h"
#include "transceiver/retimer_screens.h"

// Menu state, fresh on each call to L4m_TfMenu: Sx is the selector for register writes, sends and
// receives, stream is passed to every send, loop picks the menu variant, and TfID and FillParam
// drive the next send while BufID and checkParam are remembered between checks.
struct L4mTfMenuState {
  int Sx = 1;
  int stream = 4;
  int loop = 1;
  // Transfer size in 1 KB blocks; the default 0x100 blocks per ID stays well under the
  // 0x4000-block buffer step.
  int n1KB = 0x100;
  int TfID = 3;
  // Running pattern parameter: each sent ID increments it, F and F1 set it, and C overwrites it
  // with the clear word.
  int32_t FillParam = 0;
  int BufID = 0;
  int32_t checkParam = 0;
  bool quit = false;
};

namespace {

// The status panel, the UDP init and the PMA keys always use selector 1, and the storage-side
// screens selector 3, whatever Sx the menu was opened with.
constexpr int kTfStatusSx = 1, kTfStorageSx = 3;
constexpr int kTfPanelRow = 4, kTfPanelCol = 2;
constexpr int kTfKeyRow = 22;
constexpr int kTfLoopMs = 40;
constexpr int kTfPatternMode = 3;
constexpr int kTfBase1KB = 0;
constexpr int kTfIds = 8;
constexpr int kTfCleared = 10;  // buffers the clear key fills
constexpr int32_t kTfClearWord = int32_t(0xAAAAAAAAu);
constexpr int kTfSendGapMs = 20;
constexpr int kTfResetMs = 500;
constexpr int32_t kTfRxReset = 0xF1, kTfRxResetEnd = 0xF0;
constexpr int kTfCore = 0x1300;
constexpr int kTfHostNode = 1, kTfStorageNode = 2;
constexpr int kTfVersionTries = 10;
constexpr int kTfSpiSize = 0x100000, kTfSpiSectors = 16;
constexpr int kTfRetimerHost = 0x30, kTfRetimerStorage = 0x32;
constexpr int kTfPmaLink = 5;
constexpr const char* kTfCheckTitle = "Chk Rcv Buffer";

constexpr MenuRow kTfMenuRows[] = {
    {2, 1, " ----------"},
    {4, 1, " End of TF: ........     <I> Init UDP stack          <P> Param"},
    {0, 1, " Timout_Tf: ........     <T> Tranfer to L4M          <*> Reset Rcv"},
    {0, 1, " Pkt Error: .            <R> Receive from L4M        <F> FillParam"},
    {0, 1, " ID0:....   ID1:....     <K> Check Buffer            <M> TQ27L PMA"},
    {0, 1, " ID2:....   ID3:....     <C> Clear Mem               <A> Adj PMA"},
    {0, 1, " ID4:....   ID5:....     <Z> Clear Status            <N> Serial Nbr"},
    {0, 1, " ID6:....   ID7:....     <L> Loop Mode                             "},
    {0, 1, "                         <D> Dump HBUF              <F1> Reini + TF"},
    {0, 1, " Rx CRC Er: 00000000                                <F2> Chk Rcv 1&3"},
    {0, 1, " Rx Ovfl..:                                         <F3> Reboot L4M"},
    {0, 1, " Rx Pkt Er:                                         <F4> VE410 Q4M"},
    {0, 1, " Rx Pkt OK:                                         <F5> VE410 L4M"},
    {0, 1, " Rx Pause.:                                         <F6> L4M_TestMenu"},
    {0, 1, "                         <sF9> Update Menu          <F9> Clear SPI"},
};

void TfSay(const std::string& line) { plat::Scr().PrintLine(line); }

void TfTitle(L4mTfMenuState& st) {
  plat::Scr().Locate(1, 1);
  plat::Scr().Print(" Menu L4M:    " + std::string(" Lp=") + Hex(uint32_t(st.loop)) + "  n1KB=0x" +
                    Hex(uint32_t(st.n1KB)) + "  Nxt_FillParam=0x" + Hex(uint32_t(st.FillParam), 2) +
                    "  TfID=" + Hex(uint32_t(st.TfID)));
}

void TfRefresh(L4mTfMenuState&) {
  int ok = 0;
  Q4m_TfStatusPanel(kTfStatusSx, kTfPanelRow, kTfPanelCol, -1, ok);
}

void TfKeyRead(L4mTfMenuState&) {
  plat::Scr().SetFg(7);
  plat::Scr().Locate(kTfKeyRow, 1);
}

// Send buffer in 1 KB units: 8 x 0x4000 + 0 = 0x20000, which TfTransfer shows as 0x100000 in
// 128-byte units.
int TfSend1KB() { return kL4mTfSend1KB + kTfBase1KB; }

// Each ID gets the send buffer filled with its own pattern (ID in bits 15-8, the running
// FillParam below), is sent, and moves FillParam on.
void TfSendIds(L4mTfMenuState& st, int first, int last) {
  const int src = TfSend1KB();
  for (int id = first; id <= last; ++id) {
    // The ID goes in bits 15-8 over FillParam: FillParam 5 and ID 3 give 0x305 for every block; a
    // FillParam above 0xFF overlaps the ID bits.
    for (int i = 0; i < st.n1KB; ++i) Q4m_FillHbuf_1KB(src + i, kTfPatternMode, id * 256 | st.FillParam, i);
    Q4m_StartTfTx(st.Sx, st.stream, id, src, st.n1KB);
    ++st.FillParam;
    // The next ID's fill rewrites the same source buffer, so sends are spaced 20 ms apart.
    plat::SleepFixed(kTfSendGapMs);
  }
}

void TfTransfer(L4mTfMenuState& st) {
  const int src = TfSend1KB();
  ClrScr();
  TfSay("<T> Transfer to L4M");
  TfSay("");
  TfSay(" FillParam...: 0x" + Hex(uint32_t(st.FillParam)));
  TfSay(" SrcAdd1KB...: 0x" + Hex(uint32_t(src)));
  TfSay(" SrcAdd128B..: 0x" + Hex(uint32_t(src) * 8));
  TfSay(" Size n1KB...: " + StrT(st.n1KB));
  TfSay(" TfID........: " + StrT(st.TfID));
  TfSay("");
  // The answer is read as hexadecimal, so "A" gives 10; an empty answer keeps the previous TfID.
  const std::string answer = Trim(plat::Input(" New TfID_Tr [0..7, A]"));
  if (!answer.empty()) st.TfID = ValHex(answer);
  // Any ID above 7 sends all eight IDs, continuing from the current FillParam rather than from 0.
  if (st.TfID <= kL4mTfLastId) TfSendIds(st, st.TfID, st.TfID);
  else TfSendIds(st, 0, kTfIds - 1);
}

void TfSendAll(L4mTfMenuState& st) {
  // Starting from 0 gives ID k the parameter k x 0x101 (ID 1: 0x101, ID 3: 0x303), which is what
  // F2 checks.
  st.FillParam = 0;
  TfSendIds(st, 0, kTfIds - 1);
}

void TfReceive(L4mTfMenuState& st) {
  ClrScr();
  TfSay("<R> Receive from L4M");
  TfSay("");
  for (int id = 0; id < kTfIds; ++id) {
    // Receive buffer of ID k at k x 0x4000 blocks, e.g. ID 2 at 0x8000, 128-byte address 0x40000.
    const int dst = kTfBase1KB + kL4mTfStep1KB * id;
    Q4m_StartTfRx(st.Sx, id, dst, st.n1KB);
    TfSay(" ID=" + Hex(uint32_t(id)) + "  DstAdd_1KB=" + Hex(uint32_t(dst), 6) +
          "  DstAdd_128B=" + Hex(uint32_t(dst) * 8, 8));
  }
  // Waits for a key only when MenuKeyPressed gives upper-case "R", so the list of armed receives
  // stays on screen.
  if (MenuKeyPressed() == "R") PressAnyKey();
}

// The failing blocks of one receive buffer: counted, and listed in gL4mTfText while it
// has room.
void TfCheckBuffer(const L4mTfMenuState& st, int bas, int32_t parameter, int& errors, int& listed) {
  for (int i = 0; i < st.n1KB; ++i) {
    std::string text;
    int differ = 0;
    Q4m_ChkHbuf_1KB(bas + i, kTfPatternMode, parameter, i, text, differ);
    if (differ == 0) continue;
    ++errors;
    // Entries are 1-based: listed is incremented before use and stops at the array's upper bound,
    // while errors keeps counting failing blocks, not words.
    if (listed < G.gL4mTfText.Hi()) G.gL4mTfText(++listed) = "Buf=" + TfBlockNo(i) + " " + text;
  }
}

void TfCheckReport(int errors, int listed) {
  if (listed > 0) {
    // The viewer appears only when entries were listed, and the screen is cleared before the error
    // message.
    ViewTxtArray(kTfCheckTitle, G.gL4mTfText, listed);
    ClrScr();
  }
  if (errors > 0) ErrMsg("Check Buffer failed!  Tner=" + StrT(errors));
}

void TfCheck(L4mTfMenuState& st) {
  ClrScr();
  TfSay("<K> Check Data Received from L4M");
  TfSay("");
  TfSay(" Size n1KB...: " + StrT(st.n1KB));
  TfSay(" BufID.......: " + StrT(st.BufID));
  TfSay("");
  const std::string id = Trim(plat::Input(" New BufID [0-7]"));
  // BufID is parsed as decimal and the parameter below as hexadecimal; empty answers keep the
  // previous values.
  if (!id.empty()) st.BufID = int(ValLng(id));
  // BufID 2 gives base 0x8000 in 1 KB units, shown as 0x40000 in 128-byte units.
  const int bas = st.BufID * kL4mTfStep1KB + kTfBase1KB;
  TfSay("");
  TfSay(" BasAdd1KB...: 0x" + Hex(uint32_t(bas), 8));
  TfSay(" BasAdd128B..: 0x" + Hex(uint32_t(bas) * 8, 8));
  TfSay("");
  const std::string parameter = Trim(plat::Input(" FillParam (hexa)"));
  if (!parameter.empty()) st.checkParam = ValHex(parameter);
  int errors = 0, listed = 0;
  TfCheckBuffer(st, bas, st.checkParam, errors, listed);
  TfCheckReport(errors, listed);
}

// Receive buffers 1 and 3 against the parameters that the send of all IDs gives them.
void TfCheckOneAndThree(L4mTfMenuState& st) {
  ClrScr();
  int errors = 0, listed = 0;
  // Parameters 0x101 and 0x303 match only a preceding F1 send, which starts FillParam at 0; both
  // buffers share one error count and one list.
  for (int id : {1, 3}) TfCheckBuffer(st, id * kL4mTfStep1KB + kTfBase1KB, id * 0x101, errors, listed);
  TfCheckReport(errors, listed);
}

void TfClear(L4mTfMenuState& st) {
  ClrScr();
  TfSay("Clear DDR");
  // Leaves FillParam at the clear word, so later sends start from it until F or F1 sets it again.
  st.FillParam = kTfClearWord;
  // Ten buffers k = 0 to 9 at 0x4000-block steps: the eight receive buffers, the send buffer at 8
  // and the one after it, each over n1KB blocks in mode 0.
  for (int k = 0; k < kTfCleared; ++k)
    for (int i = 0; i < st.n1KB; ++i) Q4m_FillHbuf_1KB(kTfBase1KB + kL4mTfStep1KB * k + i, 0, st.FillParam, 0);
}

void TfDump() {
  // Start address in 128-byte units: F1 goes back to the receive buffers at 0, F2 to the send
  // buffer at 0x20000 x 8 = 0x100000; other keys but Esc show the dump again.
  int32_t start = kTfBase1KB * 8;
  for (;;) {
    plat::KeyCode key;
    DumpHbuf("<F1>Dst  <F2>Src (step between Buf bu128=0x20000)", start, key);
    if (key == KeyEsc) return;
    if (key == KeyF1) start = kTfBase1KB * 8;
    else if (key == KeyF2) start = TfSend1KB() * 8;
  }
}

void TfVersion() {
  ClrScr();
  std::string text;
  int ok = 0;
  UWaitVersion(text, kTfVersionTries, ok);
  TfSay(text);
  PauseIfKey();
}

void TfRebootStorage() {
  int mode = 2;
  TQ27L_RunMode(mode);
}

void TfStorageTests() {
  int Sx = kTfStorageSx;  // the storage test menu sets it: the menu's own selector stays
  L4M_TestMenu(Sx);
}

void TfSpiTests() {
  int Sx = kTfStorageSx;
  TQ27m_SpiTestMenu(Sx);
}

void TfIniPma() {
  TQ27m_IniPMA(kTfStatusSx, 1, 3, kTfPmaLink);
  TQ27m_IniPMA(kTfStatusSx, 2, 3, kTfPmaLink);
}

void TfResetReceive(L4mTfMenuState& st) {
  ClrScr();
  TfSay("Reset Received Logic");
  // Writes 0xF1 then 0xF0 to the receive mode register of the menu's selector, then waits 500 ms
  // before the menu redraws.
  Tq27m_Wr32(st.Sx, kTfRxMode, kTfRxReset);
  Tq27m_Wr32(st.Sx, kTfRxMode, kTfRxResetEnd);
  plat::SleepFixed(kTfResetMs);
}

void TfInitUdp() {
  ClrScr();
  TfSay(" <I> init UDP stack");
  // IP core 0x1300 on selector 1 set up as node 1, then stream 4 opened towards node 2.
  TQ27m_IpCoreIni(kTfStatusSx, kTfCore, kTfHostNode);
  Udp_StaStream(kTfStatusSx, kTfCore, 4, kTfStorageNode, 0, 0);
}

// Parsed as decimal, unlike the hexadecimal answers of T and K.
void TfSize(L4mTfMenuState& st) { st.n1KB = int(ValLng(plat::Input("n1KB"))); }
void TfFillParam(L4mTfMenuState& st) { st.FillParam = int32_t(ValLng(plat::Input("FillParam"))); }
void TfToggleLoop(L4mTfMenuState& st) {
  // L4m_TfMenu reads loop to pick the menu table each time the menu is left.
  st.loop = st.loop == 0 ? 1 : 0;
  LeaveMenu();  // the other kind of wait from the next drawing on
}

// One key table for both menu variants; space and Z write to st.Sx, while the storage screens, SPI
// keys and F5 always pass selector 3 and the retimer keys the addresses 0x30 and 0x32.
constexpr MenuKey<L4mTfMenuState> kTfMenuKeys[] = {
    {{"v", "V"}, MENU_CALL(TfVersion)},
    {{KeyF3}, MENU_CALL(TfRebootStorage)},
    {{KeyF4}, MENU_CALL(VE410_DisStatus, kTfStatusSx, 0, kTfRetimerHost, 1, 2)},
    {{KeyF5}, MENU_CALL(VE410_DisStatus, kTfStorageSx, 0, kTfRetimerStorage, 1, 2)},
    {{KeyF6}, MENU_CALL(TfStorageTests)},
    {{KeyShiftF5}, MENU_CALL(UBasicAccessMenu)},
    {{KeyF7}, MENU_CALL(SpiFlashDump, kTfStorageSx, kTfSpiSize)},
    {{KeyF8}, MENU_CALL(TfSpiTests)},
    {{KeyF9}, MENU_CALL(SpiEraseSectors, kTfStorageSx, kTfSpiSectors, 0)},
    {{KeyShiftF9}, MENU_CALL(UUpdateUtilsMenu)},
    {{" "}, MENU_CALL(Tq27m_Wr32, st.Sx, kTfLinkCtl, kTfLinkClear)},
    {{"l", "L"}, MENU_CALL(TfToggleLoop, st)},
    {{"n", "N"}, MENU_CALL(Tq27l_EepromMenu, kTfStorageSx)},
    {{"z", "Z"}, MENU_CALL(Tq27m_Wr32, st.Sx, kTfStatus, kTfStatusClear)},
    {{"m", "M"}, MENU_CALL(TfIniPma)},
    {{"a", "A"}, MENU_CALL(TQ27m_PmaAdjMenu, kTfStatusSx, 5, 1, 0)},
    {{"*"}, MENU_CALL(TfResetReceive, st)},
    {{"p", "P"}, MENU_CALL(TfSize, st)},
    {{"f", "F"}, MENU_CALL(TfFillParam, st)},
    {{"d", "D"}, MENU_CALL(TfDump)},
    {{"c", "C"}, MENU_CALL(TfClear, st)},
    {{"i", "I"}, MENU_CALL(TfInitUdp)},
    {{"t", "T"}, MENU_CALL(TfTransfer, st)},
    {{KeyF1}, MENU_CALL(TfSendAll, st)},
    {{"r", "R"}, MENU_CALL(TfReceive, st)},
    {{"k", "K"}, MENU_CALL(TfCheck, st)},
    {{KeyF2}, MENU_CALL(TfCheckOneAndThree, st)},
    {{"q", "Q"}, "quit", [](L4mTfMenuState& st) { st.quit = true; }, MenuNext::kLeave},
};

// [display-loop flag]: 1 refreshes the status every 40 ms while it waits.
constexpr Menu<L4mTfMenuState> kTfMenus[2] = {
    {.rows = kTfMenuRows, .keys = kTfMenuKeys, .head = TfTitle, .afterKey = TfKeyRead, .refresh = TfRefresh},
    {.rows = kTfMenuRows,
     .keys = kTfMenuKeys,
     .head = TfTitle,
     .afterKey = TfKeyRead,
     .refresh = TfRefresh,
     .refreshMs = kTfLoopMs},
};

}  // namespace

// Reruns the menu after every leave, taking the 40 ms refresh variant while loop is non-zero; only
// the Q key sets quit and ends the loop.
void L4m_TfMenu(int Sx) {
  L4mTfMenuState st;
  st.Sx = Sx;
  while (!st.quit) RunMenu(kTfMenus[st.loop != 0 ? 1 : 0], st);
}

std::span<const MenuKey<L4mTfMenuState>> L4mTfMenuKeys() { return kTfMenuKeys; }
