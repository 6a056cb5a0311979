/*
 * Keeps the genlock block's control registers and works out the line interrupt from the counter's
 * Timing rather than from events. Genlock passes each access together with the timing at that
 * moment. The crossings of the interrupt line are counted from lines elapsed and compared with
 * intSeen_, and Settle folds what is owed into flags_ before any write that changes it.
 */
#include "sim/genlock_control.h"

#include <algorithm>
#include <initializer_list>

#include "sim/genlock.h"

namespace sim {

GlkControl::GlkControl(const Scenario& scenario, int outputCode)
    : ref_(-1), locked_(scenario.Is("genlock.lock", "locked")), dac_(uint16_t(scenario.Number("genlock.dac"))) {
  const std::string& ref = scenario.Value("genlock.ref");
  // Any other word, such as none, leaves ref_ at -1, no reference; output keeps only the low three
  // bits of the generating code.
  if (ref == "output") ref_ = outputCode & 7;
  else if (const GlkStandard* s = FindGlkStandard(ref.c_str())) ref_ = s->code;
}

uint8_t GlkControl::Detected() const {
  uint8_t v = mode_ & 0xC0;
  if (Locked()) v |= 0x30;
  if (Present()) v |= uint8_t(0x08 | (ref_ & 7));
  return v;
}

int64_t GlkControl::LineIntCount(const Timing& now) const {
  const GlkStandard& s = *now.std;
  const int line = LineInt();
  // The counter shows a line of each field (or progressive frame) once, and holds its
  // top value to the end of a long field: it reaches line L in a field of n lines when
  // L <= min(n - 1, top).
  const int field0 = s.interlaced ? (s.lines + 1) / 2 : s.lines;
  const int field1 = s.lines - field0;
  auto reaches = [&](int n) { return n > 0 && line <= std::min(n - 1, Genlock::kCounterMax); };
  int64_t count = 0;
  for (int64_t at : {reaches(field0) ? int64_t(line) : -1, reaches(field1) ? int64_t(field0 + line) : -1})
    if (at >= 0 && now.linesElapsed >= at) count += (now.linesElapsed - at) / s.lines + 1;
  return count;
}

uint8_t GlkControl::Pending(const Timing& now) const {
  return (control_ & 1) && LineIntCount(now) > intSeen_ ? kIntLine : 0;
}

void GlkControl::Settle(const Timing& now) {
  flags_ |= Pending(now);
  intSeen_ = LineIntCount(now);
}

bool GlkControl::Read(int index, const Timing& now, uint8_t& value) const {
  switch (index) {
    case kRegPhase2:
      value = uint8_t((Present() ? kRefPresent : 0) | (Locked() ? kPllLocked : 0));
      return true;
    case kRegStd:
      value = uint8_t((stdReg_ & 0xFE) | (Locked() ? 1 : 0));
      return true;
    case kRegDacLow:
      value = uint8_t(dac_);
      return true;
    case kRegDacHigh:
      value = uint8_t(dac_ >> 8);
      return true;
    case kRegMode:
      value = Detected();
      return true;
    case kRegIntFlags:
      value = Flags(now);
      return true;
    default:
      return false;
  }
}

void GlkControl::Write(int index, uint8_t value, const Timing& now) {
  switch (index) {
    case kRegPhase0:
    case kRegPhase1:
    case kRegPhase2:
      phase_[index] = value;
      break;
    case kRegStd:
      stdReg_ = value;
      break;
    case kRegLineInt0:
    case kRegLineInt1:
      // Settling first keeps crossings of the old line owed; recounting afterwards means crossings
      // of the new line already passed raise nothing.
      Settle(now);
      lineInt_[index - kRegLineInt0] = value;
      intSeen_ = LineIntCount(now);
      break;
    case kRegDacLow:
      dac_ = uint16_t((dac_ & 0xFF00) | value);
      // Only a low-byte write records history, with the full 16-bit value.
      if (dacWrites_.size() == kDacHistory) dacWrites_.pop_front();
      dacWrites_.push_back(dac_);
      ++dacWriteCount_;
      break;
    case kRegDacHigh:
      dac_ = uint16_t((dac_ & 0x00FF) | value << 8);
      break;
    case kRegMode:
      mode_ = value;
      break;
    case kRegControl:
      // Settling under the old control value means crossings made while disabled are not owed
      // after enabling, and those owed while enabled stay in the flags after disabling.
      Settle(now);
      control_ = value;
      break;
    case kRegIntFlags:
      // Settling first lets the write clear a flag that was only pending, which would otherwise
      // still show through Flags.
      Settle(now);
      flags_ &= uint8_t(~value);
      break;
    default:
      if (index >= kRegPhGen && index < kRegPhGen + 5) phGen_[index - kRegPhGen] = value;
      break;
  }
}

}  // namespace sim
