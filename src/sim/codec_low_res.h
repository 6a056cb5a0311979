// The low-resolution (proxy) picture DMA and the audio capture of each codec module,
// writing into the memory of the module's processor (CodecRegs::Memory).
//
// Registers (module register space):
//   0x1B80 + 0x800 s (s 0 all channels, 1 to 4 channels 0 to 3):
//     + 0  LR video mode: while bit 0 is set in a block (the first such block counts),
//          the DMA writes one picture at every genlock field start (frame start when
//          progressive)
//     + 4  format word: the picture size (below); a word of no size writes nothing
//   0x23A0 audio control: mode + 0x80000001 starts a capture at the next field start;
//          any other value stops it (the counters keep their values)
//   0x23A4 the words captured since the capture started (at most 0x4000)
//   0x23A8 the samples captured: 800 a field (960 in the 50 Hz standards)
//
// Pictures: buffer n = 0, 1, ... 31, again 0 at 0x1C000000 + n x 0x100000; for a
// picture of nPix x nLines: luma byte (x + 2 line + 8 n) AND 0xFF at + line x nPix + x;
// U byte (16 + 2 i) AND 0xFF of chroma line i at + 0x80000, V byte (240 - j) AND 0xFF
// of sample j at + 0xA0000 (nLines / 2 lines of nPix / 2 bytes each). Stamp words: S at
// + 0x7FF00 (bits 31-24 the pictures written to the buffer, 23-0 the field count), C at
// + 0x7FF04 (bits 31-16 the field counter register 0x114C, 15-0 the sample count).
// Format words: 352 x 288 0x2E0, 0x410220, 0x1410220, 0xC10440; 480 x 270 0x1202E0,
// 0x530221, 0x1530221, 0xD30440; 640 x 360 0x2402E0, 0x650220, 0x1650220, 0xE50440;
// 960 x 540 0x770220, 0x1770220, 0xF70440.
//
// Audio words from 0x1E000000: word k = k x 0x20002 (mode 0) or k x 0x100 (mode 2),
// written as they are captured.
//
// Everything follows the genlock board's field count and is brought up to date when a
// register above or the memory from 0x1C000000 to 0x1FFFFFFF is accessed.
//
// Scenario: codec.lr.audio_glitch ("<module>:<word>" entries, decimal) makes those
// captured words one too high; codec.lr.stopped is a mask of modules whose DMA writes nothing.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "sim/unit.h"

namespace sim {

class CodecLowRes final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr uint32_t kBlock = 0x1B80, kBlockStep = 0x800;
  static constexpr int kBlocks = 5;
  static constexpr uint32_t kAudioCtl = 0x23A0, kAudioWords = 0x23A4, kAudioSamples = 0x23A8;
  static constexpr uint32_t kPictBase = 0x1C000000, kPictStep = 0x100000, kPictEnd = 0x1FFFFFFF;
  static constexpr uint32_t kUPlane = 0x80000, kVPlane = 0xA0000, kStampS = 0x7FF00, kStampC = 0x7FF04;
  static constexpr int kBuffers = 32;
  static constexpr uint32_t kAudioBase = 0x1E000000;
  static constexpr uint32_t kAudioWordsMax = 0x4000;

  explicit CodecLowRes(const Scenario& scenario);
  ~CodecLowRes() override;
  const char* Name() const override { return "codec low-resolution DMA"; }
  // Over the register files and memories (after CodecRegs, Genlock, CodecTimecode).
  void Attach(Unit& unit) override;

  // The picture size a format word names; false for a word of no size.
  static bool Size(uint32_t word, int& nPix, int& nLines);
  // Pictures module m's DMA has written so far.
  int64_t Pictures(int module);

 private:
  class Engine;
  std::array<std::unique_ptr<Engine>, kModules> engines_;
};

}  // namespace sim
