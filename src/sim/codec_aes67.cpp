/*
 * Models the AES67 registers of each codec module. One Block per module sits in that module's
 * register space. It answers time-stamp and delay reads itself and hands every other read to the
 * plain store. Each write goes to the plain store first, and then may update an index, a stream
 * control, a stamp or a delay. Time stamps are worked out from simulated time when read, so they
 * advance without polling. The public queries return 0 for a module until Attach has found
 * CodecRegs.
 */
#include "sim/codec_aes67.h"

#include <algorithm>

#include "sim/codec_regs.h"
#include "sim/host_space.h"
#include "sim/module_pic.h"

namespace sim {

namespace {

// A signed 11-bit number.
int Signed11(uint32_t v) {
  // Sign-extends the low 11 bits: 0x7E8 is 2024, which is at least 0x400, so it becomes 2024 -
  // 2048 = -24.
  const int x = int(v & CodecAes67::kDelayMask);
  return x >= 0x400 ? x - 0x800 : x;
}

}  // namespace

class CodecAes67::Block final : public SpaceDevice {
  // A sample counter that runs at 48 kHz of the clock while it is on. (The block's own
  // type: the block, a member of the model's class, holds no type of an unnamed namespace.)
  class SampleStamp {
   public:
    // While running, the stamp is base_ plus the elapsed nanoseconds times 48000 / 1e9, so 1 ms
    // after sinceNs_ adds 48 samples; while stopped it stands at base_.
    uint32_t Now() const {
      if (!running_) return base_;
      return base_ + uint32_t((SimNowNs() - sinceNs_) * CodecAes67::kSampleHz / 1000000000);
    }
    // The count so far is folded into base_ before switching, so stopping freezes the stamp and a
    // restart continues from it.
    void Run(bool on) {
      if (on == running_) return;
      base_ = Now();
      sinceNs_ = SimNowNs();
      running_ = on;
    }
    // The count restarts from value at the current time; running_ is left as it is.
    void Set(uint32_t value) {
      base_ = value;
      sinceNs_ = SimNowNs();
    }

   private:
    uint32_t base_ = 0;
    int64_t sinceNs_ = 0;
    bool running_ = false;
  };

 public:
  Block(HostSpace& space, int delay) : space_(space) { delays_.fill(delay); }

  uint32_t Read(uint32_t address, int width) override {
    uint32_t v = 0;
    switch (address) {
      case kTxCtl: v = tx_.Now(); break;
      case kRxStamp: v = rx_.Now(); break;
      case kStreamSel: v = streams_[size_t(streamSel_)].Now(); break;
      case kAudioSel: v = Delays(); break;
      // The difference is taken modulo 2^32, like the counters themselves.
      case kReadStamp: v = streams_[size_t(streamSel_)].Now() - uint32_t(delays_[size_t(audioSel_)]); break;
      default: return space_.Plain(address, width);
    }
    // Narrow reads keep only the low bytes: a 2-byte read of kTxCtl gives the stamp & 0xFFFF.
    return width >= 4 ? v : v & ((1u << (8 * width)) - 1);
  }

  void Write(uint32_t address, int width, uint32_t value) override {
    // The plain store is written first, so registers the block does not answer on reads (the
    // indexes, kTxStampSet, kDelayStep) read back what was written.
    space_.SetPlain(address, width, value);
    switch (address) {
      case kTxIndex: txIndex_ = int(value % kStreams); break;
      case kTxCtl:
        txCtl_[size_t(txIndex_)] = value;
        // The one transmit stamp runs while any of the 16 transmit controls has bit 4 set.
        tx_.Run(AnyOn(txCtl_));
        break;
      case kTxStampSet: tx_.Set(value); break;
      case kRxIndex: rxIndex_ = int(value % kStreams); break;
      case kRxCtl:
        rxCtl_[size_t(rxIndex_)] = value;
        // Each stream's write stamp follows only its own control, while the receive stamp follows
        // all 16.
        streams_[size_t(rxIndex_)].Run(value & kOn);
        rx_.Run(AnyOn(rxCtl_));
        break;
      case kDelayStep: {
        int& d = delays_[size_t(audioSel_)];
        // A positive step shortens the delay and a negative one lengthens it, clamped to 0..2047:
        // delay 100 with step 0x7E8 (-24) becomes 124.
        d = std::clamp(d - Signed11(value), 0, kDelayMask);
        break;
      }
      case kStreamSel: streamSel_ = int(value % kStreams); break;
      case kAudioSel: audioSel_ = int(value % kAudios); break;
      default: break;
    }
  }

  uint32_t Delays() const {
    const uint32_t d = uint32_t(delays_[size_t(audioSel_)]);
    // The same delay is placed in both halves: a delay of 5 reads 0x00050005.
    return d << 16 | d;
  }
  static bool AnyOn(const std::array<uint32_t, kStreams>& ctl) {
    return std::any_of(ctl.begin(), ctl.end(), [](uint32_t c) { return (c & kOn) != 0; });
  }

  HostSpace& space_;
  std::array<int, kAudios> delays_{};
  std::array<uint32_t, kStreams> txCtl_{}, rxCtl_{};
  std::array<SampleStamp, kStreams> streams_;
  SampleStamp tx_, rx_;
  int txIndex_ = 0, rxIndex_ = 0, streamSel_ = 0, audioSel_ = 0;
};

CodecAes67::CodecAes67(const Scenario& scenario)
    : startDelay_(int(scenario.Number("codec.aes67.delay"))), gen4_(scenario.Number("codec.generation") >= 4) {}

CodecAes67::~CodecAes67() = default;

void CodecAes67::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  for (int m = 0; m < kModules; ++m) {
    blocks_[size_t(m)] = std::make_unique<Block>(regs->Space(m), startDelay_);
    HostSpace& space = regs->Space(m);
    // Generation 3 leaves 0x15C0-0x15C3 and 0x15E0-0x15E7 unattached. The second range therefore
    // starts at kRxIndex + 4 = 0x15C4, and the third at kStreamSel = 0x15E8.
    if (gen4_) {
      space.Attach(kFirst, kLast, *blocks_[size_t(m)]);
    } else {
      space.Attach(kFirst, kRxIndex - 1, *blocks_[size_t(m)]);
      space.Attach(kRxIndex + 4, kDelayStep - 1, *blocks_[size_t(m)]);
      space.Attach(kStreamSel, kLast, *blocks_[size_t(m)]);
    }
  }
}

int CodecAes67::Delay(int module, int audio) const {
  // module & 7 keeps the index among the eight blocks; a block that was never made gives 0.
  const Block* b = blocks_[size_t(module & 7)].get();
  return b ? b->delays_[size_t(audio % kAudios)] : 0;
}

uint32_t CodecAes67::TxStamp(int module) const {
  const Block* b = blocks_[size_t(module & 7)].get();
  return b ? b->tx_.Now() : 0;
}

}  // namespace sim
