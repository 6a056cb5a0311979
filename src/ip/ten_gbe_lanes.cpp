// The lane preset and the receiver keys of the 10GbE test menus: equaliser, converged
// gains, adaptation modes and DFE taps of both SFP lanes.
#include <array>
#include <cstdint>
#include <string>

#include "access/codec_mbx_cmds.h"
#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "console/key_numeric.h"
#include "console/msgline.h"
#include "ip/ten_gbe_menus.h"
#include "platform/io.h"
#include "transceiver/xcvr_reconfig.h"

namespace {

constexpr int32_t kTglChannelByte = 0x1000;
constexpr uint32_t kTglTake = 2, kTglGiveBack = 3;
constexpr int32_t kTglAdaptReg = 0x400;
constexpr uint32_t kTglAdapting = 0x40;
// The wait for an adaptation, in reads of 0x400 a lane (as the bus's own busy wait).
constexpr int kTglAdaptReads = 3000;
constexpr int kTglHeadRow = 17;

// The lanes, SFP1 first: those key H chose, or the older variant's fixed pair.
using TglPair = std::array<int, 2>;
TglPair TglLanes() { return {glch_sfp1, glch_sfp2}; }
constexpr TglPair kTglOldLanes = {11, 12};

// One access of a lane's reconfiguration bus: its receive side selected and taken.
void TglOpen(int channel) {
  Xcvr_WrByte(uint32_t(kTglChannelByte), (2 * channel) & 0xFF);
  ReCfg_Modify32(0, 3, kTglTake);
}
void TglClose() { ReCfg_Modify32(0, 3, kTglGiveBack); }

void TglAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// The equaliser values of key 5 on a lane whose bus is held.
void TglEqWrites() {
  ReCfg_Modify32(0x47C, 0x30, 0x10);
  ReCfg_Modify32(0x430, 0x07, 5);
  ReCfg_Modify32(0x470, 0xE0, 0x40);
}

// One adaptation mode: the fields of the keys 9, 1 and 2, 0x400's start bit last.
struct TglField {
  int32_t reg;
  uint32_t mask;
};
constexpr std::array<TglField, 13> kTglModeFields = {{{0x48C, 0x0E},
                                                       {0x520, 0x1F},
                                                       {0x52C, 0x80},
                                                       {0x56C, 0x15},
                                                       {0x578, 0x01},
                                                       {0x580, 0x01},
                                                       {0x598, 0x01},
                                                       {0x59C, 0x01},
                                                       {0x58C, 0xE0},
                                                       {0x534, 0x03},
                                                       {0x490, 0x20},
                                                       {0x524, 0x10},
                                                       {kTglAdaptReg, kTglAdapting}}};
using TglMode = std::array<uint32_t, kTglModeFields.size()>;
constexpr TglMode kTglDfeOff = {0, 0, 0, 5, 1, 1, 1, 1, 0xE0, 3, 0x20, 0x10, 0x40};
constexpr TglMode kTglDfeContinuous = {0x0E, 0x1F, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0x10, 0x40};
constexpr TglMode kTglDfeManual = {0x0E, 0, 0, 5, 1, 1, 1, 1, 0xE0, 0, 0x20, 0x10, 0x40};

// Polls the adaptation's start bit with a dot a read until it clears; a bounded wait.
void TglAwaitAdaptation() {
  plat::Screen& s = plat::Scr();
  uint32_t v = 0;
  for (int i = 0; i < kTglAdaptReads; ++i) {
    v = VRd32(kTglAdaptReg);
    s.Print(".");
    if (!(v & kTglAdapting)) return;
  }
  ErrMsg("TimeOut 10Gbe adaptation - Rd @0x400=0x" + Hex(v));
}

void TglAdaptMode(const TglMode& values, bool wait) {
  for (int lane : TglLanes()) {
    TglOpen(lane);
    for (size_t i = 0; i < kTglModeFields.size(); ++i)
      ReCfg_Modify32(kTglModeFields[i].reg, kTglModeFields[i].mask, values[i]);
    TglClose();
    if (wait) TglAwaitAdaptation();
  }
  if (wait) AnyKeyWait();
}

// The AC gain that a converged CTLE code stands for.
int TglAcGain(uint32_t code) {
  if (code == 14) return 27;
  if (code == 15) return 31;
  return int(2 * code);
}

// A converged DFE tap in sign-magnitude form: taps 1 to 3 seven bits, 6 and 7 five,
// the others six (i counts from 0).
int TglSignedTap(int i, uint32_t word) {
  uint32_t magnitude = 0x3F, sign = 0x40;
  if (i <= 2) {
    magnitude = 0x7F;
    sign = 0x80;
  } else if (i == 5 || i == 6) {
    magnitude = 0x1F;
    sign = 0x20;
  }
  const int v = int(word & magnitude);
  return (word & sign) ? -v : v;
}

// Taps 10 and 11 stand under their wider headers.
int TglTapColumn(int i) {
  if (i == 9) return 68;
  if (i == 10) return 75;
  return 13 + 6 * i;
}


// Key 5 on a pair of lanes (row 20 column 1 the cursor; nothing shown).
void TglSetEq(const TglPair& lanes) {
  plat::Scr().Locate(20, 1);
  for (int lane : lanes) {
    TglOpen(lane);
    TglEqWrites();
    TglClose();
  }
}

// Key 4 on a pair of lanes.
void TglShowCtle(const TglPair& lanes) {
  TglAt(kTglHeadRow, 1, "                              SFP1    SFP2");
  TglAt(kTglHeadRow + 1, 1, "Converged AC CTLE value : ");
  TglAt(kTglHeadRow + 2, 1, "Converged VGA value     : ");
  int col = 31;
  for (int lane : lanes) {
    TglOpen(lane);
    ReCfg_Modify32(0x530, 0x3F, 27);
    const uint32_t v = Xcvr_RdDW(0x5DC);
    TglClose();
    TglAt(kTglHeadRow + 1, col, StrS(TglAcGain(v & 0x0F)));
    TglAt(kTglHeadRow + 2, col, StrS(int32_t(v >> 4 & 7)));
    col += 8;
  }
  plat::Scr().NewLine();
  AnyKeyWait();
}

// The older variant's adaptation modes: eleven fields (no 0x534, no start bit), then
// two pulses in 0x524 (bit 6, then bit 5, each written 0 then 1); nothing awaited.
constexpr size_t kTglOldFields = 11;
using TglOldMode = std::array<uint32_t, kTglOldFields>;
// The fields of the table above without 0x534 (index 9) and 0x400 (index 12).
constexpr std::array<size_t, kTglOldFields> kTglOldFieldAt = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
constexpr TglOldMode kTglOldCtleTrigDfeOff = {2, 0x1C, 0x80, 0x15, 0, 0, 0, 0, 0xE0, 0x20, 0x10};
constexpr TglOldMode kTglOldDfeOff = {0, 0, 0, 5, 1, 1, 1, 1, 0xE0, 0x20, 0x10};
constexpr TglOldMode kTglOldDfeContinuous = {0x0E, 0x1F, 0, 0, 0, 1, 1, 0, 0, 0, 0x10};
constexpr TglOldMode kTglOldCtleTrigDfeContinuous = {0x0E, 0x1F, 0, 0, 0, 0, 0, 0, 0xE0, 0, 0x10};
constexpr TglOldMode kTglOldDfeManual = {0x0E, 0, 0, 5, 1, 1, 1, 1, 0xE0, 0x20, 0x10};

void TglOldAdaptMode(const TglOldMode& values) {
  for (int lane : kTglOldLanes) {
    TglOpen(lane);
    for (size_t i = 0; i < kTglOldFields; ++i) {
      const TglField& f = kTglModeFields[kTglOldFieldAt[i]];
      ReCfg_Modify32(f.reg, f.mask, values[i]);
    }
    for (uint32_t bit : {0x40u, 0x20u}) {
      ReCfg_Modify32(0x524, bit, 0);
      ReCfg_Modify32(0x524, bit, bit);
    }
    TglClose();
  }
  AnyKeyWait();
}

}  // namespace

