#include <windows.h>

#include "platform/sleep_blocker.h"

namespace morvex {

namespace {

// The execution state belongs to the calling thread: holding and releasing must both
// happen on the thread that runs the batch, the window's. The system forgets the request
// when that thread ends.
class ExecutionStateSleepBlocker : public SleepBlocker {
public:
  ~ExecutionStateSleepBlocker() override { Release(); }

  void Hold() override {
    if (holding_) return;
    // Without ES_DISPLAY_REQUIRED the screen may still turn off; only sleep is held back.
    // The answer only tells the previous state; holding is noted whatever it says, so
    // that Release never skips the reset.
    static_cast<void>(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED));
    holding_ = true;
  }

  void Release() override {
    if (!holding_) return;
    static_cast<void>(SetThreadExecutionState(ES_CONTINUOUS));
    holding_ = false;
  }

  bool Holding() const override { return holding_; }

private:
  bool holding_ = false;
};

}  // namespace

std::unique_ptr<SleepBlocker> MakeSystemSleepBlocker() {
  return std::make_unique<ExecutionStateSleepBlocker>();
}

}  // namespace morvex
