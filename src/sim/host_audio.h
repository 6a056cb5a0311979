// What the simulated host processor does with the audio board commands and the picture
// memory compare.
//
// - Audio codec registers: 16-bit addresses, every byte 0 at first, kept by the audio
//   board (AudioBoard::Register: its DPRAM from byte 1024); 0x92 writes one (address at
//   2-3, value at 4), 0x9B too (address bits 7-0 at byte 2, value at 3, bits 15-8 at
//   4), 0x93 reads one (address at 2-3, value to byte 4). 0x92
//   is also the host's SDRAM test (host_blocks.h): a request that wrote bytes 2 to 4 is
//   the register write.
// - 0x9F keeps the channel mode byte and the two masks made from bytes 16-23 and 24-31
//   (bit i from byte 16 + i, 24 + i); 0x9D is counted.
// - 0xFD compares two ranges of the picture memory (host_services.h), addresses and
//   length in bursts of 128 bytes: status 0 when they hold the same bytes, else
//   kDifferent. A compare of more than kMaxCompareBursts (or without picture memory) is
//   answered kBadRequest (the first a protocol fault).
// - 0x9A leaves the audio status block, bytes 16 to 1003, as the unit's audio path
//   makes it (audio_path.h).
// - The record groups of the generator's table are recorded into the picture memory as
//   fields pass (audio_record.h), brought up to date before every move of picture
//   memory, table load, compare and audio register write (so that a routing change
//   holds from the field it was made in).
#pragma once
#include <cstdint>
#include <map>

#include "sim/audio_path.h"
#include "sim/audio_record.h"
#include "sim/unit.h"

namespace sim {

class AudioBoard;

class HostAudio final : public Model {
 public:
  static constexpr uint8_t kDifferent = 0x01;
  static constexpr uint8_t kBadRequest = 0x0D;
  static constexpr uint32_t kMaxCompareBursts = 1u << 20;  // 128 MB

  struct ChModes {
    int mode = -1;  // -1 before any was set
    int firstMask = 0, secondMask = 0;
  };

  explicit HostAudio(const Scenario& scenario) : path_(scenario), recorder_(scenario) {}
  const char* Name() const override { return "host audio"; }
  void Attach(Unit& unit) override;

  uint8_t& Register(int address);
  // As commands 0x92 and 0x9B write and 0x93 reads: through the audio board's own
  // handling (audio_board.h) when it is fitted.
  void WriteRegister(int address, uint8_t value);
  uint8_t ReadRegister(int address);
  const ChModes& Modes() const { return modes_; }
  int Cmd9DCount() const { return cmd9D_; }
  int Compares() const { return compares_; }
  const AudioPath& Path() const { return path_; }
  const AudioRecorder& Recorder() const { return recorder_; }

 private:
  uint8_t Compare(Unit& u);

  AudioBoard* board_ = nullptr;
  AudioPath path_;
  AudioRecorder recorder_;
  std::map<int, uint8_t> regs_;  // without an audio board
  ChModes modes_;
  int cmd9D_ = 0;
  int compares_ = 0;
};

}  // namespace sim