void Xcvr_SfpLanePreset(int channel) {
  Xcvr_SelRxRate(channel, 0);
  Xcvr_SelTxPll(channel, 0);
  const int tx = 2 * channel + 1, rx = 2 * channel;
  Xcvr_WrPmaParam(tx, XcvrParam::PO1, -8);
  Xcvr_WrPmaParam(tx, XcvrParam::PO2, 0);
  Xcvr_WrPmaParam(tx, XcvrParam::PR1, 0);
  Xcvr_WrPmaParam(tx, XcvrParam::PR2, 0);
  Xcvr_WrPmaParam(tx, XcvrParam::VOD, 31);
  Xcvr_WrPmaParam(rx, XcvrParam::DCG, 5);
  Xcvr_WrPmaParam(rx, XcvrParam::ACG, 11);
  Xcvr_WrPmaParam(rx, XcvrParam::VGA, 2);
  TglOpen(channel);
  TglEqWrites();
  TglClose();
}

void Xcvr_10GbeSetEq() { TglSetEq(TglLanes()); }

void Xcvr_10GbeShowEq() {
  static constexpr std::array<int32_t, 4> kRegs = {0x46C, 0x47C, 0x430, 0x470};
  static constexpr std::array<const char*, 4> kLabels = {"one_stage_enable(hexa) : ", "EQ_BW_SEL reg   (hexa) : ",
                                                        "Slew rate reg   (hexa) : ", "Termination reg (hexa) : "};
  TglAt(kTglHeadRow, 1, "                           SFP1    SFP2");
  for (size_t k = 0; k < kLabels.size(); ++k) TglAt(kTglHeadRow + 1 + int(k), 1, kLabels[k]);
  int col = 29;
  for (int lane : TglLanes()) {
    TglOpen(lane);
    for (size_t k = 0; k < kRegs.size(); ++k) TglAt(kTglHeadRow + 1 + int(k), col, Hex(Xcvr_RdDW(kRegs[k]) & 0xFF, 2));
    TglClose();
    col += 8;
  }
  plat::Scr().NewLine();
  AnyKeyWait();
}

