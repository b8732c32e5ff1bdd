#pragma once

#include <chrono>

namespace morvex {

// The countdown before the computer is shut down, suspended or hibernated: thirty seconds
// in 120 ticks of a quarter second, counted to a deadline. What it shows and whether it is
// due are read from the time since it started, never from how many timer events came, so
// an event loop that was held up cannot stretch it.
inline constexpr int kCountdownTicks = 120;
inline constexpr int kCountdownTicksPerSecond = 4;
inline constexpr int kCountdownSeconds = kCountdownTicks / kCountdownTicksPerSecond;

// A countdown that only gets to look at the time this long after its deadline, or later,
// was held up (by a window that kept the event loop, by a computer that slept) and ends
// without acting: nobody saw it run out.
inline constexpr std::chrono::milliseconds kCountdownLateness{2000};

struct CountdownMoment {
  enum class State {
    Counting,  // time is left
    Due,       // the deadline has come, in time: the countdown confirms
    Missed,    // the deadline went by unseen: the countdown ends unconfirmed
  };
  State state = State::Counting;
  int tick = 0;                         // the step reached, 0 to 119
  int secondsLeft = kCountdownSeconds;  // what the seconds label shows, 30 to 1
  int bar = 0;                          // the bar's value: the second's first tick, 0 to 116
};

// The countdown at `elapsed` after its start, with ticks of `tick` (a quarter second; tests
// shorten it). The lateness allowed past the deadline is the same whatever the tick.
CountdownMoment CountdownAt(std::chrono::nanoseconds elapsed, std::chrono::nanoseconds tick);

// The time from `elapsed` to the next tick, more than zero and at most one tick.
std::chrono::nanoseconds UntilNextTick(std::chrono::nanoseconds elapsed,
                                       std::chrono::nanoseconds tick);

}  // namespace morvex
