/*
 * Runs the LMH chips' register sequences as lists of steps that RunSteps carries out in order.
 * Page selections and masked writes go through Tulp_LMH_Rmw, and a pulse sets and then clears the
 * CDR bits of register 0x0A. The public set-up routines are fixed step lists. The readers select a
 * page, switch the monitor or the status select on, read with Tulp_LMH_SPI_Rd and switch back.
 * CdrLocked leaves page 4 and status select 0 in place, and RdStatField and EyeScan write on top
 * of that state without selecting a page again.
 */
#include "pic/lmh_setup.h"

#include <initializer_list>

#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/lmh_access.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "platform/screen.h"

namespace {

// Page and Set run the same way. Pause sleeps for s.value ms and touches no register.
enum class LmhOp { Page, Set, Pulse, Pause };
struct LmhStep {
  LmhOp op;
  int reg = 0, mask = 0, value = 0;
};
// Mask 0x07 limits the write to the page bits: Page(4) writes 4 into bits 2-0 of 0xFF and keeps
// bits 7-3.
constexpr LmhStep Page(int n) { return {LmhOp::Page, kLmhPageReg, 0x07, n}; }
constexpr LmhStep Set(int reg, int mask, int value) { return {LmhOp::Set, reg, mask, value}; }
// Its reg, mask and value stay 0, because RunSteps takes kCdrReg and kCdrPulseBits for a pulse
// instead.
constexpr LmhStep kPulse{LmhOp::Pulse};
constexpr int kCdrReg = 0x0A, kCdrPulseBits = 0x0C;
constexpr int kLockReg = 2, kLockBits = 0x18, kStatusSelectReg = 0x0C;
constexpr int kAutoRange = 4;
constexpr int kMonitorReg = 0x24, kMonitorTries = 5, kMonitorDataReg = 0x26;
constexpr int kScanRowShow = 1, kScanColShow = 78;
constexpr int kBoostLockReads = 51;

// Steps run strictly in list order, so a Page step must come before the writes meant for that
// page. No step's outcome is checked.
void RunSteps(int device, std::initializer_list<LmhStep> steps) {
  for (const LmhStep& s : steps) {
    switch (s.op) {
      case LmhOp::Page:
      case LmhOp::Set: Tulp_LMH_Rmw(device, s.reg, s.value, s.mask); break;
      case LmhOp::Pulse:
        // Register 0x0A is a page 4 register, so every list with a pulse selects page 4 earlier.
        Tulp_LMH_Rmw(device, kCdrReg, kCdrPulseBits, kCdrPulseBits);
        Tulp_LMH_Rmw(device, kCdrReg, 0, kCdrPulseBits);
        break;
      case LmhOp::Pause: plat::SleepFixed(s.value); break;
    }
  }
}

// value starts at 0, and the caller gets 0 if the read sets nothing.
int ReadReg(int device, int reg) {
  int value = 0;
  Tulp_LMH_SPI_Rd(device, reg, value);
  return value;
}

// Both bits must be set: 0x18 counts as locked, while 0x08 or 0x10 does not.
bool Locked(int value) { return (value & kLockBits) == kLockBits; }

// Page 4 with the lock status selected: whether register 2 says locked.
bool CdrLocked(int device) {
  // The lock bits only show in register 2 with select bits 7-4 at 0. This page and selection stay
  // in place after the return.
  RunSteps(device, {Page(4), Set(kStatusSelectReg, 0xF0, 0)});
  return Locked(ReadReg(device, kLockReg));
}

}  // namespace

void Tulp_LMH_ReIni(int device) {
  RunSteps(device, {Page(4), Set(0x00, 0x04, 0x04), Page(5), Set(0x00, 0x04, 0x04), Page(0), Set(0xE2, 0x01, 0x01),
                    {LmhOp::Pause, 0, 0, 1}});
}
void Tulp_LMH_CdrReset(int device) { RunSteps(device, {Page(4), kPulse}); }
void Tulp_LMH_CdIni(int device) {
  RunSteps(device, {Page(4), Set(0x16, 0xFF, 0x25), Set(0x55, 0x02, 0x02), Set(0x6A, 0xFF, 0x00), kPulse});
}
void Tulp_LMH_CdRateSdi(int device) { RunSteps(device, {Page(4), Set(0x2F, 0xC0, 0x00), kPulse}); }
void Tulp_LMH_CdRate10G(int device) { RunSteps(device, {Page(4), Set(0x2F, 0xC0, 0x40), kPulse}); }
void Tulp_LMH_EqRateSdi(int device) {
  RunSteps(device, {Page(5), Set(0x33, 0x30, 0x30), Page(4), Set(0x3F, 0x1C, 0x1C), Set(0x31, 0x03, 0x00),
                    Set(0x1C, 0x0C, 0x08), Set(0x2F, 0xC0, 0x00), kPulse});
}
void Tulp_LMH_EqRate10G(int device) {
  RunSteps(device, {Page(5), Set(0x33, 0x30, 0x30), Page(4), Set(0x01, 0x02, 0x02), Set(0x3F, 0x1C, 0x1C),
                    Set(0x31, 0x03, 0x03), Set(0x1C, 0x0C, 0x08), Set(0x2F, 0xC0, 0x40), kPulse});
}

