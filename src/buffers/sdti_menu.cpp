// "Test SDTI": the bench of the host board's SDTI network controller. Its screen, its keys
// (every key works whether or not the extended list is shown; F4 is not listed), the
// tables, commands, picture-memory fill, line rate and register keys.
#include <cstdint>
#include <cstring>
#include <string>

#include "access/host_qmm.h"
#include "access/tq27m_access.h"
#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/buffer_tests.h"
#include "buffers/sdti.h"
#include "buffers/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "sdi_io/zulp_menus.h"

namespace {

// The live screens (M, N, *) pause between their passes; a key ends the pause.
constexpr int kSdtiLiveMs = 100;
// 64 presence entries and 128 pak statuses are shown 16 to a row. The presence grid therefore
// fills rows 1 to 4, and each status table takes 8 rows, which is why TSTB starts at row 9.
constexpr int kSdtiMachines = 64, kSdtiTableRows = 16;
constexpr int kSdtiTablePaks = 128;
constexpr int kSdtiEntries = 8;
constexpr int kSdtiClearAll = 0xFF;
// Key J: lane 3 of the host board's FPGA module, by the host mailbox (selector 1).
constexpr int kSdtiRateSx = 1, kSdtiRateLane = 3;
constexpr int32_t kSdtiGxCfg = 0x1000, kSdtiRxRateReg = 0x4E8, kSdtiTxRateReg = 0x464;
constexpr int kSdtiRecalTx = 2, kSdtiRecalRx = 1;
// Key J reports 5940 Mbps for receive value 0x1B with transmit 0, 2970 Mbps for 0x23 with 4, and
// anything else as unknown.
constexpr int kSdtiRate5940 = 0x1B, kSdtiRate2970 = 0x23, kSdtiTx2970 = 4;

// Printed from row 2 under the title line, so entry k lands on row k + 2: the beep flag goes on
// row 5 and the extended-list flag on row 9.
constexpr const char* kSdtiHead[] = {
    "---------",
    "",
    "  I Init SDTI                             F2-F3 Macro AutoTest",
    "  A Test SDTI Interface                   B Auto test beep enable",
    "  M Read Machine Presence Table           Z Change machine nr",
    "  T Transmit one command                  G Rd a received command",
    "  U Transmit one broadcast command        * Link error",
    "  * Link error                            X Extended Menu",
    "  J SDTI rate selection                   F1 GS TULP",
};
// Shown from row 11 only while ExtMenu is 1. The quit row follows it, or takes row 11 itself when
// the list is hidden.
constexpr const char* kSdtiExtended[] = {
    "  S Read Transfer Status Table            F Fill HBUF with sdti test pattern",
    "  L Last cmd & lost (time-out) cmd IDRQ   R RD NrPak",
    "  H RDSST                                 W Write in Fpga register",
    "  Y Nr of simultaneous tf                 ",
    "  N IRQ source register                   + Read in Fpga register",
    "  ",
};
constexpr const char* kSdtiQuitRow = "  Q Quit                                  O Max number of Pack";
// Printed on rows 3 to 10. Bit i of the interrupt source byte is shown at row 10 - i, so bit 4
// (kSdtiIrqEndTf) sits beside the pending-transfer line and bit 6 (kSdtiIrqLastDb2) beside the
// second receptor's last DB.
constexpr const char* kSdtiIrqLines[] = {
    "  - Pack interrupt",
    "  - Last DB received (2nd receptor)",
    "  - First DB received (2nd receptor)",
    "  - End of one of the eight pending transfer in TTT",
    "  - Change in the total number of machine",
    "  - Last DB received (1st receptor)",
    "  - First DB received (1st receptor)",
    "  - Commamd received",
};
constexpr const char* kSdtiAddrPrompt = "Fpga address (decimal, or &h and hexadecimal digits):";
constexpr const char* kSdtiDataPrompt = "Fpga data (decimal, or &h and hexadecimal digits):";

// A whole number asked for with line input ("? " follows the prompt).
int32_t SdtiAsk(const char* prompt) { return int32_t(uint32_t(uint64_t(ValLng(plat::Input(prompt))))); }

void SdtiLiveAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

// F2 and F3 initialise the controller from the current InitMachineNr before their test. Key A
// tests the controller as it stands.
void SdtiMacroF2(SdtiState& st) {
  SdtiInit(st);
  SdtiAutoTest(st);
}

void SdtiMacroF3(SdtiState& st) {
  SdtiInit(st);
  SdtiAutoTest2(st);
}

void SdtiMacroF4(SdtiState& st) {
  // Both machine numbers are asked for before initialising; the test puts them into every
  // transfer's control word.
  st.SrcMachineNr = SdtiAsk("Source Machine Number (i.e. emitting machine)");
  st.DstMachineNr = SdtiAsk("Destination Machine Number (i.e. receiving machine)");
  SdtiInit(st);
  SdtiInit(st);
  SdtiAutoTestSrcDst(st);
}

// After the test returns, its statistics stay on screen until a key is pressed, with the cursor
// parked at row 18.
void SdtiMenuAutoTest(SdtiState& st) {
  SdtiAutoTest(st);
  plat::Scr().Locate(18, 1);
  WaitKey();
}

void SdtiMenuInit(SdtiState& st) {
  ClrScr();
  plat::Scr().PrintLine("INIT SDTI:");
  plat::Scr().PrintLine("");
  // SdtiInit replaces a number outside 1 to 63 with 1.
  st.InitMachineNr = SdtiAsk("Machine Number (default = 1)");
  SdtiInit(st);
}

void SdtiMenuStatusTables(SdtiState&) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  const int32_t tables[] = {kSdtiTsta, kSdtiTstb};
  for (int t = 0; t < 2; ++t) {
    s.Locate(1 + 8 * t, 1);
    s.PrintLine(t == 0 ? "Rd TSTA : " : "Rd TSTB : ");
    s.PrintLine("");
    // Each status is read by writing its index first. Pak i goes to row i / 16 + 1 of its block
    // and column (i % 16) × 4 + 10, so pak 37 of TSTA lands at row 3, column 30.
    for (int i = 0; i < kSdtiTablePaks; ++i) {
      WrQmm8(SdtiReg(tables[t]), i);
      SdtiLiveAt(i / kSdtiTableRows + 1 + 8 * t, (i % kSdtiTableRows) * 4 + 10,
                 StrR(RdQmm8(SdtiReg(tables[t])), 3));
    }
  }
  // Both tables are cleared after being shown, so the next look shows only later transfers.
  WrQmm8(SdtiReg(kSdtiTstaClear), kSdtiClearAll);
  WrQmm8(SdtiReg(kSdtiTstbClear), kSdtiClearAll);
  WaitKey();
}

