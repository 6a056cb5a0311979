// Keys as the program sees them: a KeyCode is "" when no key waits, one character as
// typed, or chr(255) followed by the PC scan code of an extended key.
#pragma once
#include <string>

namespace plat {

using KeyCode = std::string;

// An extended key's code.
inline KeyCode ExtKey(int scan) { return KeyCode{char(0xFF), char(scan)}; }

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Takes the first waiting key, or "" when none waits. Never blocks.
  virtual KeyCode Read() = 0;
  // Whether a key waits, without taking it.
  virtual bool Pending() = 0;
  // Waits up to ms milliseconds of the clock for a key; the key stays queued.
  // Returns whether one waits. kForever waits until a key comes: nothing else wakes
  // the program meanwhile (but a resize of the terminal is still followed).
  static constexpr int kForever = -1;
  virtual bool WaitFor(int ms) = 0;
  // Whether the key with this PC scan code is held down now.
  virtual bool IsHeld(int scan) = 0;
};

// Names such as "F9", "Shift-Tab", "Ctrl-R", "Alt-G", "Enter", "a" as KeyCodes; used by
// tests and scripts. An unknown name gives "".
KeyCode KeyByName(const std::string& name);

// The PC scan code of a letter key (either case), for Alt-letter codes; 0 for others.
int AltLetterScan(char letter);

}  // namespace plat
