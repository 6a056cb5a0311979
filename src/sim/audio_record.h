// The recording side of the host board's audio generator: the record groups of the
// table that command 0x98 loaded receive, field after field of the genlock, the audio of
// their transfer-table sources in the picture memory.
//
// - Fields: the genlock's fields counted from its line 0 of field 0 (a progressive frame
//   is one field). Field F is recorded once it has ended, into field slot F mod n of the
//   buffer (n the table's field count), so a one-field buffer holds each field in turn.
//   The recording is brought up to date before each picture memory move and each table
//   load of the program (HostServices::OnPictureAccess), and before each audio register
//   write and picture memory compare (HostAudio): the fields that ended since then, at
//   most the last n (the earlier ones would be written over anyway), in order, with the
//   routing as it stands.
//   Nothing is recorded without a running genlock, nor for fields that ended before the
//   table came.
// - Where: a record entry of slot f (5-byte entries: byte 4 bit 0 clear; 8-byte
//   entries: byte 3 bit 7 set) gives the block of its group g; host channel h = 4g + k
//   records at that address + k x U (U = 23 at 50 Hz, else 19), a whole record of U
//   units.
// - What: value 0 the header of the field's place s = F mod 5 in the five-field
//   sequence (bits 20-22 s, bits 0-9 the samples: 960 at 50 Hz; otherwise 801, and 800
//   for s = 4), then the samples, then zeros. The samples are those of the source in
//   transfer table entry h (audio registers 16 + 2h low, 17 + 2h high), followed through
//   the loop to the host channel it carries (AudioPath::HostChannelOf): values 1 to the
//   place's count of that channel's record of slot f, when a play entry of slot f holds
//   its group. Any other source (a record group, none, a chain of inputs that comes
//   back to itself) records silence, zeros.
// - Scenario: audio.rec.drop leaves the sample of a place of the sequence out of a
//   channel's field, which then counts one sample fewer; audio.rec.repeat takes it twice
//   (one sample more); audio.rec.tag inverts bit 0 of the sample (where the
//   sample-number pattern keeps its channel tag); audio.rec.seq and audio.rec.count set
//   the sequence number and the sample count that the header of a field slot shows,
//   whatever the slot holds. A field keeps at most the samples its record has room for.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "sim/unit.h"

namespace sim {

class AudioPath;
class HostAudio;
class HostServices;

class AudioRecorder {
 public:
  static constexpr int kSequence = 5;  // fields of the five-field sequence
  static constexpr int kSamples50 = 960, kSamples60 = 801;

  explicit AudioRecorder(const Scenario& scenario);

  // Records the fields that ended since the last call.
  void CatchUp(Unit& u, HostAudio& host, const AudioPath& path);
  // The genlock's current field (false without a running genlock board).
  static bool FieldNow(Unit& u, int64_t& field);
  // The last field recorded or passed over, kNone before the first call.
  static constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
  int64_t LastField() const { return done_; }

 private:
  void RecordField(Unit& u, HostAudio& host, const AudioPath& path, HostServices& services, int64_t field) const;

  std::set<std::pair<int, int>> drops_, repeats_, tags_;  // (channel, position)
  std::array<bool, 192> faulty_{};                        // channels with any of them
  std::array<int, kSequence> seq_{}, count_{};            // by slot, -1 as recorded
  int64_t done_ = kNone;
};

}  // namespace sim