void SdtiMenuPresence(SdtiState&) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.Print("Machines : ");
  // The grid and link block are redrawn each pass until Esc. Any other key only cuts the 100 ms
  // pause short.
  for (;;) {
    for (int i = 0; i < kSdtiMachines; ++i) {
      WrQmm8(SdtiReg(kSdtiPresence), i);
      const int present = RdQmm8(SdtiReg(kSdtiPresence));
      SdtiLiveAt(i / kSdtiTableRows + 1, (i % kSdtiTableRows) * 3 + 12, present ? StrR(i, 2) : "--");
    }
    s.NewLine();
    s.PrintLine("Press ESC to quit");
    s.Locate(12, 1);
    SdtiShowLink();
    if (plat::Inkey() == KeyEsc) return;
    plat::SleepKey(kSdtiLiveMs);
  }
}

void SdtiMenuLastIdrq(SdtiState&) {
  ClrScr();
  int v = 0;
  // The transfer-table data port reads back the IDRQ of the last command sent.
  RdQmm16(SdtiReg(kSdtiTtData), v);
  plat::Scr().PrintLine("IDRQ of the last emitted cmd:" + Hex(uint32_t(v), 4));
  WaitKey();
}

void SdtiMenuIrq(SdtiState&) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Test Fpga interrupt:   <ESC> to quit    <space> to clear int");
  s.PrintLine("");
  for (const char* line : kSdtiIrqLines) s.PrintLine(line);
  s.PrintLine("");
  for (;;) {
    const int sources = RdQmm8(SdtiReg(kSdtiIrqSource));
    for (int i = 0; i < 8; ++i) SdtiLiveAt(10 - i, 1, (sources >> i) & 1 ? "1" : "0");
    const plat::KeyCode key = plat::Inkey();
    if (key == KeyEsc) return;
    // Writing 0xFF clears every interrupt source at once.
    if (key == " ") WrQmm8(SdtiReg(kSdtiIrqClear), kSdtiClearAll);
    plat::SleepKey(kSdtiLiveMs);
  }
}

