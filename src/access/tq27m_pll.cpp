/*
 * Programs and reports the transceiver PLLs and the lane rate words, using the select, take and
 * give frame of the lane layer. Each setter selects a channel, takes the bus and applies a table
 * of masked writes, picking each entry's first or second value by speed. The setters give the bus
 * back with the calibration start, so the request bit set by the table's last entry takes effect.
 * The lane routines also set both calibration lane masks to the lane's bit around that give-back,
 * then clear them.
 */
#include "access/tq27m_pll.h"

#include <iterator>
#include <limits>

#include "access/tq27m_lane.h"
#include "base/numtext.h"

namespace {

struct PllWrite {
  int word, mask, first, second;
};

// Speed 0 picks first; every other speed picks second, so speed 2 acts like 1.
void Apply(int Sx, const PllWrite* w, int n, int speed) {
  for (int i = 0; i < n; ++i) GxModify(Sx, w[i].word, w[i].mask, speed == 0 ? w[i].first : w[i].second);
}

// A clock of F / divider; a divider of 0 gives a value the text shows as out of range.
float Clock(double f, int divider) {
  return divider == 0 ? std::numeric_limits<float>::infinity() : float(f / divider);
}

// Expects the lane's receive channel selected and the bus taken. It ends by giving the bus back
// with calibration, then clears both masks.
void Recalibrate(int Sx, int lane) {
  GxCalMasks(Sx, GxLaneBit(lane), GxLaneBit(lane));
  GxModify(Sx, kGxCalReq, kGxCalTx | kGxCalRx, kGxCalTx | kGxCalRx);
  GxGiveBus(Sx, kGxGiveBackCal);
  GxCalMasks(Sx, 0, 0);
}

}  // namespace

void TQ27m_SetPllCfg(int Sx, int speed) {
  static constexpr PllWrite kWrites[] = {
      {0x12B, 0xFF, 0x40, 0x28}, {0x12C, 0x01, 0, 0},   {0x12C, 0xF8, 0x18, 0x18}, {0x111, 0x08, 0, 0},
      {0x111, 0x04, 0, 0},       {0x111, 0x02, 0, 0},   {0x110, 0xFF, 22, 11},     {0x10F, 0xFF, 20, 11},
      {0x10E, 0xFF, 11, 7},      {kGxCalReq, kGxCalRx, kGxCalRx, kGxCalRx},
  };
  GxSelect(Sx, kGxChPllA);
  GxTakeBus(Sx);
  Apply(Sx, kWrites, int(std::size(kWrites)), speed);
  GxGiveBus(Sx, kGxGiveBackCal);
}

void TQ27m_SetPll2(int Sx, int speed) {
  static constexpr PllWrite kWrites[] = {
      {0x102, 0xFF, 0xAC, 0xB5}, {0x109, 0xFF, 16, 20}, {kGxCalReq, kGxCalPllB, kGxCalPllB, kGxCalPllB}};
  GxSelect(Sx, kGxChPllB);
  GxTakeBus(Sx);
  Apply(Sx, kWrites, int(std::size(kWrites)), speed);
  GxGiveBus(Sx, kGxGiveBackCal);
}

void TQ27m_PllStr(int Sx, std::string& text) {
  GxSelect(Sx, kGxChPllA);
  GxTakeBus(Sx);
  const int w12C = GxRead(Sx, 0x12C), w111 = GxRead(Sx, 0x111);
  // M is 9 bits: bit 0 of 0x12C gives bit 8 and word 0x12B the low byte. C0 to C2 are built the
  // same way from bits 3, 2 and 1 of 0x111.
  const int m = (w12C & 1) * 256 + (GxRead(Sx, 0x12B) & 0xFF);
  const int n = (w12C & 0xF8) >> 3;
  const int c0 = (w111 >> 3 & 1) * 256 + (GxRead(Sx, 0x110) & 0xFF);
  const int c1 = (w111 >> 2 & 1) * 256 + (GxRead(Sx, 0x10F) & 0xFF);
  const int c2 = (w111 >> 1 & 1) * 256 + (GxRead(Sx, 0x10E) & 0xFF);
  GxGiveBus(Sx);
  // After the speed-0 writes, M = 0x40 = 64 and N = 0x18 >> 3 = 3. So F = 64 × 161.1328125 / 3 =
  // 3437.5, and C0 = 22 gives Clk1 = 156.25.
  const double f = n == 0 ? std::numeric_limits<double>::infinity() : m * kGxPllRefMhz / n;
  auto clk = [&](int c) { return StrReal(Clock(f, c), 3, 4, ""); };
  text = "M=" + StrT(m) + " N=" + StrT(n) + " C0=" + StrT(c0) + " C1=" + StrT(c1) + " C2=" + StrT(c2) +
         " Clk1=" + clk(c0) + " Clk2=" + clk(c1) + " Clk3=" + clk(c2);
}

void TQ27m_Pll2Str(int Sx, std::string& text) {
  GxSelect(Sx, kGxChPllB);
  GxTakeBus(Sx);
  const int w109 = GxRead(Sx, 0x109);
  GxGiveBus(Sx);
  text = "M=" + StrT(w109 & 0xFF);
}

void TQ27m_SetLaneRate(int Sx, int lane, int speed) {
  static constexpr PllWrite kWrites[] = {
      {0x132, 0xF7, 0xB2, 0xB6}, {0x134, 0xF7, 0xC2, 0x82}, {0x135, 0xFF, 0x4A, 0x0A},
      {0x136, 0xFF, 0x0C, 0x0A}, {0x13A, 0xFF, 0x0A, 0x0B}, {0x13B, 0xFF, 0x10, 0x0A},
  };
  GxSelect(Sx, GxRxCh(lane));
  GxTakeBus(Sx);
  Apply(Sx, kWrites, int(std::size(kWrites)), speed);
  // Recalibrate gives the bus back itself, so no GxGiveBus follows.
  Recalibrate(Sx, lane);
}

void TQ27m_RecalLane(int Sx, int lane) {
  GxSelect(Sx, GxRxCh(lane));
  GxTakeBus(Sx);
  Recalibrate(Sx, lane);
}
