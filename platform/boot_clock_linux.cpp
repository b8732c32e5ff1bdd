#include "platform/boot_clock.h"

#include <time.h>

namespace morvex {

std::chrono::nanoseconds TimeSinceBoot() {
  // CLOCK_MONOTONIC, which std::chrono::steady_clock reads, stands still during a suspend.
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace morvex
