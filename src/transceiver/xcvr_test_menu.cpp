/*
 * Runs the transceiver test main menu: a table of rows and keys that RunMenu drives, with one
 * handler per key. Most handlers place their prompts at row 20, parse the answers as hex or
 * decimal through XcvrAskHex, XcvrAskHexDigit and XcvrAskDec, and pass them to register access or
 * transceiver routines. The offsets table in the menu state lasts for one run of the menu. Key A
 * (auto standard detection) and the auto choice of key Y fill it.
 */
#include "transceiver/xcvr_test_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "access/codec_mbx.h"
#include "access/tq27m_pma.h"
#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/key_numeric.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "ip/ten_gbe_menus.h"
#include "platform/io.h"
#include "transceiver/settings.h"
#include "transceiver/xcvr_adj_menus.h"
#include "transceiver/xcvr_menu_keys.h"
#include "transceiver/xcvr_reconfig.h"

// A fresh state is built on each entry to Xcvr_TestMenu, so the offsets start zeroed.
struct XcvrTestMenuState {
  XcvrOffsets offsets{};
};

namespace {

constexpr int kTmPromptRow = 20;
constexpr int kTmLoopMs = 10;
constexpr uint32_t kTmFpllValue = 0x1240, kTmFpllError = 0x1244, kTmTemp = 0x1068, kTmStdPattern = 0x1002;

std::string TmAsk(std::string_view prompt) { return plat::LineInput(prompt); }

// A decimal answer as a whole number (none: 0).
int TmDecOf(const std::string& answer) {
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Clamping into int range before lround keeps out-of-range answers defined. Halves round away
  // from zero, so "2.5" gives 3 and "-2.5" gives -3.
  return int(std::lround(std::fmin(std::fmax(Val(answer), lo), hi)));
}

// The first prompt of a key stands at row 20, column 1.
void TmPromptRow() { plat::Scr().Locate(kTmPromptRow, 1); }

void TmWriteByte() {
  TmPromptRow();
  const int address = XcvrAskHex("Add (hexa):");
  const int data = XcvrAskHex("Data (hexa):");
  // Only the low byte of the data is written.
  Xcvr_WrByte(uint32_t(address), data & 0xFF);
}

void TmReadByte() {
  TmPromptRow();
  const int address = XcvrAskHex("Add (hexa):");
  plat::Scr().PrintLine("Read value (Hexa) :" + HexByte(Xcvr_RdByte(uint32_t(address))));
  AnyKeyWait();
}

void TmWriteDW() {
  TmPromptRow();
  const int address = XcvrAskHex("Add (hexa):");
  const int data = XcvrAskHex("Data (hexa):");
  // All 32 bits of the answer are written.
  Xcvr_WrDW(address, uint32_t(data));
}

void TmReadDW() {
  TmPromptRow();
  const int address = XcvrAskHex("Add (hexa):");
  plat::Scr().PrintLine("Read value (Hexa) :" + Hex(Xcvr_RdDW(address), 8));
  AnyKeyWait();
}

// Reads the register again and again until a key (taken), pausing between reads.
void TmReadDWLoop() {
  TmPromptRow();
  const int address = XcvrAskHex("Add (hexa):");
  plat::Screen& s = plat::Scr();
  for (;;) {
    s.Locate(kTmPromptRow, 1);
    s.Print("Read value (Hexa) :" + Hex(Xcvr_RdDW(address), 8));
    plat::SleepKey(kTmLoopMs);
    // Inkey takes the key, so it does not reach the menu.
    if (!plat::Inkey().empty()) return;
  }
}

// Keys 4 and 5: the register printed on and on behind the cursor until a key, then one
// more key.
void TmRegisterTrail(uint32_t reg) {
  plat::Screen& s = plat::Scr();
  for (;;) {
    // Values are appended on one line, each followed by two spaces.
    s.Print(Hex(Xcvr_RdDW(int32_t(reg)), 8) + "  ");
    plat::SleepKey(kTmLoopMs);
    if (!plat::Inkey().empty()) break;
  }
  // After the key that stops the trail, one more key is awaited.
  WaitKey();
}
void TmFpllValue() { TmRegisterTrail(kTmFpllValue); }
void TmFpllError() { TmRegisterTrail(kTmFpllError); }

void TmTemperature() {
  const int64_t code = Xcvr_RdDW(kTmTemp);
  // Scaled by 704/1024, then offset by 273. A code of 440 gives 309760 >> 10 = 302, and 302 - 273
  // = 29. The 64-bit code keeps the multiply from overflowing.
  plat::Scr().PrintLine("Temp : " + StrS(int32_t(((code * 704) >> 10) - 273)));
  PressAnyKey();
}

void TmStdPattern() {
  TmPromptRow();
  const int standard =
      XcvrAskHexDigit("Standard (0=525i59,1=625i50,8=1080i59,9=1080i50,6=1080p59,7=1080p50,a=720p59,b=720p50):");
  const int pattern = XcvrAskDec("Pattern (0=CB100% 1=CB75% 2=PATHO 4=BLACK 8=GREY100% 9=GREY75%):");
  // The pattern goes in the high nibble and the standard in the low one. Pattern 1 with standard
  // 0xA writes 0x1A.
  Xcvr_WrByte(kTmStdPattern, (pattern * 16 + standard) & 0xFF);
}

void TmRxRate() {
  TmPromptRow();
  const int channel = XcvrAskDec("IN selection (0=SGMII,1=SDI in1,2=SDI in2,3=SDI in3,...):");
  const int rate = XcvrAskDec("RX RATE selection (0=2970, 1=1485):");
  Xcvr_SelRxRate(channel, rate);
}

void TmRxRate12G() {
  TmPromptRow();
  const int channel = XcvrAskDec("IN selection (3=SDTX0,4=SDTX1,...):");
  const int rate = XcvrAskDec("RX RATE selection (0=2970, 1=5940):");
  Xcvr_SelRxRate12G(channel, rate);
}

void TmTxPll(XcvrTestMenuState& m) {
  TmPromptRow();
  const std::string answer = TmAsk("OUT selection (A=AUTO,1=SDI out1,2=SDI out2,3=SDI out3,...):");
  // One prompt serves both choices: "a" or "A" (trimmed) runs the automatic choice. Any other
  // answer is read as a decimal channel.
  if (UCase(Trim(answer)) == "A") return Xcvr_AutoTxPll(m.offsets);
  const int channel = TmDecOf(answer);
  const int selection = XcvrAskDec("TXPLL selection (0=50Hz,1=59.94Hz):");
  Xcvr_SelTxPll(channel, selection);
}

void TmRevLoopback() {
  TmPromptRow();
  const int channel = XcvrAskDec("IN selection (0=SGMII,1=SDI in1,2=SDI in2,3=SDI in3 ... 20=SDI in20):");
  const int mode = XcvrAskDec("Mode (0=OFF, 1=pre-CDR, 2=post=CDR):");
  Xcvr_SetRevLoopback(channel, mode);
}

void TmRecalStatus() {
  TmPromptRow();
  // Both answers here are parsed as hex, so "10" means channel 16.
  const int channel = XcvrAskHex("GXB selection (0=SGMII,1=SDI in1/out1,2=SDI in2/out2,3=SDI in3/out3,...):");
  const int mode =
      XcvrAskHex("Recalibration Mode (0=ATX PLL, 1=FPLL, 2=CDR and receiver offset cancellation, 3 =VOD):");
  Xcvr_ShowRecalRegs(channel, mode);
}

// Lane 18's receiver of codec module 0 recalibrated from the PC; the module the menu works
// on is selected again afterwards (the selector's road selects module 0 for the mailbox).
void TmUserRecal() {
  // The module number is saved because TQ27m_Recal works on module 0.
  const int module = G.nMod;
  TQ27m_Recal(0, 18, 2);
  VSelMod(module);
}

constexpr MenuRow kTmRows[] = {
    {1, 29, "Test Main Menu"},
    {2, 29, "--------------"},
    {4, 1, "W : Write byte                           R : Read byte"},
    {0, 1, "1 : Fpga WR DW                           2 : Fpga RD DW"},
    {0, 1, "7 : Adj PMA param                        Z : Test Reverse Serial Loopback"},
    {0, 1, "X : Test RX_Rate selection               Y : Test Switch TXPLL"},
    {0, 1, "A : Auto standard detection (ALL CH)     C : Check CRC"},
    {0, 1, "3 : Read DW loop                         P : Std and Pattern selection"},
    {0, 1, "I : Wr 32-bit axi <--> amm               J : Rd 32-bit axi <--> amm"},
    {0, 1, "U : User Recalibration                   V : Recalibration status"},
    {0, 1, "* : DMA debug test                       G : 10Gbe Menu"},
    {0, 1, "T : Temperature Sensor                   8 : Spare"},
    {0, 1, "S : 12G-SDI                              H : SDI2IP 10Gbe Menu"},
    {0, 1, "4 : FPLL value                           5 : f_error value "},
    {0, 1, "6 : Fpll_cp                              9 : Test proxy"},
    {0, 1, "E : KWAY one tf                          D : KWAY two tf"},
    {25, 1, "Q, q or Esc to Quit"},
};

// In the order the keys are tested.
constexpr MenuKey<XcvrTestMenuState> kTmKeys[] = {
    {{"D", "d"}, MENU_CALL(Xcvr_KwayTest, 2)},
    {{"E", "e"}, MENU_CALL(Xcvr_KwayTest, 1)},
    {{"9"}, MENU_CALL(Xcvr_ProxyTest)},
    {{"8"}, MENU_CALL(Xcvr_FpllCounters)},
    {{"4"}, MENU_CALL(TmFpllValue)},
    {{"5"}, MENU_CALL(TmFpllError)},
    {{"6"}, MENU_CALL(Xcvr_FpllCpMenu)},
    {{"T", "t"}, MENU_CALL(TmTemperature)},
    {{"P", "p"}, MENU_CALL(TmStdPattern)},
    {{"Q", "q", KeyEsc}, MENU_QUIT},
    {{"W", "w"}, MENU_CALL(TmWriteByte)},
    {{"R", "r"}, MENU_CALL(TmReadByte)},
    {{"1"}, MENU_CALL(TmWriteDW)},
    {{"2"}, MENU_CALL(TmReadDW)},
    {{"3"}, MENU_CALL(TmReadDWLoop)},
    {{"7"}, MENU_CALL(Xcvr_PmaAdjMenu, 1, 20)},
    {{"X", "x"}, MENU_CALL(TmRxRate)},
    {{"J", "j"}, MENU_CALL(TmRxRate12G)},
    {{"Y", "y"}, MENU_CALL(TmTxPll, st)},
    {{"Z", "z"}, MENU_CALL(TmRevLoopback)},
    {{"A", "a"}, MENU_CALL(Xcvr_AutoStdDetect, st.offsets)},
    {{"C", "c"}, MENU_CALL(Xcvr_CrcMonitor)},
    {{"I", "i"}, MENU_CALL(Xcvr_BridgeBlockWrite)},
    {{"U", "u"}, MENU_CALL(TmUserRecal)},
    {{"V", "v"}, MENU_CALL(TmRecalStatus)},
    {{"*"}, MENU_CALL(Xcvr_DmaTest)},
    {{"G", "g"}, MENU_CALL(Xcvr_10GbeMenu1)},
    {{"H", "h"}, MENU_CALL(Xcvr_10Gbe2022Menu)},
    {{"S", "s"}, MENU_CALL(Xcvr_Setup12GSdi)},
};

// The cursor waits behind the quit hint, where keys T, 4 and 5 print.
constexpr Menu<XcvrTestMenuState> kTmMenu{.rows = kTmRows, .keys = kTmKeys, .cursorRow = 25, .cursorCol = 20};

}  // namespace

// Gives other code the key table in its tested order.
std::span<const MenuKey<XcvrTestMenuState>> XcvrTestMenuKeys() { return kTmKeys; }

int XcvrAskHex(std::string_view prompt) {
  const std::string answer = LTrim(TmAsk(prompt));
  uint32_t v = 0;
  // Parsing stops at the first non-hex character, so "1A3g" gives 0x1A3 and an empty answer gives
  // 0. Digits past eight shift the oldest ones out of the 32 bits.
  for (size_t i = 0; i < answer.size() && HexDigit(answer[i]) >= 0; ++i) v = v << 4 | uint32_t(HexDigit(answer[i]));
  return int(v);
}

int XcvrAskHexDigit(std::string_view prompt) {
  const std::string answer = LTrim(TmAsk(prompt));
  // Only the first character counts. "b50" gives 11, and a non-hex character gives 0.
  return answer.empty() ? 0 : std::max(HexDigit(answer[0]), 0);
}

int XcvrAskDec(std::string_view prompt) { return TmDecOf(TmAsk(prompt)); }

void Xcvr_TestMenu() {
  XcvrTestMenuState m;
  RunMenu(kTmMenu, m);
}
