// The unit's own audio path, as the host board's status command 0x9A reports it in the
// mailbox, bytes 16 to 1003: the peak level of every audio source (536 bytes, one a
// channel: de-embedded 0-191, analogue 192-199, AES 200-215, host channels 216-407, then
// MADI 512-639), the 64 status bytes of the digital audio receiver, the elastic buffer
// level of each of the 192 host channels (16-bit little-endian) and four lock bytes.
//
// - Host channels. The audio generator plays the host buffer as the last command 0x98
//   loaded its table (HostServices::DirTable::raw): byte 2 the groups G, byte 3 the
//   fields, then the entries, fields outer and groups inner, 8 bytes each on the
//   generation-4 host board and 5 with q4m = absent. An entry gives the address (in 128
//   bytes) of its group's block and whether the group is played (5 bytes: byte 4 bit 0
//   set; 8 bytes: byte 3 bit 7 clear). Host channel h = 4g + k of a played group takes
//   its record at the address + k x U (U = 23 at 50 Hz, 19 otherwise, as the genlock
//   runs): the field header, whose low 10 bits count the samples, then the 24-bit
//   samples, four values packed into three big-endian longs. The channel's peak comes
//   from the largest sample magnitude m over the records of all its fields:
//   16 x (e - 9) + the four bits below the leading one of m, e that one's bit position
//   (0 for silence, never below 0). Record groups, and every channel before a table is
//   loaded, are silent.
// - Routing. Output o carries the source of its switch table entry (audio registers 400
//   + 2o low, 401 + 2o high); each input is its kind's output looped back: DES u the EMB
//   output u, ANA_IN u output 192 + u, AES_IN u output 204 + u, MADI u output 220 + u. A
//   source outside the numbering, and a chain of inputs that comes back to itself, is
//   silent.
// - Elastic buffer levels: 4 x audio register 4 (the output phase) for every channel.
// - Scenario: audio.loop = off leaves every input silent; audio.level_offset is added to
//   every peak that carries audio (held within 0 to 255); audio.peaks sets the byte the
//   block shows for single sources ("<source>:<byte>"), after the offset and without
//   reaching other channels; audio.rx_status the receiver's bytes ("<index>:<byte>", the
//   others 0); audio.lock the bytes 1000 to 1003.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "sim/unit.h"

namespace sim {

class HostAudio;

class AudioPath {
 public:
  static constexpr uint32_t kPeaksAt = 16, kPeaks = 536;
  static constexpr uint32_t kRxAt = 552, kRxBytes = 64;
  static constexpr uint32_t kFillAt = 616, kHostChannels = 192;
  static constexpr uint32_t kLockAt = 1000, kLockBytes = 4;
  static constexpr int kSources = 640;

  // A channel record: its length in 128-byte units and the 24-bit values it packs, by
  // the standard (50 Hz, or 59.94 Hz).
  static constexpr uint32_t kUnits50 = 23, kUnits60 = 19;
  static constexpr uint32_t kValues50 = 980, kValues60 = 808;
  static constexpr int kGroupChannels = 4;
  static constexpr int kFirstHost = 216, kLastHost = 407;
  // An entry of the generator's table as the audio path reads it.
  struct AdGenEntry {
    uint32_t address;
    bool play;
  };
  static AdGenEntry ReadEntry(const uint8_t* bytes, bool q4m);
  // Whether the genlock runs a 50 Hz standard (as when there is none).
  static bool Is50Hz(Unit& u);

  explicit AudioPath(const Scenario& scenario);

  bool Q4m() const { return q4m_; }
  // The host channel whose playback a source carries, the chain of looped inputs
  // followed through the switch table; -1 for silence: a source outside the numbering,
  // an input while audio.loop = off, or a chain that comes back to itself.
  int HostChannelOf(HostAudio& host, int source) const;
  // The same for every source at once (by source number), each chain followed once: a
  // report or a recorded field asks for hundreds of sources, and in a table whose chains
  // come back to themselves each would otherwise go round up to 640 times.
  std::vector<int> HostChannels(HostAudio& host) const;

  // The peak of a largest sample magnitude.
  static uint8_t Peak(uint32_t magnitude);
  // The 536 peak bytes as the block holds them.
  std::array<uint8_t, kPeaks> Peaks(Unit& u, HostAudio& host) const;
  // Writes the whole block into the mailbox.
  void Report(Unit& u, HostAudio& host) const;

 private:
  // The peaks of the 192 host channels as the generator plays them (0 silent).
  std::array<int, kHostChannels> HostPeaks(Unit& u) const;
  // The level of every source 0 to 639 with the inputs looped back.
  std::vector<int> SourceLevels(Unit& u, HostAudio& host) const;

  bool q4m_;
  bool loop_;
  int offset_;
  std::map<int, uint8_t> forced_;  // by source
  std::array<uint8_t, kRxBytes> rx_{};
  std::vector<uint8_t> lock_;
};

}  // namespace sim