void SdtiMenuNrPak(SdtiState&) {
  ClrScr();
  for (int i = 0; i < kSdtiEntries; ++i) {
    // NrPak of entry i is read at table index i × 8. The first read of the register is dropped and
    // the second one is shown.
    WrQmm8(SdtiReg(kSdtiTtIndex), i * 8);
    RdQmm8(SdtiReg(kSdtiRx1Source));
    const int v = RdQmm8(SdtiReg(kSdtiRx1Source));
    plat::Scr().PrintLine("Read NrPak" + StrS(i) + "(hexa):                   " + Hex(uint32_t(v), 8));
  }
  WaitKey();
}

// Sends a command unless the transmit FIFO is full.
void SdtiSend(const SdtiState& st, bool broadcast, int32_t destination) {
  // A full transmit FIFO (RDSSTS bit 1) shows the status and sends nothing. Otherwise the 15 longs
  // go to the FIFO one by one, carrying the serial word SerialBase + machine number, such as
  // 0xCD85 for machine 5.
  int status = 0;
  RdQmm16(SdtiReg(kSdtiRdssts), status);
  if (status & kSdtiTxFull) {
    plat::Scr().Print("Fifo full, RDSSTS (hexa): " + Hex(uint32_t(status), 3));
    WaitKey();
    return;
  }
  for (uint32_t l : SdtiCommand(broadcast, destination, G.SdtiMachineNr, st.SerialBase + G.SdtiMachineNr))
    WrQmm32(SdtiReg(kSdtiFifo), int32_t(l));
}

void SdtiMenuTransmit(SdtiState& st) {
  ClrScr();
  SdtiSend(st, false, SdtiAsk("Destination"));
}

// A broadcast passes destination 0.
void SdtiMenuBroadcast(SdtiState& st) { SdtiSend(st, true, 0); }

void SdtiMenuReceive(SdtiState&) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  int status = 0;
  RdQmm16(SdtiReg(kSdtiRdssts), status);
  // RDSSTS bit 2 set means there is nothing to read. Otherwise 16 longs are taken from the receive
  // FIFO and printed in hex.
  if (status & kSdtiRxEmpty) {
    s.PrintLine("Command reception fifo empty!");
  } else {
    for (int i = 0; i < kSdtiRxLongs; ++i) {
      uint32_t v = 0;
      RdQmm32(SdtiReg(kSdtiFifo), v);
      s.Print(Hex(v, 8) + "   ");
    }
    s.NewLine();
  }
  WaitKey();
}

void SdtiMenuMachineNr(SdtiState& st) {
  ClrScr();
  // Unlike key I, the number is written as typed, without the 1 to 63 check, and InitMachineNr is
  // left unchanged.
  G.SdtiMachineNr = SdtiAsk("Machine Number");
  WrQmm8(SdtiReg(kSdtiMachine), G.SdtiMachineNr);
  WrQmm16(SdtiReg(kSdtiSerial), st.SerialBase + G.SdtiMachineNr);
}

void SdtiMenuFill(SdtiState& st) {
  ClrScr();
  plat::Scr().PrintLine("Fill HBUF with sdti test pattern");
  plat::Scr().PrintLine("");
  SdtiFillHbuf(st, SdtiAsk("Mode 0=std pattern, 1=inv pattern, 2=random 3=Const(0-255)"));
}

