#pragma once

#include <string>

namespace morvex {

// Float to integer toward zero. A value beyond int is held at the nearest end and NaN
// gives 0, where a plain cast would be undefined.
int TruncateToInt(long double value);

// A number of seconds as hours:minutes:seconds, each field truncated toward zero and at
// least two digits wide; a negative field keeps its minus sign (-3 s gives 00:00:-3).
std::string FormatHms(float seconds);

}  // namespace morvex
