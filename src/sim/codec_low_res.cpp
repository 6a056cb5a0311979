/*
 * Simulates each module's low-resolution picture DMA and audio capture by catching up on demand.
 * Each Engine sits over its module's block and audio registers and, through Memory, over the
 * picture and audio memory, and every access first calls Sync. Sync writes one picture for each
 * genlock field passed since the last call into a ring of 32 buffers, provided a block is running
 * with a known format word. It then writes the audio words captured so far. Audio control writes
 * only move the start and stop fields, and the counts are computed from those fields when they are
 * needed.
 */
#include "sim/codec_low_res.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sim/codec_regs.h"
#include "sim/codec_timecode.h"
#include "sim/genlock.h"
#include "sim/host_space.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

// One picture size and the four format words that name it; Size searches every word of every row.
struct LrSize {
  int nPix, nLines;
  uint32_t words[4];
};
constexpr LrSize kLrSizes[] = {
    {352, 288, {0x2E0, 0x410220, 0x1410220, 0xC10440}},
    {480, 270, {0x1202E0, 0x530221, 0x1530221, 0xD30440}},
    {640, 360, {0x2402E0, 0x650220, 0x1650220, 0xE50440}},
    {960, 540, {0x770220, 0x1770220, 0xF70440, 0x770220}},
};

// A control value with both of these bits set starts a capture; the mode is what it adds to them.
constexpr uint32_t kStart = 0x80000001u;
constexpr int kSamplesField = 800, kSamplesField50 = 960;
// Fields further back than this are all overwritten by the later ones: only counted.
constexpr int64_t kWrittenBack = CodecLowRes::kBuffers;

// Takes bytes at to at + width - 1 of word, shifted down to bit 0; bytes past the word read 0.
// From 0x11223344, at 2 and width 4 give 0x1122.
uint32_t LrPart(uint32_t word, uint32_t at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i, ++at)
    if (at < 4) v |= (word >> (8 * at) & 0xFF) << (8 * i);
  return v;
}

}  // namespace

class CodecLowRes::Engine final : public SpaceDevice {
 public:
  // done_ starts at the current field, so no picture is made for any field before construction.
  Engine(CodecRegs& regs, int module, const Genlock* glk, bool stopped, std::vector<int64_t> glitches)
      : regs_(regs), module_(module), glk_(glk), stopped_(stopped), glitches_(std::move(glitches)), memory_(*this) {
    HostSpace& space = regs.Space(module);
    for (int s = 0; s < kBlocks; ++s) space.Attach(kBlock + kBlockStep * uint32_t(s), kBlock + kBlockStep * uint32_t(s) + 7, *this);
    space.Attach(kAudioCtl, kAudioSamples + 3, *this);
    regs.Memory(module).Attach(kPictBase, kPictEnd, memory_);
    done_ = Now();
  }

  uint32_t Read(uint32_t address, int width) override {
    Sync();
    const uint32_t word = address & ~3u;
    uint32_t v = Space().Plain(word, 4);
    // The counters are computed, not stored: the word count is capped at 0x4000 and the sample
    // count is not.
    if (word == kAudioWords) v = uint32_t(std::min<int64_t>(Samples(Now()), kAudioWordsMax));
    else if (word == kAudioSamples) v = uint32_t(Samples(Now()));
    return LrPart(v, address - word, width);
  }

  void Write(uint32_t address, int width, uint32_t value) override {
    // Sync runs before the store, so the fields up to now use the registers as they were; a new
    // mode or format word applies only from the next field.
    Sync();
    Space().SetPlain(address, width, value);
    // Only a full 4-byte write at the control address starts or stops audio.
    if (address == kAudioCtl && width == 4) Audio(value);
  }

  // Counts every picture taken, including those whose buffer write was skipped in a catch-up.
  int64_t pictures = 0;

