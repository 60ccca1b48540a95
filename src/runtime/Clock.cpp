/*
 * Supplies the clock that CurrentClock hands out: the system's, made on first use, or whatever
 * clock the seam holds after SetClock. VirtualClock keeps its date and milliseconds of the day
 * apart and rolls the day over when AdvanceMs passes midnight. Timer narrows the chosen clock's
 * seconds to a float.
 */
#include "runtime/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>

#include "runtime/Seams.h"

namespace rt {

namespace {

constexpr int64_t kMsPerDay = int64_t{kSecondsPerDay} * 1000;

class SystemClock : public Clock {
 public:
  double SecondsSinceMidnight() override { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }
  QDate Today() override { return QDate::currentDate(); }
  int64_t MonotonicMs() override {
    // The timer starts on the first call, so the system's monotonic milliseconds count from then.
    static QElapsedTimer timer = [] {
      QElapsedTimer t;
      t.start();
      return t;
    }();
    return timer.elapsed();
  }
};

Seam<Clock*> clockSeam;

}  // namespace

VirtualClock::VirtualClock(QDate day, double secondsSinceMidnight) { Set(day, secondsSinceMidnight); }

double VirtualClock::SecondsSinceMidnight() { return msOfDay_ / 1000.0; }
QDate VirtualClock::Today() { return day_; }

void VirtualClock::Set(QDate day, double secondsSinceMidnight) {
  day_ = day;
  // Rounds to the nearest millisecond: 1.2345 s gives 1234.5 + 0.5, truncated to 1235.
  msOfDay_ = static_cast<int64_t>(secondsSinceMidnight * 1000.0 + 0.5);
}

void VirtualClock::AdvanceMs(int64_t ms) {
  if (ms <= 0) return;
  monotonicMs_ += ms;
  msOfDay_ += ms;
  // A loop, not a single step, so one advance can cross several midnights: 2 days and 1 ms from 0
  // leaves 1 ms, two days on.
  while (msOfDay_ >= kMsPerDay) {
    msOfDay_ -= kMsPerDay;
    day_ = day_.addDays(1);
  }
}

Clock& CurrentClock() {
  static SystemClock systemClock;
  return clockSeam.Replaced() ? *clockSeam.Replacement() : systemClock;
}

void SetClock(Clock* clock) { clockSeam.Set(clock); }

float Timer() { return static_cast<float>(CurrentClock().SecondsSinceMidnight()); }

}  // namespace rt
