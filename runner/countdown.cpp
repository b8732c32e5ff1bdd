/*
 * Turns the time since the countdown started into what it shows and whether it is due or missed. A
 * tick of zero or less is taken as one nanosecond and a time before the start as zero, so a clock
 * that stepped back or a bad tick cannot divide by zero or show a negative step.
 */
#include "runner/countdown.h"

#include <algorithm>

namespace morvex {

namespace {

using std::chrono::nanoseconds;

// Neither a tick of nothing nor time before the start can count.
nanoseconds Positive(nanoseconds tick) {
  return std::max(tick, nanoseconds(1));
}

nanoseconds NotBefore(nanoseconds elapsed) {
  return std::max(elapsed, nanoseconds(0));
}

}  // namespace

CountdownMoment CountdownAt(nanoseconds elapsed, nanoseconds tick) {
  tick = Positive(tick);
  elapsed = NotBefore(elapsed);
  const nanoseconds deadline = tick * kCountdownTicks;
  CountdownMoment moment;
  if (elapsed >= deadline + kCountdownLateness) {
    moment.state = CountdownMoment::State::Missed;
  } else if (elapsed >= deadline) {
    moment.state = CountdownMoment::State::Due;
  }
  // Past the deadline the display stays on the last tick. For example, 7.3 s with 250 ms ticks
  // gives tick 29, second 7, 23 seconds left and a bar at 28.
  moment.tick = elapsed >= deadline ? kCountdownTicks - 1 : static_cast<int>(elapsed / tick);
  const int second = moment.tick / kCountdownTicksPerSecond;
  moment.secondsLeft = kCountdownSeconds - second;
  moment.bar = second * kCountdownTicksPerSecond;
  return moment;
}

nanoseconds UntilNextTick(nanoseconds elapsed, nanoseconds tick) {
  tick = Positive(tick);
  // On a tick boundary the remainder is zero, so a whole tick is returned and never zero. For
  // example, 1.1 s with 250 ms ticks gives 150 ms.
  return tick - NotBefore(elapsed) % tick;
}

}  // namespace morvex