void SdtiMenuRdssts(SdtiState&) {
  ClrScr();
  int v = 0;
  RdQmm16(SdtiReg(kSdtiRdssts), v);
  plat::Scr().PrintLine("RDSSTS (hexa): " + Hex(uint32_t(v), 3));
  WaitKey();
}

// A lane's rate register, read with the lane's reconfiguration bus taken.
int32_t SdtiRateReg(int channel, int32_t reg) {
  int32_t v = 0;
  // The lane's channel is written to the configuration register first. The rate register is then
  // read between the two RdWr32 calls with 2 and 3.
  Tq27m_Wr(kSdtiRateSx, kSdtiGxCfg, channel);
  TQ27m_RdWr32(kSdtiRateSx, 0, 3, 2);
  Tq27m_Rd32(kSdtiRateSx, reg, v);
  TQ27m_RdWr32(kSdtiRateSx, 0, 3, 3);
  return v;
}

void SdtiMenuRate(SdtiState&) {
  plat::Screen& s = plat::Scr();
  // Lane 3's receive side is channel 6 and its transmit side channel 7.
  const int32_t a = SdtiRateReg(kSdtiRateLane * 2, kSdtiRxRateReg);
  const int32_t b = SdtiRateReg(kSdtiRateLane * 2 + 1, kSdtiTxRateReg);
  s.NewLine();
  s.PrintLine(std::string("Current SDTI speed : ") + (a == kSdtiRate5940 && b == 0                ? "5940 Mbps"
                                                      : a == kSdtiRate2970 && b == kSdtiTx2970 ? "2970 Mbps"
                                                                                               : "Unknown speed!"));
  const std::string answer = plat::Input("Modify rate (0=2970, 1=5940 else no change)");
  // Only the exact answers 0 and 1 change the rate; r = 1 prints 1 × 2970 + 2970 = 5940. After the
  // mode change the transmit side is recalibrated before the receive side.
  if (answer == "0" || answer == "1") {
    const int r = answer == "1" ? 1 : 0;
    TQ27m_SetPmaMode(kSdtiRateSx, kSdtiRateLane, r);
    s.PrintLine("Selected speed : " + StrS(r * 2970 + 2970) + "Mbps");
    TQ27m_Recal(kSdtiRateSx, kSdtiRateLane, kSdtiRecalTx);
    TQ27m_Recal(kSdtiRateSx, kSdtiRateLane, kSdtiRecalRx);
  } else {
    s.PrintLine("No change");
  }
  WaitKey();
}

void SdtiMenuBeep(SdtiState& st) { st.BeepOn = st.BeepOn == 1 ? 0 : 1; }

void SdtiMenuExt(SdtiState& st) { st.ExtMenu = st.ExtMenu == 0 ? 1 : 0; }

void SdtiMenuWrReg(SdtiState&) {
  plat::Scr().NewLine();
  // The address is an offset from the FPGA block, so &h1706 reaches RDSSTS. The write is always 32
  // bits.
  const int32_t address = SdtiTypedNumber(plat::LineInput(kSdtiAddrPrompt));
  const int32_t data = SdtiTypedNumber(plat::LineInput(kSdtiDataPrompt));
  WrQmm32(SdtiReg(address), data);
}

void SdtiMenuRdReg(SdtiState&) {
  plat::Scr().NewLine();
  const int32_t address = SdtiTypedNumber(plat::LineInput(kSdtiAddrPrompt));
  uint32_t v = 0;
  RdQmm32(SdtiReg(address), v);
  plat::Scr().PrintLine("Fpga data (hexa):" + Hex(v, 8));
  WaitKey();
}

void SdtiMenuSimTf(SdtiState& st) {
  ClrScr();
  // SimTf multiplies the automatic tests' toggle limit. A value of 0 makes that limit 0, so a poll
  // ends at its first counted toggle.
  st.SimTf = SdtiAsk("Nbr of simultaneous tf");
}

void SdtiMenuLink(SdtiState&) {
  ClrScr();
  for (;;) {
    plat::Scr().Locate(1, 1);
    SdtiShowLink();
    if (!plat::Inkey().empty()) return;
    plat::SleepKey(kSdtiLiveMs);
  }
}