void Xcvr_10GbeShowCtle() { TglShowCtle(TglLanes()); }

void Xcvr_10GbeDfeOff() { TglAdaptMode(kTglDfeOff, true); }
void Xcvr_10GbeDfeContinuous() { TglAdaptMode(kTglDfeContinuous, true); }
void Xcvr_10GbeDfeManual() { TglAdaptMode(kTglDfeManual, false); }

void Xcvr_10GbeShowDfe() {
  TglAt(kTglHeadRow, 1, "            TAP1  TAP2  TAP3  TAP4  TAP5  TAP6  TAP7  TAP8  TAP9  TAP10  TAP11");
  TglAt(kTglHeadRow + 1, 1, "DFE SFP1 :");
  TglAt(kTglHeadRow + 2, 1, "DFE SFP2 :");
  int row = kTglHeadRow + 1;
  for (int lane : TglLanes()) {
    TglOpen(lane);
    for (int i = 0; i < 11; ++i) {
      if (i < 7) {
        ReCfg_Modify32(0x5C4, 0x1E, 0x14);
        ReCfg_Modify32(0x4C0, 0x0F, uint32_t(i + 1));
      } else {
        ReCfg_Modify32(0x5C4, 0x1E, 0x16);
        ReCfg_Modify32(0x530, 0x3F, uint32_t(i + 30));
      }
      TglAt(row, TglTapColumn(i), StrS(TglSignedTap(i, Xcvr_RdDW(0x5D8))));
    }
    TglClose();
    ++row;
  }
  plat::Scr().NewLine();
  AnyKeyWait();
}

void Xcvr_10GbeOldSetEq() { TglSetEq(kTglOldLanes); }
void Xcvr_10GbeOldShowCtle() { TglShowCtle(kTglOldLanes); }

void Xcvr_10GbeOldShowEq() {
  static constexpr std::array<int32_t, 3> kRegs = {0x47C, 0x430, 0x470};
  static constexpr std::array<const char*, 3> kLabels = {"EQ_BW_SEl reg   (hexa) : ", "Slew rate reg   (hexa) : ",
                                                        "Termination reg (hexa) : "};
  TglAt(kTglHeadRow, 1, "                           SFP1    SFP2");
  for (size_t k = 0; k < kLabels.size(); ++k) TglAt(kTglHeadRow + 1 + int(k), 1, kLabels[k]);
  int col = 29;
  for (int lane : kTglOldLanes) {
    TglOpen(lane);
    for (size_t k = 0; k < kRegs.size(); ++k) TglAt(kTglHeadRow + 1 + int(k), col, Hex(Xcvr_RdDW(kRegs[k]) & 0xFF, 2));
    TglClose();
    col += 8;
  }
  plat::Scr().NewLine();
  AnyKeyWait();
}

void Xcvr_10GbeOldShowDfe() {
  TglAt(kTglHeadRow, 1, "                               TAP1  TAP2  TAP3  TAP4  TAP5  TAP6  TAP7");
  TglAt(kTglHeadRow + 1, 1, "Converged DFE tap for SFP1 :");
  TglAt(kTglHeadRow + 2, 1, "Converged DFE tap for SFP2 :");
  int row = kTglHeadRow + 1;
  for (int lane : kTglOldLanes) {
    TglOpen(lane);
    for (int i = 0; i < 7; ++i) {
      ReCfg_Modify32(0x5C4, 0x1E, 0x14);
      ReCfg_Modify32(0x4C0, 0x0F, uint32_t(i + 1));
      // Every tap in the widest form: seven bits and the sign in bit 7.
      TglAt(row, 32 + 6 * i, StrS(TglSignedTap(0, Xcvr_RdDW(0x5D8))));
    }
    TglClose();
    ++row;
  }
  plat::Scr().NewLine();
  AnyKeyWait();
}

void Xcvr_10GbeOldCtleTrigDfeOff() { TglOldAdaptMode(kTglOldCtleTrigDfeOff); }
void Xcvr_10GbeOldDfeOff() { TglOldAdaptMode(kTglOldDfeOff); }
void Xcvr_10GbeOldDfeContinuous() { TglOldAdaptMode(kTglOldDfeContinuous); }
void Xcvr_10GbeOldCtleTrigDfeContinuous() { TglOldAdaptMode(kTglOldCtleTrigDfeContinuous); }
void Xcvr_10GbeOldDfeManual() { TglOldAdaptMode(kTglOldDfeManual); }
