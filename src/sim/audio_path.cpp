#include "sim/audio_path.h"

#include <algorithm>
#include <bit>

#include "sim/genlock.h"
#include "sim/host_audio.h"
#include "sim/host_services.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

constexpr uint32_t kSampleCountMask = 0x3FF;
constexpr int kSwoRegs = 400;
constexpr int kRegPho = 4;
constexpr int kFirstMadi = 512;
constexpr int kPeakMadiAt = 408;  // MADI channels follow the host channels in the block

// The largest sample magnitude of the record of one channel and field.
uint32_t RecordMagnitude(const PictureMemory& mem, uint32_t burst, uint32_t units, uint32_t values) {
  std::vector<uint8_t> bytes(size_t(units) * PictureMemory::kBurst);
  for (uint32_t k = 0; k < units; ++k) {
    const PictureMemory::Burst b = mem.Read(burst + k);
    std::copy(b.begin(), b.end(), bytes.begin() + long(k * PictureMemory::kBurst));
  }
  auto value = [&](uint32_t v) {
    // Value v lies in bits 23-0 of the 24 bits that start at byte 3v.
    const size_t at = size_t(v) * 3;
    return uint32_t(bytes[at]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at + 2];
  };
  const uint32_t samples = std::min(value(0) & kSampleCountMask, values - 1);
  uint32_t largest = 0;
  for (uint32_t v = 1; v <= samples; ++v) {
    const int32_t s = int32_t(value(v) << 8) >> 8;
    largest = std::max(largest, uint32_t(s < 0 ? -s : s));
  }
  return largest;
}

// The output an input hears looped back, -1 for a source that is no input.
int LoopedOutput(int source) {
  if (source >= 0 && source < 192) return source;                     // DES from EMB
  if (source >= 192 && source < 200) return source;                   // ANA_IN from ANA 192-199
  if (source >= 200 && source < 216) return source + 4;               // AES_IN from AES 204-219
  if (source >= kFirstMadi && source < 640) return source - 292;      // MADI from 220-347
  return -1;
}

}  // namespace

AudioPath::AdGenEntry AudioPath::ReadEntry(const uint8_t* b, bool q4m) {
  const uint32_t low = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
  if (q4m) return {low | uint32_t(b[3] & 0x7F) << 24, (b[3] & 0x80) == 0};
  return {low | uint32_t(b[3] & 1) << 24, (b[4] & 1) != 0};
}

bool AudioPath::Is50Hz(Unit& u) {
  const Genlock* glk = u.Find<Genlock>();
  return !glk || !glk->Present() || (glk->Standard().flags & 1) != 0;
}

AudioPath::AudioPath(const Scenario& scenario)
    : q4m_(scenario.Is("q4m", "present")),
      loop_(scenario.Is("audio.loop", "on")),
      offset_(int(scenario.Number("audio.level_offset"))),
      lock_(scenario.Bytes("audio.lock")) {
  for (const std::string& e : ListEntries(scenario.Value("audio.peaks"))) {
    int source = 0;
    uint8_t byte = 0;
    if (ParseAudioPeak(e, source, byte)) forced_[source] = byte;
  }
  for (const std::string& e : ListEntries(scenario.Value("audio.rx_status"))) {
    int index = 0;
    uint8_t byte = 0;
    if (ParseAudioRxByte(e, index, byte)) rx_[size_t(index)] = byte;
  }
}

uint8_t AudioPath::Peak(uint32_t m) {
  if (m == 0) return 0;
  const int e = std::bit_width(m) - 1;
  const uint32_t nibble = (e >= 4 ? m >> (e - 4) : m << (4 - e)) & 15;
  return uint8_t(std::clamp(16 * (e - 9) + int(nibble), 0, 255));
}

std::array<int, AudioPath::kHostChannels> AudioPath::HostPeaks(Unit& u) const {
  std::array<uint32_t, kHostChannels> largest{};
  std::array<bool, kHostChannels> played{};
  HostServices* services = u.Find<HostServices>();
  if (services) {
    const HostServices::DirTable& t = services->CodecDirTable();
    const bool is50 = Is50Hz(u);
    const uint32_t units = is50 ? kUnits50 : kUnits60, values = is50 ? kValues50 : kValues60;
    const size_t size = q4m_ ? 8 : 5;
    const size_t entries = std::min(size_t(t.rows) * size_t(t.columns), t.raw.size() / size);
    for (size_t e = 0; e < entries; ++e) {
      const AdGenEntry entry = ReadEntry(t.raw.data() + e * size, q4m_);
      const size_t group = e % size_t(t.columns);
      if (!entry.play) continue;
      for (int k = 0; k < kGroupChannels; ++k) {
        const size_t h = group * kGroupChannels + size_t(k);
        if (h >= kHostChannels) break;
        played[h] = true;
        largest[h] = std::max(largest[h], RecordMagnitude(services->Hbuf(), entry.address + uint32_t(k) * units,
                                                          units, values));
      }
    }
  }
  std::array<int, kHostChannels> peaks{};
  for (size_t h = 0; h < kHostChannels; ++h) peaks[h] = played[h] ? Peak(largest[h]) : 0;
  return peaks;
}

