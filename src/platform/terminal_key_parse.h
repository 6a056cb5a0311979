// Reads one key from the front of the bytes a terminal sent: a plain character, a UTF-8
// character, or an escape sequence of xterm, the Linux console, rxvt, screen or tmux.
// Used by KeyDecoder, which adds the timing and the queue.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/keys.h"

namespace plat {

struct ParsedKey {
  enum Step {
    kKey,   // `key` was read from the first `used` bytes
    kSkip,  // the first `used` bytes mean no key we know: drop them whole
    kWait,  // the bytes so far begin a key but do not finish it
    kReport,  // the terminal's answer to a question: `key` holds its parameters
  };
  Step step = kWait;
  size_t used = 0;
  KeyCode key;
  // The PC scan code of the physical key (0: none known), for the held-key emulation.
  int physical = 0;
};

// bytes must not be empty.
ParsedKey ParseKey(std::string_view bytes);

// What bytes that wait in vain (ParseKey said kWait and nothing more came) amount to:
// a lone Esc is the Esc key, "ESC O" is Alt-O, anything else unfinished is dropped.
ParsedKey GiveUpKey(std::string_view bytes);

}  // namespace plat
