#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace plat {

double RealClock::Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::Sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t RealClock::LocalEpochSeconds() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return int64_t(t) + local.tm_gmtoff;
}

VirtualClock::VirtualClock(int64_t startLocalEpoch) : start_(startLocalEpoch) {}

}  // namespace plat
