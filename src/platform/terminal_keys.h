// Turns the bytes a terminal sends into the program's KeyCodes. Pure: the caller reads
// the terminal and says what time it is, so tests can feed it byte sequences directly.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace plat {

class KeyDecoder {
 public:
  // Esc is also the first byte of every key sequence, so a lone Esc only counts as the
  // Esc key once no further byte has come for this long. Terminals write a whole
  // sequence at once; a person cannot type Esc and another key this fast.
  static constexpr int kEscTimeoutMs = 40;

  // A terminal reports key presses but never releases. A key held down repeats every
  // 30-50 ms (after a first delay of a quarter to half a second), so a key counts as
  // held while it arrived no longer than this ago: the window bridges the gaps between
  // repeats and ends soon after the repeats stop. A key that was only just pressed
  // reads as held for the window and then as released until its repeats begin.
  static constexpr int kHeldMs = 120;

  KeyDecoder();

  // Bytes read from the terminal at time nowMs (milliseconds of any steady clock).
  void Feed(std::string_view bytes, int64_t nowMs);
  // Gives up a key sequence that began but got no byte for kEscTimeoutMs: a lone Esc
  // becomes the Esc key, an unfinished sequence is dropped.
  void Flush(int64_t nowMs);
  // Milliseconds from nowMs until Flush gives up the unfinished sequence; -1 when none
  // waits. The caller sleeps no longer than this before calling Flush.
  int FlushDueInMs(int64_t nowMs) const;

  bool Pending() const { return !keys_.empty(); }
  // The parameters of the terminal's last device attributes report ("62;4"), "" until
  // one came. Reports are no keys.
  const std::string& DeviceAttributes() const { return attributes_; }
  // The first decoded key, or "" when none waits.
  KeyCode Next();

  // Whether the key with this PC scan code is held down, by the arrivals above. Both the
  // physical key's make code and the extended code that was read count (Ctrl-Up holds
  // 0x48 and 0x8D).
  bool IsHeld(int scan, int64_t nowMs) const;

 private:
  void Decode(int64_t nowMs, bool giveUp);

  std::string unread_;  // bytes of a key that has not finished yet
  int64_t lastByteMs_ = 0;
  std::deque<KeyCode> keys_;
  std::string attributes_;
  std::array<int64_t, 256> arrivedMs_;
};

}  // namespace plat
