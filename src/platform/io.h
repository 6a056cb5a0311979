// The program's one console: the screen model, the presenter that shows it, the key
// source and the clock. Every screen write, key read and wait of the program goes
// through here, so that tests can swap the presenter, the keys and the clock.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/picture.h"
#include "platform/screen.h"

namespace plat {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Draws what changed on the screen model.
  virtual void Present(const Screen& screen) = 0;
  // Key polls present at most this often (0: every time); waits always present first.
  virtual int PollPresentMs() const { return 0; }
  virtual void SetTitle(const std::string& /*title*/) {}
  virtual void Bell(int /*hz*/, int /*ms*/) {}
  // Gives the terminal back in its normal mode; safe to call more than once.
  virtual void Restore() {}
};

// Shows nothing: tests read the screen model itself. It keeps the picture a graphics
// screen last presented, which tests compare and can write as a PNG file.
class HeadlessPresenter final : public Presenter {
 public:
  void Present(const Screen& screen) override;
  // The picture presented last; empty when the screen showed text.
  const Picture& Shown() const { return copy_.Pic(); }
  // The tiles that the last presentation changed.
  size_t TilesChanged() const { return changed_; }
  bool WritePng(const std::string& path, std::string* error = nullptr) const;
  void SetTitle(const std::string& title) override { title_ = title; }
  void Bell(int, int) override { ++bells_; }
  const std::string& Title() const { return title_; }
  int Bells() const { return bells_; }

 private:
  std::string title_;
  int bells_ = 0;
  PictureCopy copy_;
  size_t changed_ = 0;
};

struct Io {
  Screen screen;
  std::unique_ptr<Presenter> presenter;
  std::unique_ptr<KeySource> keys;
  std::unique_ptr<Clock> clock;
  uint64_t presented = ~uint64_t(0);
  double presentedAt = -1e9;  // clock seconds of the last presentation
  // Keys taken since the installation, and the last of them (slot: count mod size).
  uint64_t keysTaken = 0;
  std::array<KeyCode, 16> lastKeys;
  // Whether presenter, keys and clock are all set: every key poll and clock read asks
  // for the console, and an unoptimised build spends long on looking at three pointers.
  bool complete = false;
};

// The console in use. Before Install it is headless, without keys, on the real clock.
Io& TheIo();
void Install(std::unique_ptr<Presenter> presenter, std::unique_ptr<KeySource> keys,
             std::unique_ptr<Clock> clock);

Screen& Scr();
// Lets the presenter draw what changed. Waits do it by themselves first; key polls
// (Inkey, KeyPending) too, but no more often than the presenter's PollPresentMs, so that
// a loop that changes the screen and polls the keyboard does not spend its time drawing.
void Present();

KeyCode Inkey();
bool KeyPending();
// Keys taken so far. A loop notes the count when a pass starts and asks afterwards which
// keys came during the pass, also those that a routine it called took for itself.
uint64_t KeysTaken();
// The keys taken since the count was mark, oldest first (at most the last 16).
std::vector<KeyCode> KeysTakenSince(uint64_t mark);

// The key test of a loop that goes through many items (a memory verify, group by group):
// Hit is !Inkey().empty(), but looking at the keyboard (a system call on a terminal) is
// done on the first call, then once kLookMs of the clock have passed since the last look
// (the clock read every kClockCalls calls), and after kMostCalls calls at the latest (a
// clock that does not move). The loop makes no system call per item and still stops
// within a few milliseconds of a key.
class KeyCheck {
 public:
  static constexpr int kLookMs = 5;
  static constexpr long kClockCalls = 16;
  static constexpr long kMostCalls = 4096;
  // Whether a key was typed; the key is taken.
  bool Hit();

 private:
  long calls_ = 0, lookedAt_ = 0;
  double lookedSeconds_ = 0;
};
// Waits until a key comes (it stays queued): the program sleeps, with no periodic
// wake-ups, until a key, a resize or a signal.
void WaitForKey();
bool KeyHeld(int scan);
// Sleeps ms milliseconds; a key ends the sleep early and stays queued.
void SleepKey(int ms);
// Sleeps ms milliseconds; keys do not shorten it.
void SleepFixed(int ms);
// Pauses us microseconds between two reads of a poll: keys do not shorten it, and the
// screen is left to the poll's own key reads.
void SleepUs(int us);
// The seconds timer, with fractions.
double Timer();
// Local date and time as "mm-dd-yyyy" and "hh:mm:ss", and as seconds since 1970.
std::string DateText();
std::string TimeText();
int64_t LocalEpochSeconds();

// Prints the prompt, then reads one line typed at the cursor with echo (Backspace
// edits, Enter ends, extended keys are ignored) and ends the screen line.
std::string LineInput(std::string_view prompt);
// The prompt followed by "? ", then a line whose entry ends at its first comma.
std::string Input(std::string_view prompt);

void SetTitle(const std::string& title);
void Bell(int hz, int ms);

}  // namespace plat
