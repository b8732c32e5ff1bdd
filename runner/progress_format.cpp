/*
 * Converts long doubles to int by truncation, clamping values beyond int's range. FormatHms uses
 * this to split seconds into whole hours, then minutes and seconds from what remains.
 */
#include "runner/progress_format.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace morvex {

int TruncateToInt(long double value) {
  if (std::isnan(value)) return 0;
  constexpr auto kMin = static_cast<long double>(std::numeric_limits<int>::min());
  constexpr auto kMax = static_cast<long double>(std::numeric_limits<int>::max());
  if (value <= kMin) return std::numeric_limits<int>::min();
  if (value >= kMax) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

std::string FormatHms(float seconds) {
  constexpr long double kSecondsPerHour = 3600.0f;
  constexpr long double kSecondsPerMinute = 60.0f;
  const long double x = seconds;
  // For example, 3725.9 s gives 1 hour, then (3725.9 − 3600) / 60 = 2.09 gives 2 minutes, and 5.9
  // leaves 5 seconds, so the text is "01:02:05".
  const int hours = TruncateToInt(x / kSecondsPerHour);
  const int minutes = TruncateToInt((x - hours * kSecondsPerHour) / kSecondsPerMinute);
  const int secs = TruncateToInt(x - hours * kSecondsPerHour - minutes * kSecondsPerMinute);
  // Three ints with signs and up to ten digits each, the colons and the terminator.
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secs);
  return text;
}

}  // namespace morvex
