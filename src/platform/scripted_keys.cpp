/*
 * Feeds keys laid out in advance against a virtual clock. PushAt files them in script_ by arrival
 * time; Arrive moves those whose time has come into queue_, which Read, Pending and WaitFor drain.
 * WaitFor advances the clock to the next arrival instead of waiting in real time, and CountIdle
 * throws KeysExhausted once too many polls find nothing queued or scripted.
 */
#include "platform/scripted_keys.h"

#include <algorithm>

namespace plat {

void ScriptedKeys::PushAt(int64_t atMs, KeyCode key) {
  atMs = std::max(atMs, clock_.NowMs());
  // upper_bound puts a key after those with the same time, so keys for one moment keep their push
  // order.
  auto pos = std::upper_bound(script_.begin(), script_.end(), atMs,
                              [](int64_t t, const auto& e) { return t < e.first; });
  script_.insert(pos, {atMs, std::move(key)});
  idle_ = 0;
}

void ScriptedKeys::Type(const std::string& text) {
  KeyCode k = KeyByName(text);
  if (!k.empty()) {
    Push(k);
    return;
  }
  // Not a key name: each byte becomes a key of its own, all already waiting.
  for (char c : text) Push(KeyCode(1, c));
}

void ScriptedKeys::SetHeld(int scan, bool held) { held_[scan & 255] = held; }

void ScriptedKeys::Arrive() {
  while (!script_.empty() && script_.front().first <= clock_.NowMs()) {
    queue_.push_back(std::move(script_.front().second));
    script_.pop_front();
  }
}

void ScriptedKeys::CountIdle() {
  if (!queue_.empty() || !script_.empty()) {
    idle_ = 0;
    return;
  }
  if (++idle_ > kIdlePollLimit) {
    idle_ = 0;
    throw KeysExhausted();
  }
}

KeyCode ScriptedKeys::Read() {
  Arrive();
  CountIdle();
  if (queue_.empty()) return "";
  KeyCode k = std::move(queue_.front());
  queue_.pop_front();
  return k;
}

bool ScriptedKeys::Pending() {
  Arrive();
  return !queue_.empty();
}

bool ScriptedKeys::WaitFor(int ms) {
  Arrive();
  if (!queue_.empty()) return true;
  if (ms == kForever) {
    // Until the next scripted key; none left can never end the wait.
    if (script_.empty()) throw KeysExhausted();
    // The clock counts microseconds: a key due at 500 ms with the clock at 120000 us moves it
    // forward 380000 us.
    clock_.Advance(script_.front().first * 1000 - clock_.NowUs());
    Arrive();
    return true;
  }
  CountIdle();
  // A negative wait counts as 0; with 50 ms from 0 and a key due at 30 ms, the clock moves 30000
  // us and the wait succeeds.
  int64_t end = clock_.NowUs() + int64_t(std::max(ms, 0)) * 1000;
  if (!script_.empty() && script_.front().first * 1000 <= end) {
    clock_.Advance(script_.front().first * 1000 - clock_.NowUs());
    Arrive();
    return true;
  }
  clock_.Advance(end - clock_.NowUs());
  return false;
}

void ScriptedKeys::HoldAt(int64_t fromMs, int64_t toMs, int scan) { holds_.push_back({fromMs, toMs, scan & 255}); }

bool ScriptedKeys::IsHeld(int scan) {
  scan &= 255;
  // A key counts as held either by SetHeld or inside a HoldAt window, which includes fromMs and
  // excludes toMs.
  if (held_[scan]) return true;
  const int64_t now = clock_.NowMs();
  return std::any_of(holds_.begin(), holds_.end(),
                     [&](const Hold& h) { return h.scan == scan && h.fromMs <= now && now < h.toMs; });
}

}  // namespace plat
