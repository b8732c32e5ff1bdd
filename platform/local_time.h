#pragma once

#include <cstdint>

namespace morvex {

// A moment as the local calendar and clock show it.
struct LocalTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The local time of whole seconds since the epoch, in the system's time zone.
LocalTime LocalTimeOf(std::int64_t calendarSeconds);

}  // namespace morvex