// The eye readings 0x27 and 0x28 are taken while the monitor bits written in the first list are in
// effect.
void Tulp_LMH_RdHeoVeo(int device, int& heo, int& veo) {
  RunSteps(device, {Page(4), Set(0x3E, 0x80, 0), Set(0x11, 0xE0, 0), Set(0x23, 0x80, 0x80), Set(0x24, 0x02, 0x02)});
  heo = ReadReg(device, 0x27);
  veo = ReadReg(device, 0x28);
  // This list has no Page step and relies on page 4 still being selected. It sets 0x3E bit 7 and
  // 0x11 bits 7-5 to fixed values rather than to what they held before.
  RunSteps(device, {Set(0x3E, 0x80, 0x80), Set(0x23, 0x80, 0), Set(0x11, 0xE0, 0xE0)});
}

void Tulp_LMH_RdStatField(int device, int& value) {
  if (!CdrLocked(device)) {
    // 0x0F lies outside the 0-7 that a locked reading can give, so callers can tell the two cases
    // apart.
    value = 0x0F;
  } else {
    RunSteps(device, {Set(kStatusSelectReg, 0xF0, 0x30)});
    // Select 3 shows the field in bits 5-3. For example, register 2 = 0x2C gives 0x2C >> 3 = 5,
    // and 5 & 7 = 5.
    value = ReadReg(device, kLockReg) >> 3 & 0x07;
  }
  // The status select goes back to 0 on both paths, so the lock bits are readable again next time.
  RunSteps(device, {Set(kStatusSelectReg, 0xF0, 0)});
}

void Tulp_LMH_RdP5Reg25(int device, int& value) {
  RunSteps(device, {Page(5)});
  value = ReadReg(device, 0x25);
}

void LMH1218_RdBoost(int device, int& boost) {
  RunSteps(device, {Page(4), Set(0x2D, 0x08, 0), Set(0x2C, 0x40, 0x40), Set(0x3E, 0x80, 0x80), Set(0x6A, 0xFF, 0x44),
                    Set(0x31, 0x60, 0x20), kPulse, Set(kStatusSelectReg, 0xF0, 0)});
  bool locked = false;
  // The loop stops at the first locked read and makes at most 51 reads, with no pause between
  // them.
  for (int i = 0; i < kBoostLockReads && !locked; ++i) locked = Locked(ReadReg(device, kLockReg));
  if (!locked) {
    Beep2();
    ErrMsg("LMH1218_RdBoost Error - Not locked!");
    // 0xFF marks the failure. The set-up writes made above are not undone on this path.
    boost = 0xFF;
    return;
  }
  boost = ReadReg(device, 0x52);
  // The boost is copied whole into register 3 before the other bits are put back.
  RunSteps(device, {Set(0x03, 0xFF, boost), Set(0x2D, 0x08, 0x08), Set(0x31, 0x60, 0), Set(0x3E, 0x80, 0),
                    Set(0x6A, 0xFF, 0), Set(0x2C, 0x40, 0)});
}

void Tulp_LMH_EyeScan(int device, int range, int value2A, EomMap& map) {
  // The map is reshaped only when it does not already cover 0..kEomSteps-1 in both dimensions, so
  // a larger map is kept as it is.
  if (map.Lo(1) != 0 || map.Hi(1) < kEomSteps - 1 || map.Lo(2) > 0 || map.Hi(2) < kEomSteps - 1) DimEomMap(map);
  if (!CdrLocked(device)) {
    for (int i = 0; i < kEomSteps; ++i)
      for (int j = 0; j < kEomSteps; ++j) map(i, j) = 0;
    return;
  }
  // Bytes still waiting in the receive FIFO would mix with the eye data, so they are reported, the
  // FIFO is reset and a key is awaited.
  const int waiting = Tulp_ComLoc();
  if (waiting != 0) {
    plat::Scr().PrintLine("Nbr of Data in RCV FIFO After Tulp_LMH_SPI_RdEOM:" + StrS(waiting));
    Tulp_ComReset();
    PressAnyKey();
  }
  // range * 64 places range 0-3 in the top bits of 0x11; for example, range 2 gives 0x80.
  RunSteps(device, {Set(0x2A, 0xFF, value2A), Set(0x3E, 0x80, 0), Set(0x2C, 0x40, range == kAutoRange ? 0x40 : 0),
                    Set(0x11, 0xE0, range * 64), Set(kMonitorReg, 0x80, 0x80), Set(kMonitorReg, 0x01, 0x01)});
  // On each pass the code waits up to five reads for 0x24 bit 0 to clear, then reads 0x26 once and
  // discards the value.
  for (int pass = 0; pass < 2; ++pass) {
    PIC_SPI_LMH_NR(device, kMonitorReg, 0, 0x01, kMonitorTries);
    ReadReg(device, kMonitorDataReg);
  }
  // Each call reads kLmhEomRows rows. The first row number appears as two digits at row 1, column
  // 78 to show progress.
  for (int r = 0; r < kEomSteps; r += kLmhEomRows) {
    plat::Scr().Locate(kScanRowShow, kScanColShow);
    plat::Scr().Print(StrZ(r, 2));
    Tulp_LMH_SPI_RdEOM(device, r, map);
  }
  plat::Scr().Locate(kScanRowShow, kScanColShow);
  // Two blanks erase the last progress number.
  plat::Scr().Print("  ");
  // Mask 0x81 clears both monitor bits in one write, and only bit 5 of 0x11 is set back.
  RunSteps(device, {Set(kMonitorReg, 0x81, 0), Set(0x2C, 0x40, 0x40), Set(0x11, 0x20, 0x20), Set(0x3E, 0x80, 0x80)});
}