  // Brings the memory up to the field count now.
  void Sync() {
    const int64_t now = Now();
    if (now > done_) {
      // Chosen once per catch-up: all the fields caught up here use the block and format as they
      // stand now.
      const int s = RunningBlock();
      if (s >= 0 && !stopped_) {
        const uint32_t fmt = Space().Plain(kBlock + kBlockStep * uint32_t(s) + 4, 4);
        int nPix = 0, nLines = 0;
        if (Size(fmt, nPix, nLines))
          for (int64_t f = done_ + 1; f <= now; ++f) Picture(f, now, nPix, nLines);
      }
      // Advances even when nothing was written, so fields that passed while stopped, idle or of
      // unknown format are never caught up later.
      done_ = now;
    }
    AudioWords(now);
  }

 private:
  class Memory final : public SpaceDevice {
   public:
    explicit Memory(Engine& e) : e_(e) {}
    uint32_t Read(uint32_t address, int width) override {
      e_.Sync();
      return e_.Mem().Plain(address, width);
    }
    void Write(uint32_t address, int width, uint32_t value) override {
      e_.Sync();
      e_.Mem().SetPlain(address, width, value);
    }

   private:
    Engine& e_;
  };

  HostSpace& Space() { return regs_.Space(module_); }
  HostSpace& Mem() { return regs_.Memory(module_); }
  // Without a genlock the count stays 0 and nothing ever advances.
  int64_t Now() const { return glk_ ? glk_->Fields() : 0; }
  int SamplesPerField() const { return glk_ && (glk_->Standard().flags & 1) ? kSamplesField50 : kSamplesField; }

  int RunningBlock() {
    for (int s = 0; s < kBlocks; ++s)
      if (Space().Plain(kBlock + kBlockStep * uint32_t(s), 4) & 1) return s;
    return -1;
  }

  // The samples captured by field f.
  int64_t Samples(int64_t f) const {
    if (start_ < 0 || f < start_) return held_;
    const int64_t end = stop_ >= 0 ? std::min(f, stop_) : f;
    // With a capture started at field 10 and 800 samples a field, the count is 0 at field 10 and
    // 2400 at field 13; after a stop it stays at the stop_ value.
    return (end - start_) * SamplesPerField();
  }

  void Audio(uint32_t value) {
    const int64_t now = Now();
    if ((value & kStart) == kStart) {
      held_ = Samples(now);
      // The old count is held until the new capture begins with the next field.
      start_ = now + 1;
      stop_ = -1;
      // Mode 2 steps the words by 0x100; every other mode steps them by 0x20002.
      step_ = value - kStart == 2 ? 0x100 : 0x20002;
      wordsWritten_ = 0;
    } else if (start_ >= 0 && stop_ < 0) {
      if (now < start_) start_ = -1;  // stopped before it began: the counts stay
      else stop_ = now;
    }
  }

  void AudioWords(int64_t now) {
    if (start_ < 0 || now < start_) return;
    const int64_t target = std::min<int64_t>(Samples(now), kAudioWordsMax);
    for (; wordsWritten_ < target; ++wordsWritten_) {
      uint32_t word = uint32_t(wordsWritten_) * step_;
      // Word k is k times the step, one higher for a glitch entry: word 3 in mode 0 is 0x60006, or
      // 0x60007 if 3 is listed.
      if (std::find(glitches_.begin(), glitches_.end(), wordsWritten_) != glitches_.end()) ++word;
      Mem().SetPlain(kAudioBase + uint32_t(4 * wordsWritten_), 4, word);
    }
  }

