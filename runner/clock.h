#pragma once

#include <chrono>
#include <cstdint>

namespace morvex {

// The calendar time the progress line reckons with. Injected, so that what a run shows does
// not depend on the wall clock in tests.
class Clock {
public:
  virtual ~Clock() = default;
  // Whole seconds since the epoch.
  virtual std::int64_t CalendarSeconds() const = 0;
};

// The system's calendar time.
const Clock& SystemClock();

// The time deadlines are measured against: it only goes forward and nobody sets it, and it
// goes on while the computer sleeps, so that a wait that slept through its end knows it.
// Injected, so that tests can make time pass.
class MonotonicClock {
public:
  virtual ~MonotonicClock() = default;
  // From an arbitrary fixed start.
  virtual std::chrono::nanoseconds Now() const = 0;
};

// The time since the computer started, sleep included.
const MonotonicClock& SystemMonotonicClock();

}  // namespace morvex