int AudioPath::HostChannelOf(HostAudio& host, int source) const {
  if (source >= kFirstHost && source <= kLastHost) return source - kFirstHost;
  if (!loop_ || LoopedOutput(source) < 0) return -1;
  auto switched = [&](int output) {
    return host.Register(kSwoRegs + 2 * output) | host.Register(kSwoRegs + 2 * output + 1) << 8;
  };
  // Follow the chain of inputs until it reaches a source that is none; a chain longer
  // than the inputs there are has come back to itself.
  int at = source;
  for (int step = 0; step < kSources && LoopedOutput(at) >= 0; ++step) at = switched(LoopedOutput(at));
  return at >= kFirstHost && at <= kLastHost ? at - kFirstHost : -1;
}

std::vector<int> AudioPath::HostChannels(HostAudio& host) const {
  // What each source's chain ends on: a host channel, or -1. A chain ends at a source
  // that is no input (the host sources among them), or comes back to itself; the
  // sources met on the way share its end.
  constexpr int kUnknown = -2, kOnPath = -3;
  std::vector<int> end(kSources, kUnknown);
  for (int s = 0; s < kSources; ++s) {
    if (s >= kFirstHost && s <= kLastHost) end[size_t(s)] = s - kFirstHost;
    else if (!loop_ || LoopedOutput(s) < 0) end[size_t(s)] = -1;
  }
  std::vector<int> path;
  for (int s = 0; s < kSources; ++s) {
    int at = s;
    while (at >= 0 && at < kSources && end[size_t(at)] == kUnknown) {
      end[size_t(at)] = kOnPath;
      path.push_back(at);
      const int output = LoopedOutput(at);
      at = host.Register(kSwoRegs + 2 * output) | host.Register(kSwoRegs + 2 * output + 1) << 8;
    }
    // Outside the numbering, or back on its own path: silence.
    const int result = at < 0 || at >= kSources || end[size_t(at)] == kOnPath ? -1 : end[size_t(at)];
    for (int p : path) end[size_t(p)] = result;
    path.clear();
  }
  return end;
}

std::vector<int> AudioPath::SourceLevels(Unit& u, HostAudio& host) const {
  std::vector<int> level(kSources, 0);
  const std::array<int, kHostChannels> hostPeaks = HostPeaks(u);
  const std::vector<int> channel = HostChannels(host);
  for (int s = 0; s < kSources; ++s) level[size_t(s)] = channel[size_t(s)] >= 0 ? hostPeaks[size_t(channel[size_t(s)])] : 0;
  return level;
}

std::array<uint8_t, AudioPath::kPeaks> AudioPath::Peaks(Unit& u, HostAudio& host) const {
  const std::vector<int> level = SourceLevels(u, host);
  std::array<uint8_t, kPeaks> out{};
  for (int k = 0; k < int(kPeaks); ++k) {
    const int source = k < kPeakMadiAt ? k : kFirstMadi + k - kPeakMadiAt;
    const int v = level[size_t(source)];
    out[size_t(k)] = uint8_t(v > 0 ? std::clamp(v + offset_, 0, 255) : 0);
    if (auto f = forced_.find(source); f != forced_.end()) out[size_t(k)] = f->second;
  }
  return out;
}

void AudioPath::Report(Unit& u, HostAudio& host) const {
  const std::array<uint8_t, kPeaks> peaks = Peaks(u, host);
  for (uint32_t k = 0; k < kPeaks; ++k) u.Poke(kPeaksAt + k, 1, peaks[k]);
  for (uint32_t k = 0; k < kRxBytes; ++k) u.Poke(kRxAt + k, 1, rx_[k]);
  const uint32_t fill = 4u * host.Register(kRegPho);
  for (uint32_t c = 0; c < kHostChannels; ++c) u.Poke(kFillAt + 2 * c, 2, fill);
  for (uint32_t k = 0; k < kLockBytes && k < lock_.size(); ++k) u.Poke(kLockAt + k, 1, lock_[k]);
}

}  // namespace sim
