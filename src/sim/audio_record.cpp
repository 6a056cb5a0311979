/*
 * Records each ended genlock field into the record groups of the table that the last table load
 * left in HostServices, writing the records into its picture memory. The constructor reads the
 * scenario's sample faults and header presets once. CatchUp works out which fields ended since the
 * last call from FieldNow and done_, then calls RecordField for each one, oldest first.
 * RecordField finds the source of each recording channel through the transfer-table registers and
 * AudioPath::HostChannels, copies that channel's played record or zeros, applies drops, repeats
 * and tags, sets the header and writes the record back.
 */
#include "sim/audio_record.h"

#include <algorithm>
#include <string>
#include <vector>

#include "sim/audio_path.h"
#include "sim/genlock.h"
#include "sim/host_audio.h"
#include "sim/host_services.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

constexpr int kRegXfer = 16;  // transfer table: entry h at 16 + 2h, 17 + 2h
constexpr int kHostChannels = 192;
constexpr uint32_t kBytesPerValue = 3;
// The header keeps the sequence place from bit 20 up; kValueMask then trims the header to the 24
// bits a value holds.
constexpr uint32_t kSeqShift = 20;
constexpr uint32_t kCountMask = 0x3FF;
constexpr uint32_t kValueMask = 0xFFFFFF;
constexpr uint32_t kTagBit = 1;
// The largest record there is (the 50 Hz length) sizes WriteRecord's staging array; a 59.94 Hz
// record uses only its first units.
constexpr size_t kMaxRecordBytes = AudioPath::kUnits50 * PictureMemory::kBurst;

// The 24-bit values of the record of U units from a burst, into values (whose size
// says how many).
void ReadRecord(const PictureMemory& mem, uint32_t first, std::vector<uint32_t>& values) {
  PictureMemory::Burst b{};
  // No burst is loaded yet, so the first byte always reads one; bytes are visited in order, so
  // each burst is read only once.
  uint32_t burst = ~0u;
  for (size_t v = 0; v < values.size(); ++v) {
    uint32_t x = 0;
    for (uint32_t i = 0; i < kBytesPerValue; ++i) {
      // Value v sits big-endian in bytes 3v to 3v+2 of the record, so one value can span the end
      // of one burst and the start of the next.
      const uint32_t at = uint32_t(v) * kBytesPerValue + i;
      if (at / PictureMemory::kBurst != burst) {
        burst = at / PictureMemory::kBurst;
        b = mem.Read(first + burst);
      }
      x = x << 8 | b[at % PictureMemory::kBurst];
    }
    values[v] = x;
  }
}

// Writes the values as a record of U units from a burst, zeros behind them.
void WriteRecord(PictureMemory& mem, uint32_t first, uint32_t units, const std::vector<uint32_t>& values) {
  std::array<uint8_t, kMaxRecordBytes> bytes{};
  // Only whole values that fit both the record and the array are packed; the rest of the array
  // stays zero.
  const size_t room = std::min<size_t>(units * PictureMemory::kBurst, bytes.size());
  const size_t n = std::min<size_t>(values.size(), room / kBytesPerValue);
  for (size_t v = 0; v < n; ++v) {
    bytes[kBytesPerValue * v] = uint8_t(values[v] >> 16);
    bytes[kBytesPerValue * v + 1] = uint8_t(values[v] >> 8);
    bytes[kBytesPerValue * v + 2] = uint8_t(values[v]);
  }
  PictureMemory::Burst b;
  // Every unit of the record is written, zeros included, so samples left by a longer earlier field
  // never remain behind the new ones.
  for (uint32_t k = 0; k < units && (k + 1) * PictureMemory::kBurst <= bytes.size(); ++k) {
    std::copy_n(bytes.begin() + long(k * PictureMemory::kBurst), PictureMemory::kBurst, b.begin());
    mem.Write(first + k, b);
  }
}

// A header field the scenario sets for a field slot, else the recorded one.
int Preset(const std::array<int, AudioRecorder::kSequence>& preset, int slot, int recorded) {
  // A preset of -1, or a field slot past the five the presets cover, keeps the recorded value.
  return slot < AudioRecorder::kSequence && preset[size_t(slot)] >= 0 ? preset[size_t(slot)] : recorded;
}

template <class Parse>
void ReadEntries(const Scenario& scenario, const char* key, Parse parse) {
  for (const std::string& e : ListEntries(scenario.Value(key))) parse(e);
}

}  // namespace

AudioRecorder::AudioRecorder(const Scenario& scenario) {
  // -1 in a slot means its header shows what was recorded.
  seq_.fill(-1);
  count_.fill(-1);
  // The three sample-fault lists are parsed the same way. Each entry also marks its channel as
  // faulty, so RecordField rebuilds only those channels sample by sample. Entries that fail to
  // parse are ignored.
  const std::pair<const char*, std::set<std::pair<int, int>>*> samples[] = {
      {"audio.rec.drop", &drops_}, {"audio.rec.repeat", &repeats_}, {"audio.rec.tag", &tags_}};
  for (const auto& entry : samples) {
    std::set<std::pair<int, int>>* places = entry.second;
    ReadEntries(scenario, entry.first, [this, places](const std::string& e) {
      int channel = 0, position = 0;
      if (!ParseAudioRecSample(e, channel, position)) return;
      places->insert({channel, position});
      faulty_[size_t(channel)] = true;
    });
  }
  ReadEntries(scenario, "audio.rec.seq", [&](const std::string& e) {
    int slot = 0, value = 0;
    if (ParseAudioRecSlot(e, kAudioRecLastSeq, slot, value)) seq_[size_t(slot)] = value;
  });
  ReadEntries(scenario, "audio.rec.count", [&](const std::string& e) {
    int slot = 0, value = 0;
    if (ParseAudioRecSlot(e, kAudioRecLastCount, slot, value)) count_[size_t(slot)] = value;
  });
}

