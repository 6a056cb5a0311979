/*
 * Models the audio-unit registers of the eight codec modules. One Unit1 per module keeps a byte
 * per register, a phase detector and a write history capped at kHistory entries. Multi-byte
 * accesses are split into byte accesses, so a 4-byte write at 0x1463 reaches four registers in
 * turn, the PLL control first. The constructor takes the reset detector and the good windows from
 * the scenario, and Attach places each Unit1 over 0x1462-0x1466 in its module's space.
 */
#include "sim/codec_audio_units.h"

#include "sim/codec_regs.h"
#include "sim/host_space.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

constexpr int kDetectorMask = 0xF;
constexpr uint8_t kPllUp = 4, kPllDown = 0, kPllReset = 1;
// Five registers, 0x1462 to 0x1466.
constexpr int kRegCount = int(CodecAudioUnits::kPhase2 - CodecAudioUnits::kStatus) + 1;

}  // namespace

class CodecAudioUnits::Unit1 final : public SpaceDevice {
 public:
  explicit Unit1(int detector) : resetDetector_(detector), detector_(detector) {}

  uint32_t Read(uint32_t address, int width) override {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint32_t(ReadByte(address + uint32_t(i))) << (8 * i);
    return v;
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    for (int i = 0; i < width; ++i) WriteByte(address + uint32_t(i), uint8_t(value >> (8 * i)));
  }

  int first_ = 0, last_ = -1;
  int resetDetector_;
  int detector_;
  std::deque<CodecAudioUnits::Write> writes_;

 private:
  uint8_t ReadByte(uint32_t address) const {
    const uint32_t at = address - kStatus;
    // Addresses outside the five registers read 0; an address below kStatus wraps to a large
    // unsigned difference and is caught here too.
    if (at >= uint32_t(kRegCount)) return 0;
    if (address != kStatus) return regs_[at];
    // The status byte holds the detector in its high nibble and the data check in its low one:
    // detector 3 with setting 5 in window 4..9 reads 0x38.
    const int setting = regs_[kPhase2 - kStatus] & 0xF;
    const bool good = setting >= first_ && setting <= last_;
    return uint8_t(detector_ << 4 | (good ? kGoodData : kBadData));
  }
  void WriteByte(uint32_t address, uint8_t value) {
    const uint32_t at = address - kStatus;
    if (at == 0 || at >= uint32_t(kRegCount)) return;  // the status is read only
    // Step runs before regs_ is updated, so it still sees the previous PLL write.
    if (address == kPll) Step(value);
    regs_[at] = value;
    if (writes_.size() == kHistory) writes_.pop_front();
    writes_.push_back({address, value});
  }
  // The PLL control: the write before it tells a reset's second half from a step.
  void Step(uint8_t value) {
    const uint8_t before = regs_[kPll - kStatus];
    // Up from 15 wraps to 0; down from 0 wraps to 15, unless the previous PLL write was 1. Other
    // values leave the detector alone.
    if (value == kPllUp) detector_ = (detector_ + 1) & kDetectorMask;
    else if (value == kPllDown && before == kPllReset) detector_ = resetDetector_;
    else if (value == kPllDown) detector_ = (detector_ - 1) & kDetectorMask;
  }

  std::array<uint8_t, kRegCount> regs_{};
};

CodecAudioUnits::CodecAudioUnits(const Scenario& scenario) {
  // Every module starts with the same detector, which is also what a PLL reset restores.
  for (auto& u : units_) u = std::make_unique<Unit1>(int(scenario.Number("codec.zove.detector")));
  for (const std::string& entry : ListEntries(scenario.Value("codec.zove.window"))) {
    int module = 0, first = 0, last = 0;
    // Entries that do not parse are skipped. A module left without a window keeps first 0 and last
    // -1, so none of its settings read good.
    if (!ParseZoveWindow(entry, module, first, last)) continue;
    for (int m = 0; m < kModules; ++m)
      if (module == kEveryCodecModule || module == m) SetWindow(m, first, last);
  }
}

CodecAudioUnits::~CodecAudioUnits() = default;

void CodecAudioUnits::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  for (int m = 0; m < kModules; ++m) regs->Space(m).Attach(kStatus, kPhase2, *units_[size_t(m)]);
}

int CodecAudioUnits::Detector(int module) const { return units_[size_t(module & 7)]->detector_; }

void CodecAudioUnits::SetDetector(int module, int value) {
  // Only the current detector changes; a later PLL reset still restores the scenario's value.
  units_[size_t(module & 7)]->detector_ = value & kDetectorMask;
}

void CodecAudioUnits::SetWindow(int module, int first, int last) {
  Unit1& u = *units_[size_t(module & 7)];
  u.first_ = first;
  u.last_ = last;
}

const std::deque<CodecAudioUnits::Write>& CodecAudioUnits::Writes(int module) const {
  return units_[size_t(module & 7)]->writes_;
}

void CodecAudioUnits::ClearWrites() {
  for (auto& u : units_) u->writes_.clear();
}

}  // namespace sim
