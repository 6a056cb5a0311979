/*
 * Gives each codec module an indirect byte port between its register file and two 8 KB memories. A
 * write to the command word updates it byte by byte and acts only when the strobe byte was 0
 * beforehand, so writing a strobe that stays unchanged repeats nothing. The data registers read
 * through the word's current address. Attach makes one port for each module over that module's
 * address space.
 */
#include "sim/codec_hps_dpr.h"

#include "sim/codec_mailbox.h"
#include "sim/codec_regs.h"
#include "sim/host_space.h"

namespace sim {

class CodecHpsDpr::Port final : public SpaceDevice {
 public:
  // The port claims 0x2E004 to 0x2E00F of the module's space.
  explicit Port(HostSpace& space) : space_(space) { space.Attach(kCommand, kLast, *this); }

  uint32_t Read(uint32_t address, int width) override {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint32_t(Byte(address + uint32_t(i))) << (8 * i);
    return v;
  }

  void Write(uint32_t address, int width, uint32_t value) override {
    // The strobe is taken before the new bytes merge, so an action needs a step from strobe 0. The
    // host writes 0 into byte 3 between strobes.
    const uint8_t strobe = Strobe();
    for (int i = 0; i < width; ++i) {
      const uint32_t at = address + uint32_t(i) - kCommand;
      // Only the four command bytes take writes; bytes of other registers are dropped.
      if (at < 4) word_ = (word_ & ~(0xFFu << (8 * at))) | (value >> (8 * i) & 0xFF) << (8 * at);
    }
    if (strobe != 0) return;
    const uint8_t data = uint8_t(word_ >> 16);
    // For example, writing 0x01AB0010 after strobe 0 writes 0xAB to DprPC byte 0x10, at
    // CodecMailbox::kDprRegs + 0x10 of the module's space.
    if (Strobe() == kStrobePc) space_.Write(CodecMailbox::kDprRegs + Address(), 1, data);
    else if (Strobe() == kStrobeOwn) OwnMemory()[Address()] = data;
  }

  // Byte b of the own memory; 0 until something is written there.
  uint8_t Own(uint32_t b) const { return own_ ? own_[b % kBytes] : 0; }

 private:
  uint8_t Strobe() const { return uint8_t(word_ >> 24); }
  // Bits 15-0 are reduced modulo 8 KB, so 0x2010 addresses byte 0x10.
  uint32_t Address() const { return (word_ & 0xFFFF) % kBytes; }
  uint8_t Byte(uint32_t address) {
    const uint32_t at = address - kCommand;
    if (at < 4) return uint8_t(word_ >> (8 * at));
    if (address == kPcData) return uint8_t(space_.Read(CodecMailbox::kDprRegs + Address(), 1));
    if (address == kOwnData) return Own(Address());
    return 0;
  }
  // The own memory is made (zero) at its first write: most runs never use it, and the
  // unit is built at every start.
  uint8_t* OwnMemory() {
    if (!own_) own_ = std::make_unique<uint8_t[]>(kBytes);
    return own_.get();
  }

  HostSpace& space_;
  uint32_t word_ = 0;
  std::unique_ptr<uint8_t[]> own_;
};

CodecHpsDpr::CodecHpsDpr(const Scenario&) {}

CodecHpsDpr::~CodecHpsDpr() = default;

void CodecHpsDpr::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  // Without CodecRegs no ports exist and Own answers 0 for every module.
  for (int m = 0; m < kModules; ++m) ports_[size_t(m)] = std::make_unique<Port>(regs->Space(m));
}

uint8_t CodecHpsDpr::Own(int m, int b) const {
  // The module index is masked to 0-7.
  const Port* p = ports_[size_t(m & 7)].get();
  return p ? p->Own(uint32_t(b) % kBytes) : 0;
}

}  // namespace sim
