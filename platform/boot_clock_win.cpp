#include <windows.h>

#include "platform/boot_clock.h"

namespace morvex {

std::chrono::nanoseconds TimeSinceBoot() {
  // Unlike the unbiased interrupt time, the tick count goes on while the computer sleeps.
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(GetTickCount64()));
}

}  // namespace morvex
