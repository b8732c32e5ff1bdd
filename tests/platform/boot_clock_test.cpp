#include "platform/boot_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace morvex {
namespace {

using namespace std::chrono_literals;

// Counted in the right unit, and never backwards: what a deadline needs of it. (Its going on
// during a suspend cannot be tested here.)
TEST(TimeSinceBoot, GoesForwardWithTime) {
  // Each reading lies between two of the steady clock, so that the process being held
  // between two readings cannot make them differ.
  const auto steadyBeforeFirst = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds first = TimeSinceBoot();
  const auto steadyAfterFirst = std::chrono::steady_clock::now();
  EXPECT_GT(first, 0ns);
  std::chrono::nanoseconds last = first;
  for (int i = 0; i < 1000; ++i) {
    const std::chrono::nanoseconds now = TimeSinceBoot();
    ASSERT_GE(now, last);
    last = now;
  }
  std::this_thread::sleep_for(200ms);
  const auto steadyBeforeLast = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds gone = TimeSinceBoot() - first;
  const auto steadyAfterLast = std::chrono::steady_clock::now();
  // The Windows tick count moves in steps of up to 16 ms.
  EXPECT_GE(gone, steadyBeforeLast - steadyAfterFirst - 40ms);
  EXPECT_LE(gone, steadyAfterLast - steadyBeforeFirst + 40ms);
}

}  // namespace
}  // namespace morvex
