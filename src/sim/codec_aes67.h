// The AES67 audio blocks of each codec module's FPGA, as the IP module menu meets them
// (module registers 0x1580 to 0x15F3). Every write is kept as written (the plain store
// reads it back unless a register below answers reads itself); reads and writes of these
// registers mean different things:
//   0x1580  transmit stream index (0 to 15)
//   0x1584  written: the control of the indexed transmit stream (bit 4: it transmits);
//           read: the transmit time stamp
//   0x158C  written: a new transmit time stamp, from which it runs on
//   0x15C0  receive stream index (0 to 15)
//   0x15C4  written: the control of the indexed receive stream (bit 4: it receives)
//   0x15E0  written: a delay step, a signed 11-bit number of samples; the delay of the
//           selected audio moves the other way (0x7E8, -24, adds 24 samples)
//   0x15E4  read: the receive time stamp
//   0x15E8  written: selects a receive stream; read: that stream's write time stamp
//   0x15EC  written: selects an audio (0 to 63); read: its delays in samples, in bits
//           10-0 and 26-16 (both alike)
//   0x15F0  read: the read time stamp, the selected stream's write stamp less the
//           selected audio's delay
// Time stamps count samples at 48 kHz of the unit's clock: the transmit stamp while any
// transmit stream is on, the receive stamp while any receive stream is on, a stream's
// write stamp while that stream receives; otherwise they stand.
//
// Scenario: codec.aes67.delay the delay of every audio at the start (samples, 0 to 2047);
// codec.generation the generation of the codec modules: generation 3 decodes other
// devices at 0x15C0 to 0x15C3 and 0x15E0 to 0x15E7, where these blocks do not answer
// (other models answer there, codec_n3m_windows.h, or the plain store keeps what is
// written).
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "sim/unit.h"

namespace sim {

class CodecAes67 final : public Model {
 public:
  static constexpr uint32_t kFirst = 0x1580, kLast = 0x15F3;
  static constexpr uint32_t kTxIndex = 0x1580, kTxCtl = 0x1584, kTxStampSet = 0x158C;
  static constexpr uint32_t kRxIndex = 0x15C0, kRxCtl = 0x15C4, kDelayStep = 0x15E0, kRxStamp = 0x15E4,
                            kStreamSel = 0x15E8, kAudioSel = 0x15EC, kReadStamp = 0x15F0;
  static constexpr int kModules = 8, kStreams = 16, kAudios = 64;
  static constexpr uint32_t kOn = 0x10;
  static constexpr int kDelayMask = 0x7FF;
  static constexpr int64_t kSampleHz = 48000;

  explicit CodecAes67(const Scenario& scenario);
  ~CodecAes67() override;
  const char* Name() const override { return "codec AES67 blocks"; }
  // Places the registers in each module's space: after CodecRegs and FpgaModules.
  void Attach(Unit& unit) override;

  // The delay of an audio of a module in samples.
  int Delay(int module, int audio) const;
  // The transmit time stamp now.
  uint32_t TxStamp(int module) const;

 private:
  class Block;
  int startDelay_;
  bool gen4_;
  std::array<std::unique_ptr<Block>, kModules> blocks_;
};

}  // namespace sim
