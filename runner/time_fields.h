#pragma once

#include <string_view>

namespace morvex {

// hours:minutes:seconds as the converter prints them after "Duration:" and "time=".
struct TimeFields {
  // How many of the three fields were read, counted as the C library's scanf counts
  // them: reading stops at the first mismatch.
  int read = 0;
  int hours = 0;
  int minutes = 0;
  float seconds = 0;
  // The hours field carried a minus sign. The converter prints a position a little
  // before zero as -00:00:00.03, whose hours read as 0.
  bool negative_hours = false;
  // Every field read was written as the converter writes one: decimal digits without a
  // sign, within the range of int, the seconds with at most a fraction (no exponent, no
  // inf or nan).
  bool plain = true;
};

// Scans `text` like sscanf(text, "%d:%d:%f", ...) in the C locale, whatever the
// process locale is: blanks before a number are skipped, a colon must follow directly.
// An integer beyond the range of int is held at the nearest end of that range.
TimeFields ScanTimeFields(std::string_view text);

}  // namespace morvex
