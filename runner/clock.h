#pragma once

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

}  // namespace morvex
