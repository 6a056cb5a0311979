/*
 * Answers the software frames of every codec module. Attach hands this object to CodecTunnel,
 * which passes frames to Execute. Execute records each frame it takes, then Versions writes
 * entries from the two component lists parsed at construction. Log streams the scenario's archive
 * in 512-byte pieces, with per-module state that a pack resets. Every reply byte goes through
 * SwPut, which drops anything past the reply's length. The parsing helpers share one decimal rule.
 */
#include "sim/codec_software.h"

#include <algorithm>

#include "sim/codec_tunnel.h"
#include "sim/scenario.h"

namespace sim {

namespace {

// Byte offsets within the frames: the requested part at byte 2, and the entry count at reply byte
// 2.
constexpr int kSwPart = 2, kSwMost = 3, kSwCount = 2;
constexpr int kSwMajor = 16, kSwLicence = 22;
constexpr int kSwSub = 2, kSwLength = 2;
constexpr uint8_t kSwPack = 0, kSwPiece = 1;
constexpr int kSwPackPiece = 0;   // codec.log.fail: the pack
constexpr int kSwBadLenPiece = 2;  // codec.log.bad_len: the second piece

// A decimal number of 1 to digits digits, at most max.
bool SwDecimal(const std::string& text, int digits, int max, int& value) {
  // With 3 digits and max 255, "255" passes, "0255" fails on length and "256" on max. Signs and
  // the empty string are refused.
  if (text.empty() || int(text.size()) > digits) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= max;
}

void SwPut(std::span<uint8_t> out, size_t at, uint8_t value) {
  // Out-of-range bytes are dropped, so a short reply keeps only the entries that fit.
  if (at < out.size()) out[at] = value;
}

}  // namespace

bool ParseComponent(const std::string& entry, CodecSoftware::Component& c) {
  const size_t a = entry.find(':'), b = entry.rfind(':');
  // a is the first colon and b the last. a == b means only one colon, a == 0 an empty name, and a
  // > 16 a name too long.
  if (a == std::string::npos || a == b || a == 0 || a > size_t(CodecSoftware::kNameBytes)) return false;
  const std::string version = entry.substr(a + 1, b - a - 1);
  // For "x264:1.2.3:1", a is 4, b is 10 and the version is "1.2.3". An extra dot leaves "3.4" as
  // the patch, which fails.
  const size_t d1 = version.find('.'), d2 = version.find('.', d1 == std::string::npos ? d1 : d1 + 1);
  if (d1 == std::string::npos || d2 == std::string::npos) return false;
  int major = 0, minor = 0, patch = 0, licence = 0;
  if (!SwDecimal(version.substr(0, d1), 3, 255, major) || !SwDecimal(version.substr(d1 + 1, d2 - d1 - 1), 3, 255, minor) ||
      !SwDecimal(version.substr(d2 + 1), 3, 255, patch) || !SwDecimal(entry.substr(b + 1), 3, 255, licence))
    return false;
  c.name = entry.substr(0, a);
  c.major = uint8_t(major), c.minor = uint8_t(minor), c.patch = uint8_t(patch), c.licence = uint8_t(licence);
  return true;
}

bool CheckComponents(const std::vector<std::string>& entries, std::string& bad) {
  if (entries.size() > size_t(CodecSoftware::kMostEntries)) {
    // kMostEntries is (512 - 3) / 23 = 22, so entry 22, the 23rd, is reported as bad.
    bad = entries[size_t(CodecSoftware::kMostEntries)];
    return false;
  }
  CodecSoftware::Component c;
  for (const std::string& e : entries)
    if (!ParseComponent(e, c)) {
      bad = e;
      return false;
    }
  return true;
}

bool ParseLrSize(const std::string& entry, int& size) { return SwDecimal(entry, 3, 512, size); }

bool CheckLrSizes(const std::vector<std::string>& entries, std::string& bad) {
  int size = 0;
  for (const std::string& e : entries)
    if (!ParseLrSize(e, size)) {
      bad = e;
      return false;
    }
  return true;
}

CodecSoftware::CodecSoftware(const Scenario& s)
    : fail_(s.Number("codec.log.fail")), badLen_(s.Number("codec.log.bad_len")) {
  const char* keys[2] = {"codec.components.codec", "codec.components.net"};
  for (int p = 0; p < 2; ++p)
    for (const std::string& e : ListEntries(s.Value(keys[p]))) {
      Component c;
      if (ParseComponent(e, c)) parts_[size_t(p)].push_back(c);
    }
  archive_.resize(size_t(s.Number("codec.log.bytes")));
  // uint8_t truncation makes byte i equal to i mod 256.
  for (size_t i = 0; i < archive_.size(); ++i) archive_[i] = uint8_t(i);
}

void CodecSoftware::Attach(Unit& unit) {
  if (CodecTunnel* tunnel = unit.Find<CodecTunnel>()) tunnel->UseSoftware(*this);
}

bool CodecSoftware::Takes(std::span<const uint8_t> in) {
  return !in.empty() && (in[0] == kVersions || (in[0] == kLog && in.size() == kLogFrameLen));
}

const char* CodecSoftware::Execute(int m, std::span<const uint8_t> in, std::span<uint8_t> out, uint8_t& ack) {
  ack = 0;
  if (m < 0 || m >= kModules) return "a software frame for a module past 7";
  if (!Takes(in)) return "a frame the module's software does not take";
  // Requests are recorded before dispatch, including frames that Versions or Log then refuse.
  requests_.push_back({m, {in.begin(), in.end()}});
  return in[0] == kVersions ? Versions(in, out) : Log(m, in, out, ack);
}

const char* CodecSoftware::Versions(std::span<const uint8_t> in, std::span<uint8_t> out) {
  if (in.size() < 4) return "a version request shorter than 4 bytes";
  if (in[kSwPart] > 1) return "a version request of a part other than 0 or 1";
  const std::vector<Component>& part = parts_[in[kSwPart]];
  SwPut(out, kSwCount, uint8_t(part.size()));
  for (size_t k = 0; k < part.size(); ++k) {
    // Entry k starts at 3 + 23k, so entry 1 is at 26. The clearing loop leaves bytes 19 to 21 of
    // each entry zero.
    const size_t at = size_t(kFirstEntry) + k * size_t(kEntryBytes);
    for (int i = 0; i < kEntryBytes; ++i) SwPut(out, at + size_t(i), 0);
    for (size_t i = 0; i < part[k].name.size(); ++i) SwPut(out, at + i, uint8_t(part[k].name[i]));
    SwPut(out, at + kSwMajor, part[k].major);
    SwPut(out, at + kSwMajor + 1, part[k].minor);
    SwPut(out, at + kSwMajor + 2, part[k].patch);
    SwPut(out, at + kSwLicence, part[k].licence);
  }
  return nullptr;
}

const char* CodecSoftware::Log(int m, std::span<const uint8_t> in, std::span<uint8_t> out, uint8_t& ack) {
  LogState& log = logs_[size_t(m)];
  if (in[kSwSub] == kSwPack) {
    // A pack resets sent, pieces and done, so the archive restarts from byte 0. With fail_ 0, the
    // pack still happens but is answered with kBadAck.
    log = LogState{};
    log.packed = true;
    if (fail_ == kSwPackPiece) ack = kBadAck;
    return nullptr;
  }
  if (in[kSwSub] != kSwPiece) return "a log frame of a sub-command other than 0 or 1";
  if (!log.packed) return "a log piece asked for before the log was packed";
  // The piece number is taken before the fail check, and a failed piece sends nothing. The next
  // piece therefore carries the same bytes under a new number.
  const int piece = ++log.pieces;
  // Bytes 0 and 1, the request's echo, are kept.
  for (size_t i = kSwLength; i < out.size(); ++i) out[i] = 0;
  if (fail_ == piece) {
    ack = kBadAck;
    return nullptr;
  }
  size_t n = 0;
  if (!log.done) {
    // A 700-byte archive gives 512 bytes, then 188 and done. A 1024-byte archive gives 512, 512,
    // then an empty piece that sets done.
    n = std::min<size_t>(kPiece, archive_.size() - log.sent);
    for (size_t i = 0; i < n; ++i) SwPut(out, size_t(kPieceData) + i, archive_[log.sent + i]);
    log.sent += n;
    log.done = n < size_t(kPiece);
  }
  // badLen_ replaces the second piece's length even when that piece is empty or failed. The length
  // goes out low byte first.
  const uint32_t length = piece == kSwBadLenPiece && badLen_ != 0 ? uint32_t(badLen_) : uint32_t(n);
  SwPut(out, kSwLength, uint8_t(length));
  SwPut(out, kSwLength + 1, uint8_t(length >> 8));
  return nullptr;
}

}  // namespace sim
