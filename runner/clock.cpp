#include "runner/clock.h"

#include <ctime>

namespace morvex {

namespace {

class SystemCalendar : public Clock {
public:
  std::int64_t CalendarSeconds() const override {
    return static_cast<std::int64_t>(std::time(nullptr));
  }
};

}  // namespace

const Clock& SystemClock() {
  static const SystemCalendar clock;
  return clock;
}

}  // namespace morvex