  void Picture(int64_t f, int64_t now, int nPix, int nLines) {
    const int n = next_;
    next_ = (next_ + 1) % kBuffers;
    ++count_[size_t(n)];
    ++pictures;
    // In a catch-up from field 0 to 40, fields 1 to 8 go to buffers 0 to 7 and are skipped,
    // because fields 33 to 40 rewrite those same buffers.
    if (now - f >= kWrittenBack) return;
    const uint32_t a = kPictBase + kPictStep * uint32_t(n);
    // The planes depend only on the buffer and the size, so they are rewritten only when this
    // buffer's size changes (content_ 0 matches no size); later pictures of the same size update
    // only the stamps.
    if (content_[size_t(n)] != nPix * 10000 + nLines) {
      content_[size_t(n)] = nPix * 10000 + nLines;
      std::vector<uint8_t> line(static_cast<size_t>(nPix));
      for (int y = 0; y < nLines; ++y) {
        for (int x = 0; x < nPix; ++x) line[size_t(x)] = uint8_t(x + 2 * y + 8 * n);
        Mem().WritePlain(a + uint32_t(y * nPix), line.data(), line.size());
      }
      const int half = nPix / 2;
      std::vector<uint8_t> u(static_cast<size_t>(half)), v(static_cast<size_t>(half));
      for (int j = 0; j < half; ++j) v[size_t(j)] = uint8_t(240 - j);
      for (int i = 0; i < nLines / 2; ++i) {
        std::fill(u.begin(), u.end(), uint8_t(16 + 2 * i));
        Mem().WritePlain(a + kUPlane + uint32_t(i * half), u.data(), u.size());
        Mem().WritePlain(a + kVPlane + uint32_t(i * half), v.data(), v.size());
      }
    }
    // The field counter register as it stood at field f.
    const uint32_t tc = regs_.Reg(module_, CodecTimecode::kCounter, 4) - uint32_t(now - f);
    // Bits 31 to 24 hold the buffer's picture count and bits 23 to 0 hold field f, both truncated.
    Mem().SetPlain(a + kStampS, 4, uint32_t(count_[size_t(n)] & 0xFF) << 24 | uint32_t(f & 0xFFFFFF));
    Mem().SetPlain(a + kStampC, 4, (tc & 0xFFFF) << 16 | uint32_t(Samples(f) & 0xFFFF));
  }

  CodecRegs& regs_;
  int module_;
  const Genlock* glk_;
  bool stopped_;
  std::vector<int64_t> glitches_;
  Memory memory_;
  int64_t done_ = 0;
  int next_ = 0;
  std::array<int64_t, kBuffers> count_{};
  std::array<int, kBuffers> content_{};
  // start_ is the first capture field and stop_ the field it stopped at, -1 for none; held_ is the
  // count shown before start_; wordsWritten_ counts the audio words already in memory.
  int64_t start_ = -1, stop_ = -1, held_ = 0, wordsWritten_ = 0;
  uint32_t step_ = 0x20002;
};

CodecLowRes::CodecLowRes(const Scenario&) {}
CodecLowRes::~CodecLowRes() = default;

void CodecLowRes::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  const Genlock* glk = unit.Find<Genlock>();
  // Bit m set keeps module m from writing pictures; its audio still runs.
  const long stopped = unit.Scn().Number("codec.lr.stopped");
  std::array<std::vector<int64_t>, kModules> glitches;
  for (const std::string& e : ListEntries(unit.Scn().Value("codec.lr.audio_glitch"))) {
    int m = 0;
    uint32_t w = 0;
    if (ParseModuleDecimal(e, m, w)) glitches[size_t(m)].push_back(w);
  }
  for (int m = 0; m < kModules; ++m)
    engines_[size_t(m)] = std::make_unique<Engine>(*regs, m, glk, (stopped >> m & 1) != 0, glitches[size_t(m)]);
}

bool CodecLowRes::Size(uint32_t word, int& nPix, int& nLines) {
  for (const LrSize& s : kLrSizes)
    for (uint32_t w : s.words)
      if (w == word) {
        nPix = s.nPix;
        nLines = s.nLines;
        return true;
      }
  return false;
}

int64_t CodecLowRes::Pictures(int module) {
  // module is masked to 0 to 7; when Attach found no CodecRegs there are no engines, and the count
  // is 0.
  Engine* e = engines_[size_t(module & 7)].get();
  if (!e) return 0;
  e->Sync();
  return e->pictures;
}

}  // namespace sim
