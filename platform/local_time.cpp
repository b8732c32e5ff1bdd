/*
 * Breaks seconds since the epoch into local fields with each platform's reentrant localtime,
 * turning tm's years counted from 1900 and months counted from 0 into plain values; a failure
 * returns LocalTime's defaults.
 */
#include <ctime>

#include "platform/local_time.h"

namespace morvex {

LocalTime LocalTimeOf(std::int64_t calendarSeconds) {
  const auto seconds = static_cast<std::time_t>(calendarSeconds);
  std::tm fields{};
#ifdef _WIN32
  if (localtime_s(&fields, &seconds) != 0) return {};
#else
  if (localtime_r(&seconds, &fields) == nullptr) return {};
#endif
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
          fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

}  // namespace morvex
