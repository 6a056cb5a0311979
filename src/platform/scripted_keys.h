// Keys that a test or a script lays out in advance, each arriving at a time of the
// virtual clock. Waiting for a key advances the clock to the key's arrival.
#pragma once
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"

namespace plat {

// Thrown when the program keeps waiting for keys after the script has run out: a test
// that forgot a key must fail, not hang.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the program waits for a key, but no scripted key is left") {}
};

class ScriptedKeys final : public KeySource {
 public:
  // Polls with nothing queued and nothing scripted that are allowed before
  // KeysExhausted is thrown.
  static constexpr long kIdlePollLimit = 200000;

  explicit ScriptedKeys(VirtualClock& clock) : clock_(clock) {}

  // A key that arrives at the virtual time atMs (now, when earlier).
  void PushAt(int64_t atMs, KeyCode key);
  // A key typed ahead: already waiting.
  void Push(KeyCode key) { PushAt(clock_.NowMs(), std::move(key)); }
  // Names as KeyByName understands them; a text of several characters is typed as is
  // when it is not a key name.
  void Type(const std::string& text);
  // Keys held down: what IsHeld answers.
  void SetHeld(int scan, bool held);
  // A key held down from the virtual time fromMs until just before toMs.
  void HoldAt(int64_t fromMs, int64_t toMs, int scan);

  KeyCode Read() override;
  bool Pending() override;
  bool WaitFor(int ms) override;
  bool IsHeld(int scan) override;

  size_t Queued() const { return queue_.size(); }
  size_t Scripted() const { return script_.size(); }
  size_t Left() const { return queue_.size() + script_.size(); }

 private:
  void Arrive();
  void CountIdle();

  VirtualClock& clock_;
  std::deque<KeyCode> queue_;
  std::deque<std::pair<int64_t, KeyCode>> script_;  // sorted by arrival
  bool held_[256] = {};
  struct Hold {
    int64_t fromMs, toMs;
    int scan;
  };
  std::vector<Hold> holds_;
  long idle_ = 0;
};

}  // namespace plat
