/*
 * Drives a lane's DFE through its receive reconfiguration channel. Each routine selects channel 2
 * × lane, takes the bus, does masked writes or reads of lane words, and gives the bus back.
 * Adaptation writes a mode-dependent set of words, requests adaptation in word 0x100 and polls
 * that bit. Manual mode copies register-form taps into the words listed in kDfeTapFields. Reads
 * return register form, and DfeTapsToRaw and DfeTapsStr convert between that and signed values
 * with the same table's sign bits, so writes, reads and text all depend on that one table.
 */
#include "access/tq27m_dfe.h"

#include <algorithm>
#include <cstdlib>

#include "access/tq27m_lane.h"
#include "base/numtext.h"
#include "console/msgline.h"

// Index i holds tap i's word, field mask and sign bit, and entry 0 is a placeholder so tap numbers
// index the table directly. Tap 1's sign 0x80 lies outside its mask 0x7F, which is why DfeTapMin
// gives 0 for it.
const std::array<DfeTapField, kDfeTaps + 1> kDfeTapFields{{
    {0, 0, 0},
    {0x14F, 0x7F, 0x80},
    {0x150, 0xFF, 0x80},
    {0x151, 0xFF, 0x80},
    {0x152, 0x7F, 0x40},
    {0x153, 0x7F, 0x40},
    {0x154, 0x3F, 0x20},
    {0x155, 0x3F, 0x20},
    {0x157, 0x7F, 0x40},
    {0x158, 0x7F, 0x40},
    {0x159, 0x7F, 0x40},
    {0x15A, 0x7F, 0x40},
}};

namespace {

constexpr int kModeWord = 0x123, kModeMask = 0x0E;
constexpr int kHeldWord = 0x15E;
constexpr int kAdaptBit = 0x40;  // in word 0x100
constexpr int kTapSelWord = 0x171, kTapSelMask = 0x1E, kTapSelValue = 0x16;
constexpr int kTapIndexWord = 0x14C, kTapIndexMask = 0x3F;
constexpr int kTapReadWord = 0x176;

// Any count other than 3, 7 or 11 maps to 0, the off field, so ModeField(5) is 0, the same as off.
int ModeField(int mode) { return mode == 11 ? 0x0E : mode == 7 ? 0x0A : mode == 3 ? 0x02 : 0; }
// Bits 2-0 of word 0x14D: 4 for mode 3, 0 for 7 and 11, and 7 for every other mode, off included.
int FirstTapsField(int mode) { return mode == 3 ? 4 : (mode == 7 || mode == 11) ? 0 : 7; }
bool On(int mode) { return mode == 3 || mode == 7 || mode == 11; }
// Bounds how many taps the read routines touch: a count of 20 reads 11 taps, and a negative count
// reads none.
int TapCount(int count) { return std::clamp(count, 0, kDfeTaps); }

// Every routine here opens with this pair, and the matching GxGiveBus writes the hand-over bits of
// word 0 back.
void Begin(int Sx, int lane) {
  GxSelect(Sx, GxRxCh(lane));
  GxTakeBus(Sx);
}

}  // namespace

// Taps other than tap 1 are symmetric about zero, e.g. tap 6 spans -31 to 31.
int DfeTapMin(int tap) { return tap == 1 ? 0 : -DfeTapMax(tap); }

int DfeTapMax(int tap) {
  if (tap >= 1 && tap <= 3) return 127;
  if (tap == 6 || tap == 7) return 31;
  return 63;
}

void TQ27m_DfeAdapt(int Sx, int lane, int mode) {
  struct Write {
    int word, mask, value;
  };
  // Order matters here: the last entry sets the adaptation request bit, so every mode setting is
  // in place before adaptation is asked for.
  const Write writes[] = {
      {kModeWord, kModeMask, ModeField(mode)},
      {0x148, 0x1F, mode == 11 ? 0x1F : On(mode) ? 0x1D : 0x1C},
      {0x14B, 0x80, 0},
      {0x15B, 0x15, mode == 11 ? 0 : On(mode) ? 0x04 : 0x05},
      {kHeldWord, 0x01, 0},
      {0x160, 0x01, 1},
      {0x166, 0x01, 1},
      {0x167, 0x01, 1},
      {0x163, 0xE0, 0},
      {0x14D, 0x07, FirstTapsField(mode)},
      {0x124, 0x20, 0},
      {0x149, 0x10, 0x10},
      {kGxCalReq, kAdaptBit, kAdaptBit},
  };
  Begin(Sx, lane);
  for (const Write& w : writes) GxModify(Sx, w.word, w.mask, w.value);
  // Polling starts only after the bus is given back; a clear adaptation bit ends the wait quietly.
  GxGiveBus(Sx);
  // Holds the last value read so the timeout message can show it.
  int32_t last = 0;
  for (int i = 0; i < kGxBusyReads; ++i) {
    last = GxRead(Sx, kGxCalReq);
    if (!(last & kAdaptBit)) return;
  }
  ErrMsg("TimeOut TQ27m_DfeAdapt - Rd @0x100=0x" + Hex(uint32_t(last)));
}