void SdtiMenuPakMax(SdtiState& st) {
  ClrScr();
  // PakMax sets the paks per transfer, the length of the tests' status scans and the receptor pak
  // counts they write.
  st.PakMax = SdtiAsk("Total Number of Pak Max");
}

// The GS menu of the ZULP boards, opened on the host board's SDTI link.
void SdtiMenuGs() {
  int Sx = 2, info = 0;
  std::string key = "1";
  Zulp_GS_Menu(Sx, info, key);
}

// Both cases of each letter are listed. TestSdtiKeys also hands this table out.
constexpr MenuKey<SdtiState> kSdtiKeys[] = {
    {{KeyF2}, MENU_CALL(SdtiMacroF2, st)},
    {{KeyF3}, MENU_CALL(SdtiMacroF3, st)},
    {{KeyF4}, MENU_CALL(SdtiMacroF4, st)},
    {{"a", "A"}, MENU_CALL(SdtiMenuAutoTest, st)},
    {{"i", "I"}, MENU_CALL(SdtiMenuInit, st)},
    {{"s", "S"}, MENU_CALL(SdtiMenuStatusTables, st)},
    {{"m", "M"}, MENU_CALL(SdtiMenuPresence, st)},
    {{"l", "L"}, MENU_CALL(SdtiMenuLastIdrq, st)},
    {{"n", "N"}, MENU_CALL(SdtiMenuIrq, st)},
    {{"r", "R"}, MENU_CALL(SdtiMenuNrPak, st)},
    {{"t", "T"}, MENU_CALL(SdtiMenuTransmit, st)},
    {{"u", "U"}, MENU_CALL(SdtiMenuBroadcast, st)},
    {{"g", "G"}, MENU_CALL(SdtiMenuReceive, st)},
    {{"z", "Z"}, MENU_CALL(SdtiMenuMachineNr, st)},
    {{"f", "F"}, MENU_CALL(SdtiMenuFill, st)},
    {{"h", "H"}, MENU_CALL(SdtiMenuRdssts, st)},
    {{"j", "J"}, MENU_CALL(SdtiMenuRate, st)},
    {{"b", "B"}, MENU_CALL(SdtiMenuBeep, st)},
    {{"x", "X"}, MENU_CALL(SdtiMenuExt, st)},
    {{"w", "W"}, MENU_CALL(SdtiMenuWrReg, st)},
    {{"+"}, MENU_CALL(SdtiMenuRdReg, st)},
    {{"y", "Y"}, MENU_CALL(SdtiMenuSimTf, st)},
    {{"*"}, MENU_CALL(SdtiMenuLink, st)},
    {{"o", "O"}, MENU_CALL(SdtiMenuPakMax, st)},
    {{KeyF1}, "Zulp_GS_Menu", [](SdtiState&) { SdtiMenuGs(); }},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// SdtiMenuDraw clears the screen itself before drawing.
constexpr Menu<SdtiState> kSdtiMenu{.keys = kSdtiKeys, .clear = MenuClear::kNone, .head = SdtiMenuDraw};

}  // namespace

void SdtiMenuDraw(SdtiState& st) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Test SDTI       Machine number:" + StrS(G.SdtiMachineNr));
  for (const char* line : kSdtiHead) s.PrintLine(line);
  // The beep flag and the extended list's flag follow their rows' texts.
  SdtiLiveAt(5, int(std::strlen(kSdtiHead[3])) + 1, StrS(st.BeepOn));
  SdtiLiveAt(9, int(std::strlen(kSdtiHead[7])) + 1, StrS(st.ExtMenu));
  s.Locate(11, 1);
  if (st.ExtMenu == 1)
    for (const char* line : kSdtiExtended) s.PrintLine(line);
  s.PrintLine(kSdtiQuitRow);
}

std::span<const MenuKey<SdtiState>> TestSdtiKeys() { return kSdtiKeys; }

void TestSdti() {
  // A fresh state per visit, so the working values return to their start values each time the menu
  // opens, while G.SdtiMachineNr carries over.
  SdtiState st;
  RunMenu(kSdtiMenu, st);
}
