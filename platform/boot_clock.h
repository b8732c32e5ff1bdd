#pragma once

#include <chrono>

namespace morvex {

// Time since the computer started, counting the time it spent asleep or hibernated. It only
// goes forward and no one can set it, so a wait measured on it knows when the computer slept
// through its end.
std::chrono::nanoseconds TimeSinceBoot();

}  // namespace morvex
