#include "platform/terminal_key_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/terminal_features.h"
#include "platform/terminal_signals.h"

namespace plat {

namespace {
// How often a live key feed is read while the terminal has nothing.
constexpr int kFeedPollMs = 10;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TerminalKeys::TerminalKeys(int fd) : fd_(fd), resizeSeen_(TerminalResizes()) {}

void TerminalKeys::CheckResize() {
  unsigned now = TerminalResizes();
  if (now == resizeSeen_) return;
  resizeSeen_ = now;
  if (onResize_) onResize_();
}

// The descriptor stays blocking (it is shared with the shell, which must not find it
// non-blocking afterwards); poll says when a read will not block. While a key feed is
// live the wait is cut into short slices, between which the feed is read.
void TerminalKeys::Pump(int timeoutMs) {
  const bool feed = feed_ && feed_->Live();
  // A wait for ever (timeoutMs -1) is sliced as well while the feed is live.
  const int slice = feed ? (timeoutMs < 0 ? kFeedPollMs : std::min(timeoutMs, kFeedPollMs)) : timeoutMs;
  if (closed_) {
    // No key will come from the terminal: the time passes (for ever only a signal ends
    // it).
    if (slice != 0) poll(nullptr, 0, slice);
  } else {
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, slice);
    if (ready > 0) {
      char buf[256];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) {
        decoder_.Feed(std::string_view(buf, size_t(n)), NowMs());
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        closed_ = true;  // end of input: no key will ever come from the terminal
      }
    } else if (ready < 0 && errno != EINTR) {
      closed_ = true;
    }
  }
  if (feed) {
    std::string bytes;
    feed_->Take(bytes);
    decoder_.Feed(bytes, NowMs());
  }
  decoder_.Flush(NowMs());
  if (!decoder_.DeviceAttributes().empty()) NoteDeviceAttributes(decoder_.DeviceAttributes());
  CheckResize();
}

KeyCode TerminalKeys::Read() {
  Pump(0);
  return decoder_.Next();
}

bool TerminalKeys::Pending() {
  Pump(0);
  return decoder_.Pending();
}

bool TerminalKeys::WaitFor(int ms) {
  using namespace std::chrono;
  const bool forever = ms == kForever;
  const auto end = steady_clock::now() + milliseconds(std::max(ms, 0));
  Pump(0);
  while (!decoder_.Pending()) {
    // Rounded up: the wait never ends before its time. poll() blocks without a time
    // limit when the wait has none: a key, a resize or another signal wakes it.
    int64_t left = forever ? -1 : ceil<milliseconds>(end - steady_clock::now()).count();
    if (!forever && left <= 0) return false;
    // A lone Esc turns into the Esc key at its timeout, which may come before the end.
    int due = decoder_.FlushDueInMs(NowMs());
    if (due >= 0) left = left < 0 ? due : std::min<int64_t>(left, due);
    Pump(int(left));
  }
  return true;
}

bool TerminalKeys::IsHeld(int scan) {
  Pump(0);
  return decoder_.IsHeld(scan, NowMs());
}

}  // namespace plat

