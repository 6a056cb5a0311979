// "Tst 10Gbe Menu1" and "Test 10Gbe Menu": the SFP ports of the selected codec module
// brought up, streamed and looped, their counters watched, their multicast tables set
// and the eye of a lane scanned. The receiver keys are in ten_gbe_lanes.cpp.
#include "ip/ten_gbe_menus.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/screen_draw.h"
#include "console/key_numeric.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "ip/mcast_hash.h"
#include "ip/settings.h"
#include "ip/sfp_streaming.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "transceiver/eye_draw.h"
#include "transceiver/eye_scan.h"
#include "transceiver/xcvr_adj_menus.h"
#include "transceiver/xcvr_reconfig.h"
#include "transceiver/xcvr_test_menu.h"

int gSFP_pos = 0, glch_sfp1 = 20, glch_sfp2 = 18;

namespace {

constexpr int kTgSfp1Lane = 20, kTgSfp2Lane = 18, kTgSfp1LaneAlt = 17, kTgSfp2LaneAlt = 19;

// Each current variant's eye map (key C).
EyeMap tgEyeMenu1, tgEye2022;

void ResetTenGbeMenus() {
  gSFP_pos = 0;
  glch_sfp1 = kTgSfp1Lane;
  glch_sfp2 = kTgSfp2Lane;
  tgEyeMenu1 = EyeMap();
  tgEye2022 = EyeMap();
}
Q3M_STATE_RESET(ResetTenGbeMenus);

enum class TgVariant { kMenu1, k2022 };

// The cores' words (module offsets).
constexpr int32_t kTgSfp1 = 0x1300, kTgSfp2 = 0x1340;
constexpr int32_t kTgHashIndex = 0x24, kTgMacLow = 0x28, kTgMacHigh = 0x2C, kTgHashData = 0x30, kTgBandwidth = 0x38,
                  kTgControl = 0x20;
constexpr int32_t kTgSfpControl = 0x100C;
constexpr uint32_t kTgClearCounters = 0x480;
constexpr uint32_t kTgMacHighWord = 0x029A;
// The third prefix byte and the first MAC address of serial number 0.
constexpr double kTgMacLowBase = double(0x3E000000u) + double(0x01BD30);
constexpr uint32_t kTgBandwidthAtH = 14;
constexpr uint32_t kTgStreamTable = 128, kTgHpsTable = 0x8000, kTgHpsStep = 256;
constexpr int kTgTableWords = 32;
constexpr int kTgPromptRow = 18, kTgSpeedRow = 20;
constexpr int kTgDebugPauseMs = 2000;
constexpr int kTgStaticWait = 5, kTgLoopWait = 1;
// The eye key: a true-colour window, the lane and where the picture stands.
constexpr int kTgEyeWidth = 640, kTgEyeHeight = 400, kTgEyeDepth = 24;
constexpr uint32_t kTgEyeInk = 0xC8C8C8;
constexpr int kTgEyeLane = 20, kTgEyeX = 200, kTgEyeY = 210;

void TgSay(const std::string& text) { plat::Scr().PrintLine(text); }
void TgPromptAt(int row) { plat::Scr().Locate(row, 1); }

// The debug values, behind the quit line; a key ends the pause (and is the next key).
void TgDebugValues() {
  TgSay("gSFP_pos" + StrS(gSFP_pos));
  TgSay("glch_sfp1 =" + StrS(glch_sfp1));
  TgSay("glch_sfp2 =" + StrS(glch_sfp2));
  plat::SleepKey(kTgDebugPauseMs);
}

// The monitoring screen: the counters of both cores again and again until a key other
// than a blank, which clears them.
void TgMonitor(TgVariant variant) {
  ClrScr();
  TgSay("10Gbe monitoring:");
  TgSay("-----------------");
  for (;;) {
    const plat::KeyCode key = plat::Inkey();
    Xcvr_10GbeCounterRows(variant == TgVariant::kMenu1);
    if (key == " ") {
      Xcvr_WrDW(kTgSfp1 + kTgControl, kTgClearCounters);
      Xcvr_WrDW(kTgSfp2 + kTgControl, kTgClearCounters);
    } else if (!key.empty()) {
      return;
    }
  }
}
void TgMonitorMenu1() { TgMonitor(TgVariant::kMenu1); }
void TgMonitor2022() { TgMonitor(TgVariant::k2022); }

// Keys S and T: the port's stream chosen and the core configuring, its lane preset,
// the node asked, then the addresses and five seconds for the link.
void TgStaticAddress(SfpPort port, int lane) {
  Xcvr_SfpPortPrepare(port);
  Xcvr_SfpLanePreset(lane);
  TgPromptAt(kTgPromptRow);
  const int node = XcvrAskDec("Node number:");
  Xcvr_SfpPortAddress(port, node, kTgStaticWait);
}
void TgStaticSfp1() { TgStaticAddress(SfpPort::Sfp1, glch_sfp1); }
void TgStaticSfp2() { TgStaticAddress(SfpPort::Sfp2, glch_sfp2); }

// Keys D and B of Menu1: one stream from the port to 192.168.0.d, started on request.
void TgSingleStream(SfpPort port) {
  const int stream = SfpPortStream(port);
  Xcvr_SfpStreamPrepare(port, stream);
  TgPromptAt(kTgPromptRow);
  const int node = XcvrAskDec("Destination Node number");
  Xcvr_SfpStreamResolve(port, stream, SfpNodeAddress(node), SfpMsgStyle::Single, SfpStartPolicy::Ask);
}
void TgStreamSfp1() { TgSingleStream(SfpPort::Sfp1); }
void TgStreamSfp2() { TgSingleStream(SfpPort::Sfp2); }

// Key L: both ports up on their lanes (SFP2 as node 2, SFP1 as node 1; the "Wait" lines
// from row 18), then SFP2's stream 3 to SFP1 and SFP1's stream 4 to SFP2: unicast in
// Menu1, multicast groups 239.255.0.1 and 239.255.0.2 in the 2022 variant.
void TgLoop(TgVariant variant) {
  Xcvr_SfpPortPrepare(SfpPort::Sfp2);
  Xcvr_SfpLanePreset(glch_sfp2);
  TgPromptAt(kTgPromptRow);
  Xcvr_SfpPortAddress(SfpPort::Sfp2, 2, kTgLoopWait);
  Xcvr_SfpPortPrepare(SfpPort::Sfp1);
  Xcvr_SfpLanePreset(glch_sfp1);
  Xcvr_SfpPortAddress(SfpPort::Sfp1, 1, kTgLoopWait);
  if (variant == TgVariant::kMenu1) Xcvr_SfpLoopStreams(SfpNodeAddress(1), SfpNodeAddress(2));
  else Xcvr_SfpLoopStreams(SfpGroupAddress(1), SfpGroupAddress(2));
  KeyWait();
}
void TgLoopMenu1() { TgLoop(TgVariant::kMenu1); }
void TgLoop2022() { TgLoop(TgVariant::k2022); }

// Key H: the second MAC address of SFP1's core from the module's serial number (the
// module's first MAC address; reckoned in 64 bits, its low 32 bits written), the SFP
// position with its lane pair and control value, and the bandwidth reduction of both
// cores.
void TgSecondMac() {
  TgPromptAt(kTgPromptRow);
  const double serial = Val(plat::LineInput("Module SN (decimal)"));
  gSFP_pos = XcvrAskDec("gSFP_pos") != 0 ? 1 : 0;
  double word = std::nearbyint(kTgMacLowBase + 8 * serial);
  if (!std::isfinite(word) || std::fabs(word) > 9.0e18) word = 0;
  Xcvr_WrDW(kTgSfp1 + kTgMacHigh, kTgMacHighWord);
  Xcvr_WrDW(kTgSfp1 + kTgMacLow, uint32_t(uint64_t(int64_t(word))));
  if (gSFP_pos == 0) {
    Xcvr_WrDW(kTgSfpControl, 0x10);
    glch_sfp1 = kTgSfp1Lane;
    glch_sfp2 = kTgSfp2Lane;
  } else {
    Xcvr_WrDW(kTgSfpControl, 0x30);
    glch_sfp1 = kTgSfp1LaneAlt;
    glch_sfp2 = kTgSfp2LaneAlt;
  }
  Xcvr_WrDW(kTgSfp1 + kTgBandwidth, kTgBandwidthAtH);
  Xcvr_WrDW(kTgSfp2 + kTgBandwidth, kTgBandwidthAtH);
}

// Key R.
void TgBandwidth() {
  TgPromptAt(kTgPromptRow);
  const uint32_t percent = uint32_t(XcvrAskDec("BW reduction percentage for SFP1 & SFP2"));
  Xcvr_WrDW(kTgSfp1 + kTgBandwidth, percent);
  Xcvr_WrDW(kTgSfp2 + kTgBandwidth, percent);
}

// One table of both cores, word by word: index first, then the word.
void TgFillTables(uint32_t first, uint32_t step, uint32_t value) {
  for (int i = 0; i < kTgTableWords; ++i)
    for (int32_t core : {kTgSfp1, kTgSfp2}) {
      Xcvr_WrDW(core + kTgHashIndex, first + step * uint32_t(i));
      Xcvr_WrDW(core + kTgHashData, value);
    }
}
void TgStreamTablesOpen() { TgFillTables(kTgStreamTable, 1, 0xFFFFFFFFu); }
void TgStreamTablesShut() { TgFillTables(kTgStreamTable, 1, 0); }
void TgHpsTables(bool open) {
  TgSay(open ? "HPS HASH enable all" : "HPS HASH disable all");
  TgFillTables(kTgHpsTable, kTgHpsStep, open ? 0xFFFFFFFFu : 0);
  PressAnyKey();
}
void TgHpsTablesOpen() { TgHpsTables(true); }
void TgHpsTablesShut() { TgHpsTables(false); }

// One group's four bits into a core's stream table, each word replacing the table word;
// the 2022 variant lists them under "<port> hash table <group>".
void TgGroupBits(const std::array<uint8_t, 4>& group, int32_t core, bool list) {
  std::array<uint8_t, 4> idx{};
  std::array<uint32_t, 4> words{};
  Xcvr_McastHashCrc(group, idx, words);
  if (list) {
    plat::Screen& s = plat::Scr();
    TgSay(std::string(core == kTgSfp1 ? "SFP1" : "SFP2") + " hash table " + std::to_string(group[0]) + "." +
          std::to_string(group[1]) + "." + std::to_string(group[2]) + "." + std::to_string(group[3]));
    for (size_t k = 0; k < idx.size(); ++k) {
      s.Print(StrS(idx[k]));
      s.NextZone();
      TgSay(Hex(words[k], 8));
    }
  }
  for (size_t k = 0; k < idx.size(); ++k) {
    Xcvr_WrDW(core + kTgHashIndex, kTgStreamTable + idx[k]);
    Xcvr_WrDW(core + kTgHashData, words[k]);
  }
}

// Key P: two groups, SFP2's first.
void TgGroups(TgVariant variant) {
  if (variant == TgVariant::k2022) {
    TgGroupBits({239, 0, 4, 1}, kTgSfp2, true);
    TgGroupBits({239, 0, 5, 1}, kTgSfp1, true);
  } else {
    TgGroupBits({239, 0, 4, 2}, kTgSfp2, false);
    TgGroupBits({239, 0, 5, 2}, kTgSfp1, false);
    TgSay("Hash init done " + StrS(G.nMod));
  }
  PressAnyKey();
}
void TgGroupsMenu1() { TgGroups(TgVariant::kMenu1); }
void TgGroups2022() { TgGroups(TgVariant::k2022); }

// Key C: lane 20's eye scanned on the selected module and drawn in a true-colour window.
void TgEyeScan(EyeMap& map) {
  plat::Screen& s = plat::Scr();
  s.OpenGraphics(kTgEyeWidth, kTgEyeHeight, kTgEyeDepth);
  s.SetPalette(7, plat::Unpacked(kTgEyeInk));
  s.SetColor(7, 0);
  TQ27m_EyeScan(G.nMod * 256, kTgEyeLane, 0, kEyeLimit, map);
  DrawEye2x(kTgEyeX, kTgEyeY, map, kEyeDrawOnly, 0);
  PressAnyKey();
  s.OpenText();
}
void TgEyeMenu1() { TgEyeScan(tgEyeMenu1); }
void TgEye2022() { TgEyeScan(tgEye2022); }

// Key E of Menu1.
void TgSpeed() {
  plat::Scr().Locate(kTgSpeedRow, 1);
  int speed = XcvrAskDec("Speed (0=10312.5Mbps, 1=12890.625Mbps):");
  Xcvr_SetSfpSpeed(speed);
}

// Key F of Menu1: one channel adapted for a number of taps, its taps shown.
void TgDfeTaps() {
  plat::Scr().Locate(kTgSpeedRow, 1);
  const int channel = XcvrAskDec("IN selection (0=SGMII,1=SFP1,2=SFP2,...):") & 0xFF;
  const int taps = XcvrAskDec("Number of TAP (0, 3, 7 or 11):") & 0xFF;
  Xcvr_SetDfeNTap(channel, taps);
  Xcvr_RdDfeTaps(channel);
  AnyKeyWait();
}

#define TG_ROWS(title, dashes) {1, 29, title}, {2, 29, dashes}
constexpr MenuRow kTgMenu1Rows[] = {
    TG_ROWS("Tst 10Gbe Menu1", "---------------"),
    {4, 1, "S : Set Static IP address SFP1          T : Set Static IP address SFP2"},
    {0, 1, "D : Streaming from SFP1                 B : Streaming from SFP2"},
    {0, 1, "4 : Read converged AC and VGA values    3 : Read converged DFE values"},
    {0, 1, "5 : Set EQ_BW_SEL, SlewRate and Term    6 : Read EQ_BW_SEL, SlewRate and Term"},
    {0, 1, "9 : CTLE=Manual,DFE=Disable adapt       1 : CTLE=Manual,DFE=Continuous adapt"},
    {0, 1, "2 : CTLE=Manual,DFE=Manual              C : Debug ODI"},
    {0, 1, "G : Check 10Gbe Error counters          7 : Adj PMA param"},
    {0, 1, "8 : Adj DFE TAP                         L : Streaming Loop SFP1<->SFP2"},
    {0, 1, "H : HPS MAC add + ena SFP1 SW           R : Reduce Streaming BW"},
    {0, 1, "M : Enable all multicast stream         N : Disable all multicast stream"},
    {0, 1, "P : Enable specific multicast stream    F : DFE"},
    {0, 1, "E : Speed (10Gbe/12Gbe)"},
    {25, 1, "Q, q or Esc to Quit"},
};

constexpr MenuRow kTg2022Rows[] = {
    TG_ROWS("Test 10Gbe Menu", "---------------"),
    {4, 1, "S : Set Static IP address SFP1          T : Set Static IP address SFP2"},
    {0, 1, "E : Enable Receiving SMPTE2022          X : Disable Receiving SMPTE2022"},
    {0, 1, "F : Enable Streaming SMPTE2022          Z : Disable Streaming SMPTE2022"},
    {0, 1, "4 : Read converged AC and VGA values    3 : Read converged DFE values"},
    {0, 1, "5 : Set EQ_BW_SEL, SlewRate and Term    6 : Read EQ_BW_SEL, SlewRate and Term"},
    {0, 1, "9 : CTLE=Manual,DFE=Disable adapt       1 : CTLE=Manual,DFE=Continuous adapt"},
    {0, 1, "2 : CTLE=Manual,DFE=Manual              C : Debug ODI"},
    {0, 1, "G : Check 10Gbe Error counters          7 : Adj PMA param"},
    {0, 1, "8 : Adj DFE TAP                         L : Streaming Loop SFP1<->SFP2"},
    {0, 1, "H : HPS MAC add + ena SFP1 SW           R : Reduce Streaming BW"},
    {0, 1, "A : Status of packet buffer             * : Test points"},
    {0, 1, "M : Enable all multicast stream         N : Disable all multicast stream"},
    {0, 1, "P : Enable specific multicast stream"},
    {25, 1, "Q, q or Esc to Quit"},
};
#undef TG_ROWS

// In the order the keys are tested.
constexpr MenuKey<> kTgMenu1Keys[] = {
    {{"Q", "q", KeyEsc}, MENU_QUIT},
    {{"E", "e"}, MENU_CALL(TgSpeed)},
    {{"F", "f"}, MENU_CALL(TgDfeTaps)},
    {{"?"}, MENU_CALL(TgDebugValues)},
    {{"G", "g"}, MENU_CALL(TgMonitorMenu1)},
    {{"4"}, MENU_CALL(Xcvr_10GbeShowCtle)},
    {{"5"}, MENU_CALL(Xcvr_10GbeSetEq)},
    {{"6"}, MENU_CALL(Xcvr_10GbeShowEq)},
    {{"7"}, MENU_CALL(Xcvr_PmaAdjMenu, 17, 20)},
    {{"8"}, MENU_CALL(Xcvr_DfeAdjMenu, 18, 20)},
    {{"9"}, MENU_CALL(Xcvr_10GbeDfeOff)},
    {{"1"}, MENU_CALL(Xcvr_10GbeDfeContinuous)},
    {{"2"}, MENU_CALL(Xcvr_10GbeDfeManual)},
    {{"3"}, MENU_CALL(Xcvr_10GbeShowDfe)},
    {{"T", "t"}, MENU_CALL(TgStaticSfp2)},
    {{"S", "s"}, MENU_CALL(TgStaticSfp1)},
    {{"B", "b"}, MENU_CALL(TgStreamSfp2)},
    {{"D", "d"}, MENU_CALL(TgStreamSfp1)},
    {{"C", "c"}, MENU_CALL(TgEyeMenu1)},
    {{"L", "l"}, MENU_CALL(TgLoopMenu1)},
    {{"H", "h"}, MENU_CALL(TgSecondMac)},
    {{"R", "r"}, MENU_CALL(TgBandwidth)},
    {{"M", "m"}, MENU_CALL(TgStreamTablesOpen)},
    {{"N", "n"}, MENU_CALL(TgStreamTablesShut)},
    {{"@"}, MENU_CALL(TgHpsTablesOpen)},
    {{"!"}, MENU_CALL(TgHpsTablesShut)},
    {{"P", "p"}, MENU_CALL(TgGroupsMenu1)},
};

constexpr MenuKey<> kTg2022Keys[] = {
    {{"Q", "q", KeyEsc}, MENU_QUIT},
    {{"?"}, MENU_CALL(TgDebugValues)},
    {{"G", "g"}, MENU_CALL(TgMonitor2022)},
    {{"4"}, MENU_CALL(Xcvr_10GbeShowCtle)},
    {{"5"}, MENU_CALL(Xcvr_10GbeSetEq)},
    {{"6"}, MENU_CALL(Xcvr_10GbeShowEq)},
    {{"7"}, MENU_CALL(Xcvr_PmaAdjMenu, 17, 20)},
    {{"8"}, MENU_CALL(Xcvr_DfeAdjMenu, 18, 20)},
    {{"9"}, MENU_CALL(Xcvr_10GbeDfeOff)},
    {{"1"}, MENU_CALL(Xcvr_10GbeDfeContinuous)},
    {{"2"}, MENU_CALL(Xcvr_10GbeDfeManual)},
    {{"3"}, MENU_CALL(Xcvr_10GbeShowDfe)},
    {{"T", "t"}, MENU_CALL(TgStaticSfp2)},
    {{"S", "s"}, MENU_CALL(TgStaticSfp1)},
    {{"E", "e"}, MENU_CALL(Xcvr_Smpte2022Key, 'E')},
    {{"X", "x"}, MENU_CALL(Xcvr_Smpte2022Key, 'X')},
    {{"F", "f"}, MENU_CALL(Xcvr_Smpte2022Key, 'F')},
    {{"Z", "z"}, MENU_CALL(Xcvr_Smpte2022Key, 'Z')},
    {{"A", "a"}, MENU_CALL(Xcvr_Smpte2022Key, 'A')},
    {{"*"}, MENU_CALL(Xcvr_Smpte2022Key, '*')},
    {{"C", "c"}, MENU_CALL(TgEye2022)},
    {{"L", "l"}, MENU_CALL(TgLoop2022)},
    {{"H", "h"}, MENU_CALL(TgSecondMac)},
    {{"R", "r"}, MENU_CALL(TgBandwidth)},
    {{"M", "m"}, MENU_CALL(TgStreamTablesOpen)},
    {{"N", "n"}, MENU_CALL(TgStreamTablesShut)},
    {{"P", "p"}, MENU_CALL(TgGroups2022)},
};

// The cursor waits behind the quit line, where "?" and the table keys print.
constexpr Menu<> kTgMenu1{.rows = kTgMenu1Rows, .keys = kTgMenu1Keys, .cursorRow = 25, .cursorCol = 20};
constexpr Menu<> kTg2022Menu{.rows = kTg2022Rows, .keys = kTg2022Keys, .cursorRow = 25, .cursorCol = 20};

}  // namespace

