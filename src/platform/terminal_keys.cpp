#include "platform/terminal_keys.h"

#include <algorithm>
#include <limits>

#include "platform/terminal_key_parse.h"

namespace plat {

namespace {
constexpr int64_t kNever = std::numeric_limits<int64_t>::min() / 2;
// A key is a few bytes; an unfinished one this long is noise that would only grow.
constexpr size_t kMaxUnread = 256;
}  // namespace

KeyDecoder::KeyDecoder() { arrivedMs_.fill(kNever); }

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  // Bytes that waited longer than the timeout before these came are their own keys,
  // even when the caller did not call Flush in time.
  Flush(nowMs);
  unread_.append(bytes);
  lastByteMs_ = nowMs;
  Decode(nowMs, false);
}

void KeyDecoder::Flush(int64_t nowMs) {
  if (!unread_.empty() && nowMs - lastByteMs_ >= kEscTimeoutMs) Decode(nowMs, true);
}

int KeyDecoder::FlushDueInMs(int64_t nowMs) const {
  if (unread_.empty()) return -1;
  return int(std::clamp<int64_t>(lastByteMs_ + kEscTimeoutMs - nowMs, 0, kEscTimeoutMs));
}

void KeyDecoder::Decode(int64_t nowMs, bool giveUp) {
  size_t pos = 0;
  while (pos < unread_.size()) {
    std::string_view rest = std::string_view(unread_).substr(pos);
    ParsedKey k = ParseKey(rest);
    if (k.step == ParsedKey::kWait) {
      if (!giveUp) break;
      k = GiveUpKey(rest);
    }
    pos += k.used;
    if (k.step == ParsedKey::kReport) attributes_ = k.key;
    if (k.step != ParsedKey::kKey) continue;
    if (k.physical) arrivedMs_[size_t(k.physical)] = nowMs;
    if (k.key.size() == 2) arrivedMs_[uint8_t(k.key[1])] = nowMs;
    keys_.push_back(std::move(k.key));
  }
  unread_.erase(0, pos);
  if (unread_.size() > kMaxUnread) unread_.clear();
}

KeyCode KeyDecoder::Next() {
  if (keys_.empty()) return "";
  KeyCode k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}

bool KeyDecoder::IsHeld(int scan, int64_t nowMs) const {
  if (scan < 0 || scan > 255) return false;
  return nowMs - arrivedMs_[size_t(scan)] <= kHeldMs;
}

}  // namespace plat
