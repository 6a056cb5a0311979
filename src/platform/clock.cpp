#include "platform/clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace plat {

// The kernel may end a sleep up to its timer slack late, 50 us by default: as much again
// as the pause of a poll between two reads of a board's counter (SleepUs). The program
// has one thread, so the slack is set once, here.
RealClock::RealClock() { prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

double RealClock::Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::Sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RealClock::SleepUs(int64_t us) {
  if (us <= 0) return;
  // Until a deadline on the monotonic clock, so that a signal does not shorten the sleep.
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_nsec += long(us % 1000000) * 1000;
  until.tv_sec += time_t(us / 1000000) + until.tv_nsec / 1000000000;
  until.tv_nsec %= 1000000000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

int64_t RealClock::LocalEpochSeconds() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return int64_t(t) + local.tm_gmtoff;
}

VirtualClock::VirtualClock(int64_t startLocalEpoch) : start_(startLocalEpoch) {}

}  // namespace plat
