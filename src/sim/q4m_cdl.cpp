/*
 * Runs the configuration as a small state machine. Idle lasts until a 0 on the control index,
 * which moves to Reset; a 1 then moves to Loading, where data bytes collect. ReadPort counts the
 * reads after the last byte until the start-up count is met, and only then reports configured.
 * Register access works through an index byte: Read and Write split a wide access into bytes at
 * consecutive addresses.
 */
#include "sim/q4m_cdl.h"

#include <string>

namespace sim {

Cdl::Cdl(const Scenario& s)
    : failing_(s.Is("q4m.cdl", "failing")),
      initReads_(s.Number("q4m.cdl.init_reads")),
      configured_(s.Is("q4m.cdl", "configured")) {
  const std::vector<uint8_t> version = s.Bytes("q4m.cdl.version");
  regs_[0] = version[0];
  regs_[3] = version[1];
}

uint8_t Cdl::ReadPort() {
  // Counting starts only once data has arrived, and each data byte resets readsAfter_. With
  // init_reads 3, the third port read after the last byte is the first to return 1; with 0, the
  // first read does.
  if (phase_ == Phase::Loading && !received_.empty() && !failing_ && !configured_ && ++readsAfter_ >= initReads_)
    configured_ = true;
  return configured_ ? 1 : 0;
}

void Cdl::WritePort(int index, uint8_t value) {
  if (index == kCfgControl) {
    if (value == 0) {
      phase_ = Phase::Reset;
      configured_ = false;
      received_.clear();
      ones_ = readsAfter_ = 0;
      ++starts_;
    } else if (value == 1 && phase_ != Phase::Idle) {
      phase_ = Phase::Loading;
      ++ones_;
    } else {
      faults_("configuration control written " + std::to_string(value) +
              (value == 1 ? " before a 0 started a configuration" : ", not 0 or 1"));
    }
    return;
  }
  if (phase_ != Phase::Loading || configured_) {
    faults_(std::string("configuration byte ") +
            (configured_ ? "after the CDL is configured" : "outside a configuration"));
    return;
  }
  received_.push_back(value);
  readsAfter_ = 0;
}

uint8_t Cdl::RegByte(uint32_t address) const {
  if (!configured_) return 0xFF;
  // The index address reads back the index; every other address reads the register the index
  // selects.
  return address == kRegs + 1 ? index_ : regs_[index_];
}

void Cdl::SetRegByte(uint32_t address, uint8_t value) {
  if (!configured_) return;
  if (address == kRegs + 1) index_ = value;
  else if (index_ != 0 && index_ != 3) {
    regs_[index_] = value;
    dataWrites_.push_back({index_, value});
  } else faults_("write of read-only register " + std::to_string(index_));
}

uint32_t Cdl::Read(uint32_t address, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint32_t(RegByte(address + uint32_t(i))) << (8 * i);
  return v;
}

void Cdl::Write(uint32_t address, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) SetRegByte(address + uint32_t(i), uint8_t(value >> (8 * i)));
}

}  // namespace sim