void TQ27m_DfeManual(int Sx, int lane, int mode, const DfeTapSet& taps) {
  Begin(Sx, lane);
  GxModify(Sx, kModeWord, kModeMask, ModeField(mode));
  // Any tap mode writes 0 into bits 4-0 of word 0x148 and off writes 0x1C, unlike adaptation's
  // 0x1D or 0x1F.
  GxModify(Sx, 0x148, 0x1F, On(mode) ? 0 : 0x1C);
  GxModify(Sx, 0x14B, 0x80, 0);
  GxModify(Sx, 0x15B, 0x15, 5);
  // Bit 0 of word 0x15E is what TQ27m_Read_DFE_Mode reports as the held flag.
  for (int word : {kHeldWord, 0x160, 0x166, 0x167}) GxModify(Sx, word, 0x01, 1);
  // All eleven taps are written whatever the mode, and they must already be in register form;
  // callers holding signed taps go through TQ27m_DfeManualNorm.
  for (int i = 1; i <= kDfeTaps; ++i) GxModify(Sx, kDfeTapFields[size_t(i)].word, kDfeTapFields[size_t(i)].mask, taps[size_t(i)]);
  GxModify(Sx, 0x163, 0xE0, 0xE0);
  GxModify(Sx, 0x14D, 0x07, FirstTapsField(mode));
  GxModify(Sx, 0x124, 0x20, 0x20);
  GxGiveBus(Sx);
}

void TQ27m_DfeManualNorm(int Sx, int lane, int mode, DfeTapSet& taps) {
  // The caller's array keeps the register form afterwards: tap 4 = -5 becomes 5 | 0x40 = 0x45.
  DfeTapsToRaw(taps);
  TQ27m_DfeManual(Sx, lane, mode, taps);
}

void TQ27m_Read_DFE_Mode(int Sx, int lane, int& mode, int& held) {
  Begin(Sx, lane);
  const int field = GxRead(Sx, kModeWord) & kModeMask;
  held = GxRead(Sx, kHeldWord) & 1;
  GxGiveBus(Sx);
  // Held is set even when the mode field is abnormal.
  switch (field) {
    case 0x0E: mode = 11; break;
    case 0x0A: mode = 7; break;
    case 0x02: mode = 3; break;
    case 0x00: mode = 0; break;
    default: ErrMsg("TQ27m_Read_DFE_Mode - Abnormal value @Reg0x176");
  }
}

void TQ27m_RdDfeTaps(int Sx, int lane, int count, DfeTapSet& taps) {
  // Taps above the count stay 0, and element 0 keeps the count as given, without clamping.
  taps.fill(0);
  taps[0] = count;
  Begin(Sx, lane);
  for (int i = 1; i <= TapCount(count); ++i) {
    GxModify(Sx, kTapSelWord, kTapSelMask, kTapSelValue);
    // Select and index are rewritten before each read; tap i is indexed at i + 29, so tap 1 uses
    // index 30 and tap 11 index 40.
    GxModify(Sx, kTapIndexWord, kTapIndexMask, (i + 29) & kTapIndexMask);
    taps[size_t(i)] = GxRead(Sx, kTapReadWord) & kDfeTapFields[size_t(i)].mask;
  }
  GxGiveBus(Sx);
}

void TQ27m_RdDfeManTaps(int Sx, int lane, int count, DfeTapSet& taps) {
  taps[0] = count;
  Begin(Sx, lane);
  for (int i = 1; i <= kDfeTaps; ++i) {
    // All eleven words are read even for a smaller count; taps above it are set to 0.
    const int32_t reg = GxRead(Sx, kDfeTapFields[size_t(i)].word);
    taps[size_t(i)] = i <= TapCount(count) ? reg & kDfeTapFields[size_t(i)].mask : 0;
  }
  GxGiveBus(Sx);
}

void TQ27m_RdDfeTapsStr(int Sx, int lane, int count, DfeTapSet& taps, std::string& text) {
  TQ27m_RdDfeTaps(Sx, lane, count, taps);
  DfeTapsStr(taps, 1, text);
}

void TQ27m_RdDfeManTapsStr(int Sx, int lane, int count, DfeTapSet& taps, std::string& text) {
  TQ27m_RdDfeManTaps(Sx, lane, count, taps);
  DfeTapsStr(taps, 1, text);
}

void DfeTapsToRaw(DfeTapSet& taps) {
  for (int i = 1; i <= kDfeTaps; ++i)
    if (taps[size_t(i)] < 0) taps[size_t(i)] = std::abs(taps[size_t(i)]) | kDfeTapFields[size_t(i)].sign;
}

void DfeTapsStr(DfeTapSet& taps, int spacing, std::string& text) {
  text.clear();
  for (int i = 1; i <= kDfeTaps; ++i) {
    int& tap = taps[size_t(i)];
    const int sign = kDfeTapFields[size_t(i)].sign;
    // Register form to signed in place: tap 4 = 0x45 has sign 0x40, so it becomes -(0x45 & 0x3F) =
    // -5.
    if (tap & sign) tap = -(tap & (sign - 1));
    // A negative spacing gives no blanks.
    if (i > 1) text += std::string(size_t(std::max(spacing, 0)), ' ');
    text += StrZS(tap, i <= 3 ? 3 : 2);
  }
}
