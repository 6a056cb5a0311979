// The codec DSP of each codec module, as the firmware commands of the host board's codec
// tunnel reach it (CodecTunnel hands it these frames):
//   0x2F  codec buffer words: byte 2 the select byte (bit 0 the channel, bits 2-1 the
//         buffer, bit 7 set for a write, bits 6-3 zero), byte 3 the word count - 1 (at
//         most kMostWords), bytes 4-7 the word address. A write carries 4 bytes a word
//         from byte 8; a read answers them there. Each module keeps one word store per
//         channel and buffer (select bits 2-0), sparse and 0 where never written; a word
//         is kept as the four bytes that came.
//   0x34  the DSP's serial log. A 4-byte frame with byte 2 = 0 switches it: byte 3 = 1
//         on, 0 off. An 8-byte frame with byte 2 = 1 asks for the characters from the
//         offset in bytes 4-7: reply byte 2 their count (at most kMostChars, 0 when the
//         log holds nothing there yet), the characters from byte 3. While the log is on,
//         the DSP adds the line "DSP <module> field <n>" and CR LF at every start of a
//         genlock field (of a frame in the progressive standards), n counting the fields
//         the genlock board has begun (Genlock::Fields); switched on, it starts with
//         the next field. A log keeps at most kLogMax characters; switching it on again
//         goes on after what it holds.
// Other frames of these codes are refused.
//
// Scenario: codec.dsp_log.overcount is a mask of modules whose log replies claim 40
// characters (more than the 32-byte reply holds) whenever they carry any.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "sim/host_space.h"
#include "sim/unit.h"

namespace sim {

class Genlock;

class CodecDsp final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr uint8_t kWords = 0x2F, kLog = 0x34;
  static constexpr int kMostWords = 6;
  static constexpr int kMostChars = 29;
  static constexpr int kOvercount = 40;
  static constexpr size_t kLogMax = 1u << 20;

  explicit CodecDsp(const Scenario& scenario);
  const char* Name() const override { return "codec DSPs"; }
  // Finds the genlock board and gives the codec tunnel these commands: after both.
  void Attach(Unit& unit) override;

  // Carries out a frame of code 0x2F or 0x34 for module m: the request in, the reply
  // (already holding the request, cut to the reply length) in out; bytes beyond the
  // reply are dropped. Why it refuses the frame (malformed), null when it carried it out.
  const char* Execute(int m, std::span<const uint8_t> in, std::span<uint8_t> out);

  // The log of module m as it stands now, and whether it is on.
  const std::string& Log(int m);
  bool LogOn(int m) const { return logs_[size_t(m)].on; }
  // A word of a module's store by select bits 2-0, its bytes as they came (byte 0 low).
  uint32_t Word(int m, int select, uint32_t wordAddress) const;
  // The store of module m behind select bits 2-0 (word a at bytes 4a to 4a + 3), for the
  // register windows that reach the same buffers.
  HostSpace& Words(int m, int select) { return words_[size_t(m)][size_t(select & 7)]; }

 private:
  struct LogState {
    bool on = false;
    int64_t lastField = 0;  // the last field whose line is in the text (or that was on at the switch)
    std::string text;
  };
  // Brings the log of module m up to the field the genlock board is in.
  void Update(int m);
  int64_t FieldNow() const;

  const Genlock* glk_ = nullptr;
  int overcount_;
  std::array<LogState, kModules> logs_;
  std::array<std::array<HostSpace, 8>, kModules> words_;
};

}  // namespace sim