namespace {
void TgCounterRows(int32_t sfp1, int32_t sfp2, bool framing) {
  struct Counter {
    const char* label;
    int32_t offset;
  };
  static constexpr std::array<Counter, 6> kCounters = {{{"10Gbe Rx CRC Error   : ", 0x0C},
                                                        {"10Gbe Rx overflow    : ", 0x10},
                                                        {"10Gbe Rx pkt error   : ", 0x14},
                                                        {"10Gbe Rx pkt OK      : ", 0x18},
                                                        {"10Gbe Rx Pause Frame : ", 0x1C},
                                                        {"UDP TX framing error : ", 0x20}}};
  const size_t shown = framing ? kCounters.size() : kCounters.size() - 1;
  plat::Scr().Locate(3, 1);
  TgSay("                         SFP1       SFP2");
  for (size_t i = 0; i < shown; ++i) {
    const Counter& c = kCounters[i];
    TgSay(c.label + Hex(Xcvr_RdDW(sfp1 + c.offset), 8) + "   " + Hex(Xcvr_RdDW(sfp2 + c.offset), 8));
  }
}

}  // namespace

void Xcvr_10GbeCounterRows(bool framing) { TgCounterRows(kTgSfp1, kTgSfp2, framing); }
void Xcvr_10GbeCounterRowsAt(int32_t sfp1, int32_t sfp2) { TgCounterRows(sfp1, sfp2, false); }

std::span<const MenuKey<>> TenGbeMenu1Keys() { return kTgMenu1Keys; }
std::span<const MenuKey<>> TenGbe2022MenuKeys() { return kTg2022Keys; }

void Xcvr_10GbeMenu1() { RunMenu(kTgMenu1); }
void Xcvr_10Gbe2022Menu() { RunMenu(kTg2022Menu); }
