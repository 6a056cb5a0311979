// Time: the seconds timer, sleeps and the wall-clock date and time.
#pragma once
#include <cstdint>
#include <ctime>

namespace plat {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds with fractions since an arbitrary start; only differences matter.
  virtual double Seconds() = 0;
  // Sleeps ms milliseconds; nothing shortens it.
  virtual void Sleep(int ms) = 0;
  // Sleeps us microseconds, for the short pauses of a poll; nothing shortens it.
  virtual void SleepUs(int64_t us) = 0;
  // Wall-clock time in seconds since 1 January 1970, local time as if it were UTC.
  virtual int64_t LocalEpochSeconds() = 0;
  // The clock as a virtual one, null for a real clock.
  virtual class VirtualClock* AsVirtual() { return nullptr; }
};

class RealClock final : public Clock {
 public:
  RealClock();
  double Seconds() override;
  void Sleep(int ms) override;
  void SleepUs(int64_t us) override;
  int64_t LocalEpochSeconds() override;
};

// A clock that only moves when told: a sleep advances it at once.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(int64_t startLocalEpoch = 1767268800);  // 2026-01-01 12:00:00
  double Seconds() override { return double(nowUs_) / 1e6; }
  void Sleep(int ms) override { Advance(int64_t(ms) * 1000); }
  void SleepUs(int64_t us) override { Advance(us); }
  int64_t LocalEpochSeconds() override { return start_ + nowUs_ / 1000000; }
  VirtualClock* AsVirtual() override { return this; }
  void Advance(int64_t us) { if (us > 0) nowUs_ += us; }
  int64_t NowUs() const { return nowUs_; }
  int64_t NowMs() const { return nowUs_ / 1000; }

 private:
  int64_t start_;
  int64_t nowUs_ = 0;
};

}  // namespace plat
