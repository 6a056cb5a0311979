#include "audio/nios_hbuf.h"

#include <algorithm>
#include <array>

#include "access/host_buffer.h"
#include "audio/aud_hbuf_record.h"
#include "audio/settings.h"
#include "audio/wave_tbl.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kNios801 = 801, kNios800 = 800, kNios960 = 960;
constexpr int kNiosCadence = 5;
constexpr int kNiosMaxSlots = kNiosLines50 * kNiosLineLongs * 4 / 3 + 1;
constexpr double kNiosHz50 = 1000.0, kNiosHz60 = 1090.0;

// Number text as the operators' tools print it: a blank before a number that is not
// negative.
std::string NiosNumText(int64_t v) { return (v >= 0 ? " " : "") + std::to_string(v); }

void NiosPadTo(std::string& s, size_t column) {
  if (s.size() < column - 1) s.resize(column - 1, ' ');
}

}  // namespace

int NiosFieldLines(int rate) { return rate == 50 ? kNiosLines50 : kNiosLines60; }

void PackNiosBlock(std::span<const int32_t> slots, std::span<uint32_t> longs, NiosTail how) {
  const size_t whole = slots.size() / 4;
  PackAud24(slots.first(whole * 4), longs);
  const size_t rest = slots.size() - whole * 4;
  if (rest == 0) return;
  if (how == NiosTail::kOwnLong) {
    for (size_t i = 0; i < rest && whole * 3 + i < longs.size(); ++i)
      longs[whole * 3 + i] = (uint32_t(slots[whole * 4 + i]) & 0xFFFFFF) << 8;
    return;
  }
  std::array<int32_t, 4> tail{};
  std::copy(slots.begin() + std::ptrdiff_t(whole * 4), slots.end(), tail.begin());
  std::array<uint32_t, 3> packed{};
  PackAud24(tail, packed);
  // One slot takes one long, two or three slots one long each more than the slots
  // before them need.
  const size_t tailLongs = rest == 1 ? 1 : rest;
  for (size_t i = 0; i < tailLongs && whole * 3 + i < longs.size(); ++i) longs[whole * 3 + i] = packed[i];
}

std::vector<int32_t> UnpackNiosBlock(std::span<const uint32_t> longs) {
  // Every slot the longs hold whole: three per three longs, and one or two from a rest.
  const size_t groups = longs.size() / 3, rest = longs.size() % 3;
  std::vector<int32_t> slots((groups + (rest ? 1 : 0)) * 4);
  std::array<uint32_t, 3> tail{};
  UnpackAud24(longs.first(groups * 3), slots);
  std::copy(longs.begin() + std::ptrdiff_t(groups * 3), longs.end(), tail.begin());
  if (rest) UnpackAud24(tail, std::span<int32_t>(slots).subspan(groups * 4, 4));
  const size_t held = groups * 4 + rest - 1;  // slots after the header
  if (slots.empty()) return {};
  const size_t count = std::min<size_t>(uint32_t(slots[0]), held);
  std::vector<int32_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = AudSample24(uint32_t(slots[i + 1]));
  return samples;
}

namespace {

// The tone's blocks from the first line on, after clearing the lines before it in
// blocks of 23 lines.
void FillNiosTone(const std::string& wave, int firstLine, NiosTail tail) {
  const std::array<int32_t, kNiosLines50 * kNiosLineLongs> zeros{};
  for (int line = 0; line < firstLine; line += kNiosLines50) WrHbuf(uint32_t(line), kNiosLines50, zeros);
  G.gNios.phase = 0;
  WaveTblRewind();
  std::array<int32_t, kNiosMaxSlots> slots{};
  std::array<uint32_t, kNiosLines50 * kNiosLineLongs> longs{};
  int line = firstLine;
  for (int k = 0; k < kNiosBlocks; ++k) {
    int lines = kNiosLines50, count = kNios960;
    double hz = kNiosHz50;
    if (G.gNios.rate == 60) {
      lines = kNiosLines60;
      count = G.gNios.phase == 4 ? kNios800 : kNios801;
      G.gNios.phase = (G.gNios.phase + 1) % kNiosCadence;
      hz = kNiosHz60;
    }
    if (!GenWaveTbl(slots, 0, hz, count, wave)) return;
    longs.fill(0);
    PackNiosBlock(std::span<const int32_t>(slots).first(size_t(count) + 1), longs, tail);
    std::array<int32_t, kNiosLines50 * kNiosLineLongs> words{};
    std::transform(longs.begin(), longs.end(), words.begin(), [](uint32_t v) { return int32_t(v); });
    WrHbuf(uint32_t(line), lines, words);
    line += lines;
  }
}

}  // namespace

void FillHbufWave(const std::string& wave) { FillNiosTone(wave, kNiosFirstLine, NiosTail::kGrouped); }

void FillHbufWaveOld(const std::string& wave) { FillNiosTone(wave, kNiosOldFirstLine, NiosTail::kOwnLong); }

std::string NiosCsvLine(int number, int32_t value) {
  std::string s = NiosNumText(number);
  NiosPadTo(s, 15);
  s += ';';
  NiosPadTo(s, 29);
  return s + NiosNumText(value);
}

void DumpHbufCsv(const std::string&, int32_t line, int fields) {
  const int lines = NiosFieldLines(G.gNios.rate);
  std::vector<int32_t> words(size_t(lines) * kNiosLineLongs);
  std::vector<uint32_t> longs(words.size());
  std::vector<std::string> out{"x;y"};
  int number = 0;
  // The field's line address runs on in 32 bits: a typed address may be the largest.
  uint32_t at = uint32_t(line);
  for (int f = 0; f < fields; ++f) {
    RdHbuf(at, lines, words);
    std::transform(words.begin(), words.end(), longs.begin(), [](int32_t v) { return uint32_t(v); });
    for (int32_t v : UnpackNiosBlock(longs)) out.push_back(NiosCsvLine(number++, v));
    at += uint32_t(lines);
  }
  plat::Kill(kNiosCsvFile);
  if (!plat::WriteLines(kNiosCsvFile, out)) plat::Scr().PrintLine(std::string("Cannot open file ") + kNiosCsvFile);
}
