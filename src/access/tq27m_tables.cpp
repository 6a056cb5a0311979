/*
 * Keeps the eye-monitor phase order and the five receive-rate profiles as constant tables and
 * copies them into the one-based gOdiPhaseTab and the gRateProfile array of G. Each rate entry is
 * packed into one 32-bit word by RateProfileEntry and split back into word, mask and value.
 * TQ27m_SetGxRegMap derives every transceiver register address in G from one base chosen by the
 * selector path, so those addresses follow the last selector it was given.
 */
#include "access/tq27m_tables.h"

#include <array>

#include "access/settings.h"

namespace {

// The eye monitor steps through its phases in this order.
constexpr std::array<uint8_t, 128> kOdiPhase = {
    113, 112, 115, 114, 119, 118, 117, 116, 125, 124, 127, 126, 123, 122, 121, 120,
    105, 104, 107, 106, 111, 110, 109, 108, 101, 100, 103, 102, 99,  98,  97,  96,
    64,  65,  66,  67,  70,  71,  68,  69,  76,  77,  78,  79,  74,  75,  72,  73,
    88,  89,  90,  91,  94,  95,  92,  93,  84,  85,  86,  87,  82,  83,  80,  81,
    17,  16,  19,  18,  23,  22,  21,  20,  29,  28,  31,  30,  27,  26,  25,  24,
    9,   8,   11,  10,  15,  14,  13,  12,  5,   4,   7,   6,   3,   2,   1,   0,
    32,  33,  34,  35,  38,  39,  36,  37,  44,  45,  46,  47,  42,  43,  40,  41,
    56,  57,  58,  59,  62,  63,  60,  61,  52,  53,  54,  55,  50,  51,  48,  49,
};

// Receive-rate profiles: per entry the lane register word, its mask and the value of
// each of the five profiles. Bits 5-3 of word 0x13A carry the rate code.
struct RateRow {
  // Lane register word; the table's words reach 0x140, within the 12 bits the packed form keeps.
  uint16_t word;
  // The bits of the word that each profile sets.
  uint8_t mask;
  // One value per profile, indexed by profile number 0 to 4.
  std::array<uint8_t, kRateProfiles> value;
};
constexpr std::array<RateRow, kRateEntries> kRates = {{
    {0x00A, 0xFF, {0x01, 0x01, 0x02, 0x02, 0x02}},
    {0x024, 0xEF, {0x04, 0x04, 0x45, 0x45, 0x45}},
    {0x032, 0xFF, {0xF1, 0xF1, 0x21, 0x21, 0x21}},
    {0x033, 0xFF, {0x28, 0x28, 0x02, 0x02, 0x02}},
    {0x03D, 0xFF, {0x23, 0x23, 0x27, 0x27, 0x27}},
    {0x04A, 0xFF, {0x52, 0x52, 0x02, 0x02, 0x02}},
    {0x04C, 0xFF, {0xC0, 0xC0, 0xA0, 0xA0, 0xA0}},
    {0x04D, 0xFF, {0x00, 0x00, 0x07, 0x07, 0x07}},
    {0x051, 0xFF, {0x1F, 0x1F, 0xFF, 0xFF, 0xFF}},
    {0x096, 0xEF, {0x4E, 0x4E, 0x6E, 0x6E, 0x6E}},
    {0x0A0, 0xFF, {0xF5, 0xF5, 0xEB, 0xEB, 0xEB}},
    {0x0A2, 0xFF, {0x00, 0x00, 0x03, 0x03, 0x03}},
    {0x0A3, 0x0B, {0x00, 0x00, 0x08, 0x08, 0x08}},
    {0x0B1, 0x5E, {0x40, 0x40, 0x42, 0x44, 0x44}},
    {0x0B2, 0xFF, {0x78, 0x78, 0x58, 0xD8, 0xD8}},
    {0x0B3, 0x7F, {0x02, 0x02, 0x03, 0x03, 0x03}},
    {0x0C7, 0x03, {0x00, 0x00, 0x01, 0x03, 0x03}},
    {0x112, 0xFF, {0xA1, 0xA1, 0xA1, 0xE1, 0xA1}},
    {0x11B, 0xFF, {0x79, 0x79, 0x71, 0x71, 0x71}},
    {0x11F, 0xFF, {0xC0, 0xC0, 0xC0, 0xD0, 0xC0}},
    {0x135, 0x9F, {0x0E, 0x0E, 0x0E, 0x0A, 0x0E}},
    {0x13A, 0xFF, {0x23, 0x2B, 0x1B, 0x0B, 0x1B}},
    {0x13F, 0x7F, {0x83, 0x83, 0x87, 0x87, 0x87}},
    {0x140, 0xC7, {0x02, 0x02, 0x02, 0x03, 0x03}},
}};

}  // namespace

// Steps are one-based. at() throws std::out_of_range outside 1 to 128. Step 1 gives 113, step 128
// gives 49.
int OdiPhaseCode(int step) { return kOdiPhase.at(size_t(step - 1)); }

// Profile 2, entry 1 packs word 0x024, mask 0xEF and value 0x45 into 0x0024EF45. at() throws for a
// profile or entry out of range.
uint32_t RateProfileEntry(int profile, int entry) {
  const RateRow& r = kRates.at(size_t(entry));
  return uint32_t(r.word) << 16 | uint32_t(r.mask) << 8 | r.value.at(size_t(profile));
}

void TQ27m_SetGxRegMap(int Sx) {
  // Only path 5 moves the base: there GxCfgReg becomes 0x41000, and on every other path it is
  // 0x1000.
  G.gGxBase = (Sx & 0xF) == 5 ? kGxBase5 : 0;
  const int b = G.gGxBase;
  G.GxCfgReg = b + kGxCfgOff;
  G.GxBuildDate = b + kGxBuildDateOff;
  G.GxBuildTime = b + kGxBuildTimeOff;
  G.GxIpCtl = b + kGxIpCtlOff;
  G.GxCalMaskTx = b + kGxCalMaskTxOff;
  G.GxCalMaskRx = b + kGxCalMaskRxOff;
  G.GxTempHist = b + kGxTempHistOff;
  G.GxTemp = b + kGxTempOff;
  G.GxIndWin = b + kGxIndWinOff;
  G.GxIpCore0 = b + kGxIpCore0Off;
  G.GxIpCore1 = b + kGxIpCore1Off;
}

void TQ27m_LoadOdiPhaseTab() {
  // Index i of the table holds step i, so index 0 is never written here.
  for (int i = 1; i <= 128; ++i) G.gOdiPhaseTab(i) = OdiPhaseCode(i);
}

void TQ27m_LoadRateProfiles() {
  for (int p = 0; p < kRateProfiles; ++p) {
    for (int e = 0; e < kRateEntries; ++e) {
      const uint32_t v = RateProfileEntry(p, e);
      // Field 0 takes bits 27-16, field 1 the mask and field 2 the value: profile 0, entry 21
      // gives 0x13A, 0xFF and 0x23.
      G.gRateProfile(p, 0, e) = int(v >> 16 & 0xFFF);
      G.gRateProfile(p, 1, e) = int(v >> 8 & 0xFF);
      G.gRateProfile(p, 2, e) = int(v & 0xFF);
    }
  }
}