bool AudioRecorder::FieldNow(Unit& u, int64_t& field) {
  const Genlock* glk = u.Find<Genlock>();
  if (!glk || !glk->Present()) return false;
  const GlkControl::Timing t = glk->Now();
  const int64_t lines = t.std->lines;
  const int64_t frames = t.linesElapsed / lines, into = t.linesElapsed % lines;
  field = t.std->interlaced ? 2 * frames + (into >= (lines + 1) / 2 ? 1 : 0) : frames;
  return true;
}

void AudioRecorder::CatchUp(Unit& u, HostAudio& host, const AudioPath& path) {
  int64_t now = 0;
  HostServices* services = u.Find<HostServices>();
  if (!services || !FieldNow(u, now)) return;
  const int64_t last = now - 1;  // the last field that has ended
  const int slots = services->CodecDirTable().rows;
  // A counter that started again (a new standard) leaves nothing owed.
  const int64_t from = (done_ == kNone || done_ > last) ? last + 1 : std::max(done_ + 1, last - slots + 1);
  // done_ moves on even when no table is loaded, so fields that ended before the table came are
  // never recorded later.
  done_ = last;
  // This also guards the field % rows in RecordField against a table with no rows.
  if (slots <= 0 || from > last) return;
  if (u.Tracing()) u.Event("AUDIO record fields " + std::to_string(from) + " to " + std::to_string(last));
  for (int64_t f = from; f <= last; ++f) RecordField(u, host, path, *services, f);
}

void AudioRecorder::RecordField(Unit& u, HostAudio& host, const AudioPath& path, HostServices& services,
                                int64_t field) const {
  const HostServices::DirTable& t = services.CodecDirTable();
  PictureMemory& mem = services.Hbuf();
  const bool is50 = AudioPath::Is50Hz(u);
  const uint32_t units = is50 ? AudioPath::kUnits50 : AudioPath::kUnits60;
  const uint32_t values = is50 ? AudioPath::kValues50 : AudioPath::kValues60;
  const size_t size = path.Q4m() ? 8 : 5;
  const size_t entries = std::min(size_t(t.rows) * size_t(t.columns), t.raw.size() / size);
  const int slot = int(field % t.rows);
  const int place = int(field % kSequence);
  // At 50 Hz every place holds 960 samples. Otherwise places 0 to 3 hold 801 and place 4 holds
  // 800, which is 4004 over the sequence. position0 numbers samples across the five fields, as the
  // fault positions do.
  const int samples = is50 ? kSamples50 : place == kSequence - 1 ? kSamples60 - 1 : kSamples60;
  const int position0 = place * (is50 ? kSamples50 : kSamples60);
  // Looks up the entry of this field slot for a group. It returns false for a group beyond the
  // table's columns, or for an entry past the bytes actually loaded.
  auto entry = [&](int group, AudioPath::AdGenEntry& e) {
    const size_t at = size_t(slot) * size_t(t.columns) + size_t(group);
    if (group >= t.columns || at >= entries) return false;
    e = AudioPath::ReadEntry(t.raw.data() + at * size, path.Q4m());
    return true;
  };

  std::vector<uint32_t> played(values);
  // Every source's chain is resolved once for the whole field, not once per channel.
  const std::vector<int> carried = path.HostChannels(host);
  for (int group = 0; group < t.columns; ++group) {
    AudioPath::AdGenEntry rec{};
    // Only record entries are written; play groups are left as loaded.
    if (!entry(group, rec) || rec.play) continue;
    for (int k = 0; k < AudioPath::kGroupChannels; ++k) {
      const int h = group * AudioPath::kGroupChannels + k;
      if (h >= kHostChannels) break;
      const int source = host.Register(kRegXfer + 2 * h) | host.Register(kRegXfer + 2 * h + 1) << 8;
      const int from = source < AudioPath::kSources ? carried[size_t(source)] : -1;
      AudioPath::AdGenEntry play{};
      // The carried channel's samples count only when the same field slot has a play entry for
      // that channel's group.
      if (from >= 0 && entry(from / AudioPath::kGroupChannels, play) && play.play)
        ReadRecord(mem, play.address + uint32_t(from % AudioPath::kGroupChannels) * units, played);
      else
        std::fill(played.begin(), played.end(), 0);
      // Header plus the place's samples. samples + 1 never exceeds values (961 of 980, 802 of
      // 808).
      std::vector<uint32_t> out(played.begin(), played.begin() + samples + 1);
      // A tag flips bit 0 before drop and repeat are checked, so a repeated tagged sample appears
      // tagged twice.
      if (faulty_[size_t(h)]) {
        out.resize(1);
        for (int j = 0; j < samples; ++j) {
          const std::pair<int, int> at{h, position0 + j};
          uint32_t v = played[size_t(j + 1)];
          if (tags_.count(at)) v ^= kTagBit;
          if (drops_.count(at)) continue;
          out.push_back(v);
          if (repeats_.count(at)) out.push_back(v);
        }
      }
      // Repeats can grow the field past what the record holds; the extra samples are cut off.
      out.resize(std::min<size_t>(out.size(), values));
      const int seq = Preset(seq_, slot, place);
      // The count is the samples actually kept. For example, 960 at 50 Hz with one drop gives 959.
      const int count = Preset(count_, slot, int(out.size()) - 1);
      out[0] = (uint32_t(seq) << kSeqShift | (uint32_t(count) & kCountMask)) & kValueMask;
      WriteRecord(mem, rec.address + uint32_t(k) * units, units, out);
    }
  }
}

}  // namespace sim
