/*
 * Every genlock register access is an index write followed by a data read or write at the same
 * port, done through Wr and Rd. Wider values are split across consecutive indexes, one byte per
 * access. Because index and data are two separate steps, no other access to the port may fall
 * between them.
 */
#include "app/genlock_regs.h"

#include <cstdint>

#include "access/window.h"
#include "app/settings.h"

namespace {

constexpr int kRegPhase0 = 0, kRegPhase1 = 1, kRegPhase2 = 2;
constexpr int kRegVcntLow = 0, kRegVcnt = 1;
constexpr int kRegLineInt0 = 4, kRegLineInt1 = 5;
constexpr int kRegOutStdLow = 8, kRegOutStdHigh = 9;
constexpr int kRegDacLow = 0x10, kRegDacHigh = 0x11;
constexpr int kRegMode = 0x12;
constexpr int kRegControl = 0x13;
constexpr int kRegPhGen = 0x15;

void Wr(int index, int value) {
  // The uint8_t cast keeps only the low 8 bits, so callers pass shifted values unmasked. For
  // example, DAC 0x0ABC writes 0x0A to the high register and then 0xBC to the low one.
  PortIdxWr8(G.gGlkIoBase, uint8_t(index));
  PortWr8(G.gGlkIoBase, uint8_t(value));
}

int Rd(int index) {
  PortIdxWr8(G.gGlkIoBase, uint8_t(index));
  return PortRd8(G.gGlkIoBase);
}

}  // namespace

void Glk_WrPhase(int phase) {
  // Bits 16 to 23 go out first with bit 7 forced on, and the low byte goes out last.
  Wr(kRegPhase2, (phase >> 16 & 0xFF) | 0x80);
  Wr(kRegPhase1, phase >> 8);
  Wr(kRegPhase0, phase);
}

void Glk_WrLineInt(int value) {
  Wr(kRegLineInt0, value & 1);
  Wr(kRegLineInt1, value >> 1);
}

void Glk_WrStdReg(int value) { Wr(kGlkRegStd, value); }

void Glk_WrMode(int value) { Wr(kRegMode, value); }

void Glk_WrDac(int value) {
  Wr(kRegDacHigh, value >> 8);
  Wr(kRegDacLow, value);
}

void Glk_WrReg13(int value) { Wr(kRegControl, value); }

void Glk_WrIntFlag(int value) { Wr(kGlkRegIntFlags, value); }

void Glk_WrPhGen(int offset, int period) {
  Wr(kRegPhGen + 2, offset >> 16);
  Wr(kRegPhGen + 1, offset >> 8);
  Wr(kRegPhGen, offset);
  Wr(kRegPhGen + 4, period >> 8);
  Wr(kRegPhGen + 3, period);
}

void Glk_RdCurDac(int& dac) {
  // The high byte is read into a local first because the evaluation order of the two Rd calls in
  // one expression would be unspecified.
  const int high = Rd(kRegDacHigh);
  dac = high * 256 + Rd(kRegDacLow);
}

void Glk_RdVcnt(int& field, int& line) {
  const int high = Rd(kRegVcnt);
  const int low = Rd(kRegVcntLow);
  field = high >> 7;
  line = (high & 0x7F) * 4 + (low & 3);
}

void Glk_RdStat(int& present, int& locked, int& detected, int& interrupts) {
  present = Rd(kRegPhase2) >> 4 & 1;
  locked = Rd(kGlkRegStd) & 1;
  detected = Rd(kRegMode);
  interrupts = Rd(kGlkRegIntFlags);
}

void Glk_WrOutStd(int valid, int delay, int sfp, int word) {
  // Masking keeps bits above 12 from spilling into the valid, delay and SFP bits of register 9.
  word &= 0x1FFF;
  Wr(kRegOutStdLow, word);
  Wr(kRegOutStdHigh, (valid & 1) << 7 | (delay & 1) << 6 | (sfp & 1) << 5 | word >> 8);
}

void Glk_RdOutStd(int& valid, int& delay, int& sfp, int& word) {
  const int low = Rd(kRegOutStdLow);
  const int high = Rd(kRegOutStdHigh);
  valid = high >> 7 & 1;
  delay = high >> 6 & 1;
  sfp = high >> 5 & 1;
  word = (high & 0x1F) << 8 | low;
}
