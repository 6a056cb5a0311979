// Transceiver set-up of the codec modules for a video standard (IniGx).
#include <array>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/tq27m_pma.h"
#include "app/genlock_regs.h"
#include "app/settings.h"
#include "app/video_setup.h"
#include "app/video_std.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/tq27m_indirect.h"
#include "pic/sdi_board_info.h"
#include "pic/sdi_detect.h"
#include "pic/zulp_com.h"
#include "platform/io.h"
#include "transceiver/gx_ip.h"
#include "transceiver/pma_presets.h"

namespace {

// Module registers.
constexpr uint32_t kRegXcvrMode = 0x1003;   // 2 while the module's transceivers are set up
constexpr uint32_t kRegRxProfile = 0x101A;  // bit 4: receive profile 3
constexpr uint32_t kRegRateClass = 0x1020;  // lanes of positions 1 to 4, one byte each
constexpr uint32_t kRegHold0 = 0x1040, kRegHold1 = 0x1044;
constexpr uint32_t kHoldWord = 0x1F8C1E;    // transceivers held while they are set up
constexpr uint32_t kRegInfoData = 0x10C4, kRegInfoAddr = 0x10C8;  // information memory
constexpr int32_t kIndTestLoop = 0x3E;      // indirect register: SFP test-loop value

constexpr int kTestLoopStop = -2;
constexpr int kXcvrPositions = 10;

// The lane of each position 1 to 10.
constexpr std::array<int, kXcvrPositions> kXcvrLanes = {20, 18, 17, 19, 15, 16, 1, 2, 3, 4};

// Preset rows: PO1, PO2, PR1, PR2, VOD, DCG, ACG, VGA, then the alternate DCG, ACG, VGA.
constexpr int kRowValues = 11, kAltRx = 8;
constexpr std::array<std::array<int, kRowValues>, 7> kPresetRows = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 25, 0, 0, 1, 0, 0, 1},
    {-8, 0, 0, 0, 30, 21, 28, 1, 21, 14, 1},
    {0, 0, 0, 0, 27, 21, 28, 3, 21, 14, 1},
    {0, 0, 0, 0, 27, 21, 28, 3, 21, 14, 1},
    {0, 0, 0, 0, 27, 21, 28, 3, 21, 14, 1},
    {-8, 0, 0, 0, 31, 5, 11, 2, 5, 11, 2},
}};

// The preset row of each position, by SDI I/O board type 0 to 7.
constexpr int kBoardTypes = 8;
constexpr std::array<std::array<int, kXcvrPositions>, kBoardTypes> kRowOf = {{
    {2, 2, 2, 2, 2, 2, 1, 1, 1, 1},
    {2, 2, 2, 2, 2, 2, 1, 1, 1, 1},
    {3, 3, 2, 2, 2, 2, 1, 1, 1, 1},
    {5, 5, 2, 2, 2, 2, 1, 1, 1, 1},
    {6, 6, 0, 0, 2, 2, 1, 1, 1, 1},
    {3, 3, 6, 6, 2, 2, 1, 1, 1, 1},
    {4, 4, 2, 2, 2, 2, 1, 1, 1, 1},
    {3, 3, 2, 2, 2, 2, 1, 1, 1, 1},
}};

// GXB information bits (word 1 of the information memory).
constexpr int kInfoNoCalCopy = 0x02, kInfoGxV1 = 0x04, kInfoIpPath = 0x10;
constexpr int kGxbIpType = 3;

struct LaneActions {
  bool rxRate, calCode, txPreset, rxPreset, rxAlt;
};

// What is done on a position; positions 1 to 4 depend on the module's transceiver
// (GXB) type. A type no row covers leaves those lanes alone.
LaneActions ActionsOf(int position, int gxbType) {
  if (position >= 7) return {false, true, true, true, true};
  if (position >= 5) return {false, true, true, false, false};
  switch (gxbType) {
    case 0: return {true, true, true, true, true};
    case 1: return position == 1 ? LaneActions{false, true, true, true, false} : LaneActions{};
    case 2: return {false, false, true, true, false};
    case kGxbIpType: return {position <= 2, false, true, true, false};
    default: return {};
  }
}

// The receive bandwidth of a rate code; -1 for a code that is none of the four.
int BandwidthOf(int rateCode) {
  switch (rateCode) {
    case 8: return 3;
    case 24: return 2;
    case 32: return 1;
    case 40: return 0;
    default: return -1;
  }
}

// Rate class of the rate-class registers; -1 when the flags name no class.
int RateClassOf(const StdFlags& f) {
  if (f.p1080_3ga) return 0x80;
  if (f.g3b) return 0xA0;
  if (f.sd) return 0x40;
  if (f.hd) return 0x00;
  return -1;
}

// A short notice on row 24, white on magenta, for half a second.
void Notice(const std::string& text) {
  constexpr int kMagenta = 5, kWhite = 15;
  MsgLine(kMsgSaveShow, 24, kMagenta, kWhite, text);
  plat::SleepFixed(500);
  MsgLine(kMsgClear, 24, kMagenta, kWhite, text);
}

struct Setup {
  StdFlags flags;
  int rateClass = 0;
  int fractional = 0;
  int bandwidth = 0;  // of the position handled before
  int ipMask = 0;
};

