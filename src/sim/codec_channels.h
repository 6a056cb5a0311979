// The four video input channels of a codec module and its video buffer, as CodecVideo
// places them in the module's register space. Offsets are module register offsets.
//
// Input channel c (0 to 3) has its block at B = 0x2000 + c x 0x800:
//   B + 0x00  status (32 bits, read): bit 0 video present, bits 7-4 the group (AGr),
//             bits 14-8 the CRC errors counted since the last write of 1 to B + 0x38
//             (at most 7F), bit 15 a video error since then, bits 31-16 the features
//   B + 0x04  bits 31-16 the overflows (Ovfa), bits 15-0 the byte count (Byta)
//   B + 0x38  a write of 1 clears the count and the flag (B + 0x58 keeps what is written)
//   B + 0x40  the delay word: bits 15-0 the input delay (ViPh), bits 23-16 the buffer
//   B + 0x164 a write of 0x80 selects the first time-code byte; each read of B + 0x140
//             then gives the next of the channel's eight bytes ((c << 4) + i). Writes to
//             B + 0x140 pass on to what lay there before (the time-code inserter).
// A healthy channel has video and counts nothing; the faults a scenario gives a channel
// (codec.chan.faults) act at every status read: no video, n CRC errors more, a video
// error. A channel restarts (its count and flag cleared) at a 32-bit write to 0x1040 or
// 0x1044 holding its bit (bits 20, 18, 17, 19 for channels 0 to 3); the transceiver hold
// word holds them all. After codec.chan.heal hold-and-release cycles of the module's
// transceivers its faults are gone (0: never).
//
// The video buffer:
//   0x2238  written: with its low byte 0 the macroblock address of the next writes
//           (x << 16 OR y << 8); 0xC0 then 0x40 captures the row that 0x1A08 names
//           (bits 7-0) from its first block on; 4 then 0 clears the error flag.
//           Read: the error flag (1 from the start on the modules of codec.vidbuf.error)
//   0x2234  the data port: 32-bit writes fill the addressed block, 256 words a block,
//           and go on with the next block of the row; reads give the captured row word
//           by word, block after block (0 where nothing was written)
//   0x1A00 to 0x1A3F, 0x2200 to 0x2208 + f x 0x800 (f 0 to 3): the buffer's and its FIFO
//           channels' control words, kept as written (Writes lists them in order)
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "sim/host_space.h"

namespace sim {

class Scenario;

// What a scenario does to the channels of one module.
struct ChannelFaults {
  std::array<bool, 4> noVideo{}, error{};
  std::array<uint32_t, 4> crc{};  // CRC errors a status read
  bool Any() const;
};

// The scenario's faults of every module (codec.chan.faults).
std::array<ChannelFaults, 8> ScenarioChannelFaults(const Scenario& s);

class VideoChannels final : public SpaceDevice {
 public:
  static constexpr uint32_t kBase = 0x2000, kStep = 0x800;
  static constexpr int kChannels = 4;
  static constexpr uint32_t kStatus = 0x00, kCounts = 0x04, kClear = 0x38, kDelay = 0x40, kTcData = 0x140,
                            kTcSelect = 0x164;
  static constexpr uint32_t kTcFirst = 0x80;
  // The restart bit of each channel in the words of 0x1040 and 0x1044.
  static constexpr std::array<uint32_t, kChannels> kRestartBits = {1u << 20, 1u << 18, 1u << 17, 1u << 19};
  // What a healthy channel shows.
  static constexpr uint32_t kGroup = 0x1, kFeatures = 0x0103, kBytes = 0x0780, kBuffer = 0x21;
  static uint32_t DelayOf(int module, int channel) { return 0x0100 + 0x10 * uint32_t(module) + uint32_t(channel); }

  VideoChannels(int module, const ChannelFaults& faults, long healCycles);
  void Attach(HostSpace& space);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // A 32-bit word written to 0x1040 (which 0) or 0x1044 (1): the channels whose bits it
  // holds restart.
  void RestartWord(int which, uint32_t word);
  // The module's transceivers were held and released again.
  void HoldCycle();
  bool Healed() const { return healed_; }
  long HoldCycles() const { return cycles_; }
  // Restarts of a channel by the word of 0x1040 (which 0) or 0x1044 (1).
  int Restarts(int channel, int which) const { return restarts_.at(size_t(which & 1)).at(size_t(channel)); }
  int StatusReads(int channel) const { return statusReads_.at(size_t(channel)); }

 private:
  struct Channel {
    uint32_t crc = 0;  // counted since the last clear
    bool error = false;
    int tcNext = 0;
  };
  uint32_t Status(int c);

  int module_;
  ChannelFaults faults_;
  long healCycles_, cycles_ = 0;
  bool healed_ = false;
  HostSpace* space_ = nullptr;
  std::array<SpaceDevice*, kChannels> under_{};  // what B + 0x140 passes its writes to
  std::array<Channel, kChannels> ch_{};
  std::array<std::array<int, kChannels>, 2> restarts_{};
  std::array<int, kChannels> statusReads_{};
};

class VideoBuffer final : public SpaceDevice {
 public:
  static constexpr uint32_t kControl = 0x1A00, kControlEnd = 0x1A3F, kCapRow = 0x1A08;
  static constexpr uint32_t kFifo = 0x2200, kFifoStep = 0x800, kFifoEnd = 0x220B;
  static constexpr uint32_t kData = 0x2234, kCtl = 0x2238;
  static constexpr uint32_t kArm = 0xC0, kCapture = 0x40, kErrClear = 4;
  static constexpr int kWords = 256;

  VideoBuffer(bool errorFlag) : error_(errorFlag) {}
  void Attach(HostSpace& space);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // Word k (0 to 255) of the block at column x, row y as written (0 when never).
  uint32_t Word(int x, int y, int k) const;
  // The blocks written to (any word).
  size_t Blocks() const { return store_.size(); }
  // The writes to the control words, in order (address, value).
  const std::vector<std::pair<uint32_t, uint32_t>>& Writes() const { return writes_; }
  bool ErrorFlag() const { return error_; }

 private:
  using Block = std::array<uint32_t, kWords>;
  static uint32_t Key(uint32_t x, uint32_t y) { return (x & 0xFFFF) << 8 | (y & 0xFF); }

  HostSpace* space_ = nullptr;
  std::map<uint32_t, Block> store_;
  Block* wblock_ = nullptr;  // the block the next data word goes to, once found
  uint32_t wx_ = 0, wy_ = 0, rx_ = 0, ry_ = 0;
  int wk_ = 0, rk_ = 0;
  uint32_t lastCtl_ = 0;
  bool error_;
  std::vector<std::pair<uint32_t, uint32_t>> writes_;
};

}  // namespace sim
