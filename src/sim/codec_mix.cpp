/*
 * Models how the mix tables of each codec module's four input channels get loaded. Each module has
 * a Stage. For each channel, the Stage keeps the eight bytes last written at the data and index
 * registers, the 64-entry table, and a load count. CodecMix::Attach has each Stage claim its
 * channels' ranges in the module's register space. A write that starts at the data offset while
 * the index word has bit 7 set copies the data word into the table entry the index names, modulo
 * 64. In the single wiring, only module 0's Stage is attached, and Of answers every module from
 * it.
 */
#include "sim/codec_mix.h"

#include "sim/codec_regs.h"
#include "sim/host_space.h"
#include "sim/scenario.h"

namespace sim {

class CodecMix::Stage final : public SpaceDevice {
 public:
  struct Channel {
    Table table{};
    std::array<uint8_t, 8> bytes{};  // + 0x00 to + 0x07 as written
    long loads = 0;
    // Assembles a little-endian word from bytes at to at + 3, so at must be at most 4 to stay
    // inside the eight bytes.
    uint32_t Word(uint32_t at) const {
      uint32_t v = 0;
      for (uint32_t i = 0; i < 4; ++i) v |= uint32_t(bytes[at + i]) << (8 * i);
      return v;
    }
  };

  void Attach(HostSpace& space) {
    for (int c = 0; c < kChannels; ++c) {
      const uint32_t at = kBlock + uint32_t(c) * kChannelStep;
      // The claim ends at the index register's last byte, so + 0x08 onwards stays with the
      // module's plain registers.
      space.Attach(at, at + kIndex + 3, *this);
    }
  }

  uint32_t Read(uint32_t address, int width) override {
    const Channel& ch = channels_[ChannelOf(address)];
    const uint32_t at = OffsetOf(address);
    uint32_t v = 0;
    for (int i = 0; i < width; ++i)
      if (at + uint32_t(i) < ch.bytes.size()) v |= uint32_t(ch.bytes[at + uint32_t(i)]) << (8 * i);
    return v;
  }

  void Write(uint32_t address, int width, uint32_t value) override {
    Channel& ch = channels_[ChannelOf(address)];
    const uint32_t at = OffsetOf(address);
    for (int i = 0; i < width; ++i)
      if (at + uint32_t(i) < ch.bytes.size()) ch.bytes[at + uint32_t(i)] = uint8_t(value >> (8 * i));
    const uint32_t index = ch.Word(kIndex);
    // The index is read after this write's bytes are stored. For example, index 0x85 followed by a
    // data write of 0x11 loads entry 5 (0x85 % 64) with 0x11.
    if (at == kData && (index & kLoad) != 0) {
      ch.table[index % kEntries] = ch.Word(kData);
      ++ch.loads;
    }
  }

  const Channel& At(int channel) const { return channels_[size_t(channel & 3)]; }

 private:
  // The & 3 keeps the channel inside the array for any address.
  static size_t ChannelOf(uint32_t address) { return size_t((address - kBlock) / kChannelStep) & 3; }
  static uint32_t OffsetOf(uint32_t address) { return (address - kBlock) % kChannelStep; }

  std::array<Channel, kChannels> channels_{};
};

CodecMix::CodecMix(const Scenario& s) : single_(s.Is("fpga.wiring", "single")) {
  for (auto& st : stages_) st = std::make_unique<Stage>();
}

CodecMix::~CodecMix() = default;

void CodecMix::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  for (int m = 0; m < (single_ ? 1 : kModules); ++m) stages_[size_t(m)]->Attach(regs->Space(m));
}

// The & 7 keeps the module index inside the eight stages.
CodecMix::Stage& CodecMix::Of(int module) const { return *stages_[single_ ? 0 : size_t(module & 7)]; }

const CodecMix::Table& CodecMix::MixTable(int module, int channel) const { return Of(module).At(channel).table; }

long CodecMix::Loads(int module, int channel) const { return Of(module).At(channel).loads; }

}  // namespace sim
