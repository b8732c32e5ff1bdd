/*
 * Supplies the process-wide real clocks: calendar seconds from std::time and a monotonic time
 * since boot, each a function-local static made on first use.
 */
#include "runner/clock.h"

#include <ctime>

#include "platform/boot_clock.h"

namespace morvex {

namespace {

class SystemCalendar : public Clock {
public:
  std::int64_t CalendarSeconds() const override {
    return static_cast<std::int64_t>(std::time(nullptr));
  }
};

class SinceBoot : public MonotonicClock {
public:
  std::chrono::nanoseconds Now() const override { return TimeSinceBoot(); }
};

}  // namespace

const Clock& SystemClock() {
  static const SystemCalendar clock;
  return clock;
}

const MonotonicClock& SystemMonotonicClock() {
  static const SinceBoot clock;
  return clock;
}

}  // namespace morvex
