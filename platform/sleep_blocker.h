#pragma once

#include <memory>

namespace morvex {

// Keeps the computer from going to sleep on its own while a batch runs. Holding is a
// request, not a promise: where the system offers no way to ask, the run goes on without.
// Releasing (also by destruction, or by the process ending) lets the computer sleep again
// and never stands in the way of a sleep the program asks for itself. Hold and Release
// belong on one thread, the one that lives through the run: Windows ties the request to
// the thread that made it. Neither waits for the system: where asking takes a message to
// another program, the answer comes in the background.
class SleepBlocker {
public:
  virtual ~SleepBlocker() = default;

  // Idempotent: holding twice holds once.
  virtual void Hold() = 0;
  virtual void Release() = 0;
  virtual bool Holding() const = 0;
};

// The blocker of this operating system: a login-manager inhibitor lock on Linux, the
// thread's execution state on Windows.
std::unique_ptr<SleepBlocker> MakeSystemSleepBlocker();

}  // namespace morvex
