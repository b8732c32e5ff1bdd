#pragma once

#include <QObject>

#include <chrono>

#include "runner/clock.h"
#include "runner/tform4.h"

namespace morvex {

// Time that passes only when the test says so: by default a tick of the countdown after
// each step it shows, so that a countdown of short ticks shows every one of its 120 steps
// however busy the machine is.
class SteppedClock : public MonotonicClock {
public:
  std::chrono::nanoseconds now = std::chrono::hours(5);
  std::chrono::nanoseconds Now() const override { return now; }

  // Steps by `tick` each time `form` has shown a step of its countdown.
  void Follow(TForm4& form, std::chrono::nanoseconds tick) {
    QObject::connect(&form, &TForm4::ticked, &form, [this, tick] { now += tick; });
  }
};

}  // namespace morvex
