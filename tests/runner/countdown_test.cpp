#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "runner/countdown.h"

namespace morvex {
namespace {

using namespace std::chrono_literals;
using State = CountdownMoment::State;

constexpr std::chrono::nanoseconds kTick = 250ms;

TEST(Countdown, ShowsTheSecondsLeftAndTheBarFromTheTimeGone) {
  struct Case {
    std::chrono::nanoseconds elapsed;
    State state;
    int tick;
    int secondsLeft;
    int bar;
  };
  const Case cases[] = {
      {0ms, State::Counting, 0, 30, 0},
      {249ms, State::Counting, 0, 30, 0},
      {250ms, State::Counting, 1, 30, 0},
      {999ms, State::Counting, 3, 30, 0},
      {1000ms, State::Counting, 4, 29, 4},
      {1001ms, State::Counting, 4, 29, 4},
      {14750ms, State::Counting, 59, 16, 56},
      {29000ms, State::Counting, 116, 1, 116},
      {29999ms, State::Counting, 119, 1, 116},
      // The deadline, and the time it may still be noticed in.
      {30000ms, State::Due, 119, 1, 116},
      {31999ms, State::Due, 119, 1, 116},
      // Later, it was held up or the computer slept: it went by unseen.
      {32000ms, State::Missed, 119, 1, 116},
      {std::chrono::hours(9), State::Missed, 119, 1, 116},
      // No time before the start: a clock read twice in the same instant.
      {-5ms, State::Counting, 0, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsed.count() << " ns");
    const CountdownMoment moment = CountdownAt(c.elapsed, kTick);
    EXPECT_EQ(moment.state, c.state);
    EXPECT_EQ(moment.tick, c.tick);
    EXPECT_EQ(moment.secondsLeft, c.secondsLeft);
    EXPECT_EQ(moment.bar, c.bar);
  }
}

// Looked at once every tick, as the dialog does, the countdown shows every second from 30
// to 1 for four ticks each and moves the bar a second's step at a time, as it always has.
TEST(Countdown, EveryTickInTurn) {
  std::vector<int> seconds;
  std::vector<int> bars;
  for (int tick = 0; tick < kCountdownTicks; ++tick) {
    const CountdownMoment moment = CountdownAt(kTick * tick, kTick);
    ASSERT_EQ(moment.state, State::Counting) << tick;
    EXPECT_EQ(moment.tick, tick);
    seconds.push_back(moment.secondsLeft);
    bars.push_back(moment.bar);
  }
  for (int tick = 0; tick < kCountdownTicks; ++tick) {
    EXPECT_EQ(seconds[tick], 30 - tick / 4) << tick;
    EXPECT_EQ(bars[tick], tick - tick % 4) << tick;
  }
  EXPECT_EQ(CountdownAt(kTick * kCountdownTicks, kTick).state, State::Due);
}

// Tests shorten the tick; the deadline shrinks with it, the lateness allowed does not.
TEST(Countdown, AShortTickShortensTheDeadlineOnly) {
  const std::chrono::nanoseconds tick = 1ms;
  EXPECT_EQ(CountdownAt(119ms, tick).state, State::Counting);
  EXPECT_EQ(CountdownAt(119ms, tick).secondsLeft, 1);
  EXPECT_EQ(CountdownAt(120ms, tick).state, State::Due);
  EXPECT_EQ(CountdownAt(120ms + kCountdownLateness - 1ns, tick).state, State::Due);
  EXPECT_EQ(CountdownAt(120ms + kCountdownLateness, tick).state, State::Missed);
}

TEST(Countdown, NextTickComesWithinOneTick) {
  const struct {
    std::chrono::nanoseconds elapsed;
    std::chrono::nanoseconds until;
  } cases[] = {
      {0ms, 250ms}, {1ms, 249ms}, {249ms, 1ms}, {250ms, 250ms}, {29900ms, 100ms}, {-3ms, 250ms},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UntilNextTick(c.elapsed, kTick), c.until) << c.elapsed.count() << " ns";
  }
}

}  // namespace
}  // namespace morvex
