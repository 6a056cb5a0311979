// The four codec channels of every codec module, driven by their registers (in the
// module's register space, CodecRegs). Channel c (0 to 3) has, at offset o = c x 0x800:
//   0x2200 + o  control: a run starts when it is 1 or 0x21 and bit 0 of the mode word is
//               set, at whichever of the two writes comes last
//   0x2280 + o, 0x2284 + o  the two buffer addresses of a run: bit 30 of the first set
//               marks an encode, bits 28-0 the codec buffer byte addresses
//   0x2300 + o  the mode word; bits 31-16 the macroblocks of an uncompressed picture (nMB,
//               0 for a compressed run). Read: the mode word, during a run too, and 3
//               from the codec.run.reads-th read after the start on (the run has ended);
//               the runs of the modules of codec.run.stuck never end
//   0x2308 + o, 0x2310 + o, 0x2338 + o  ten values a run, one each read (then again):
//               slice sizes 0x1200 + 0x10 k and 0x800 + 8 k, complexity 0x0A000000 + k
// An uncompressed encode writes nMB x 256 bytes of the module's input picture to each of
// its two buffer addresses (part 0 byte i = i AND 0xFF to the first, part 1 byte i = 0xFF
// - (i AND 0xFF) to the second); an uncompressed decode reads nMB x 256 bytes from each
// as the module's output picture, kept for the tests. Compressed runs move no data.
//
// The groups of "all channels" (offset -0x800: 0x1A00, 0x1A80, 0x1B00 on) and the rest
// of each channel's groups (0x2204, 0x2208, 0x2320, 0x2324, 0x233C...) only keep what is
// written. Every write to the groups is listed in order (Writes), what lay below them
// (the video buffer's FIFO words) still getting it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecRuns final : public Model {
 public:
  static constexpr int kModules = 8, kChannels = 4;
  static constexpr uint32_t kControl = 0x2200, kBufAddr = 0x2280, kMode = 0x2300, kStep = 0x800;
  static constexpr uint32_t kSliceMain = 0x2308, kSliceRecovery = 0x2310, kComplexity = 0x2338;
  static constexpr uint32_t kDone = 3;
  static constexpr int kValuesPerRun = 10;

  struct Write {
    uint32_t address;
    int width;
    uint32_t value;
    bool operator==(const Write&) const = default;
  };
  // The picture a decode read: its two parts.
  struct Picture {
    std::vector<uint8_t> part0, part1;
  };

  explicit CodecRuns(const Scenario& scenario);
  ~CodecRuns() override;
  const char* Name() const override { return "codec channel runs"; }
  // Over the video buffer's FIFO words (CodecVideo): after it.
  void Attach(Unit& unit) override;

  // Byte i of part 0 or 1 of every module's input picture.
  static uint8_t InputByte(int part, uint32_t i) { return uint8_t(part == 0 ? i & 0xFF : 0xFF - (i & 0xFF)); }

  // The writes to a module's codec register groups since the start or the last clear.
  const std::vector<Write>& Writes(int module) const;
  void ClearWrites();
  // Runs started on a channel; the last picture a channel decoded (empty parts: none).
  int Runs(int module, int channel) const;
  const Picture& Decoded(int module, int channel) const;

 private:
  class Module;
  std::array<std::unique_ptr<Module>, kModules> modules_;
  long reads_;
  int stuck_;
};

}  // namespace sim