void SetUpPosition(Setup& s, int Sx, int position, int boardType, int gxbType, int gxbInfo) {
  const int lane = kXcvrLanes[size_t(position - 1)];
  const LaneActions a = ActionsOf(position, gxbType);
  if (a.rxRate) {
    int profile = s.flags.hd ? 1 : 0;
    if (VRd8(kRegRxProfile) & 0x10) profile = 3;
    const int gxVersion = gxbType == kGxbIpType && (gxbInfo & kInfoGxV1) ? 1 : 0;
    int rateCode = 0;
    TQ27m_RxRate(Sx, lane, gxVersion, profile, rateCode);
    if (const int bw = BandwidthOf(rateCode); bw >= 0) s.bandwidth = bw;
    else ErrMsg("RxRate status error:" + Hex(uint32_t(rateCode) & 0xFF, 2));
    TQ27m_Wr_Emphasis(Sx, lane, PmaParamNo::BwO, s.bandwidth);
  }
  if (position <= 4) VWr8(kRegRateClass + uint32_t(position - 1), s.rateClass);
  if (a.calCode && !(gxbInfo & kInfoNoCalCopy)) TQ27m_CopyCalCode(Sx, lane, s.fractional);
  const auto& row = kPresetRows[size_t(kRowOf[size_t(boardType)][size_t(position - 1)])];
  if (a.txPreset)
    for (int p = PmaParamNo::PO1; p <= PmaParamNo::VOD; ++p) TQ27m_Wr_Emphasis(Sx, lane, p, row[size_t(p)]);
  if (a.rxPreset)
    for (int p = PmaParamNo::DCG; p <= PmaParamNo::VGA; ++p)
      TQ27m_Wr_Emphasis(Sx, lane, p, row[size_t(a.rxAlt ? kAltRx + p - PmaParamNo::DCG : p)]);
}

// One module, selected; m its number.
void SetUpModule(Setup& s, int m, int standardWord) {
  const int Sx = m * 256;  // path 0: the codec-board mailbox
  VWr32(kRegInfoAddr, 0);
  const int gxbType = int(VRd32(kRegInfoData));
  VWr32(kRegInfoAddr, 1);
  const int gxbInfo = int(VRd32(kRegInfoData));
  int testLoop = 0;
  if (G.gSfpTestLoop != kTestLoopStop) {
    testLoop = TQ27m_RdInd(Sx, kIndTestLoop);
    G.gSfpTestLoop |= testLoop;
  }
  VWr8(kRegXcvrMode, 2);
  VWr8(kRegOutStd, standardWord & 0xFF);
  Zulp_ComIni(Sx, kSdiAppBaud);
  if (G.gEnGxRcfg == 0) {
    Notice("gEnGxRcfg=0 -> No GX reconfig! ");
    return;
  }
  if (testLoop != 0) {
    Notice("nMod:" + Hex(uint32_t(m)) + " - SFP test Loop mode -> No start-up GX reconfig! ");
    return;
  }
  std::string result, desc, key;
  int boardType = 0, revision = 0, comp = 0;
  Zulp_DetectBrd(Sx, result, desc, key, boardType, revision, comp);
  if (boardType == kNoBoard) boardType = 0;
  if (boardType < 0 || boardType >= kBoardTypes) {
    ErrMsg("IniGx nMod:" + Hex(uint32_t(m)) + " - SDI I/O board type not managed: 0x" +
           Hex(uint32_t(boardType) & 0xFF, 2) + " -> No GX reconfig!");
    return;
  }
  VWr32(kRegHold0, kHoldWord);
  VWr32(kRegHold1, kHoldWord);
  for (int position = 1; position <= kXcvrPositions; ++position) {
    if (gxbType == kGxbIpType && (gxbInfo & kInfoIpPath) && (position == 3 || position == 4)) {
      s.ipMask |= 1 << m;
      continue;
    }
    SetUpPosition(s, Sx, position, boardType, gxbType, gxbInfo);
  }
  TQ27m_IniPMA(Sx, 6, kPmaTx | kPmaRx, 0);
  TQ27m_IniPMA(Sx, 7, kPmaTx | kPmaRx, 6);
  if (gxbInfo & kInfoGxV1) {
    TQ27m_IniPMA(Sx, 10, kPmaTx, 0x43);
    TQ27m_IniPMA(Sx, 11, kPmaTx, 0x43);
  }
  VWr32(kRegHold0, 0);
  VWr32(kRegHold1, 0);
}

}  // namespace

void IniGx(int standardWord, int moduleMask) {
  Setup s;
  Bit_NewStd(standardWord, s.flags);
  s.rateClass = RateClassOf(s.flags);
  if (s.rateClass < 0) {
    ErrMsg("IniGx Undefined std!");
    s.rateClass = 0;
  }
  s.fractional = s.flags.hz50 || s.flags.sd ? 0 : 1;

  const int selected = G.nMod;
  if (G.gSfpTestLoop != kTestLoopStop) G.gSfpTestLoop = 0;
  for (int m = 0; m <= G.gModMax; ++m)
    if ((moduleMask >> m & 1) && VSelMod(m) == 0) SetUpModule(s, m, standardWord);

  if (s.ipMask != 0) {
    int valid = 0, delay = 0, sfp = 0, word = 0;
    Glk_RdOutStd(valid, delay, sfp, word);
    N4m1719_GxIP_FullIni(0, s.ipMask, s.ipMask, sfp ? 7 : 5, 1, 0);
    G.gSfpTestLoop = 0;
  }
  VSelMod(selected);
}
