#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "platform/bus_worker.h"

namespace morvex {

// Keeps a bus worker busy until released, so that nothing asked of it meanwhile can be done.
// A caller that returns while the worker is held did not wait for the bus, however slowly
// the machine runs. Should a caller wait for the worker after all, the hold ends by itself
// after `longest`, so that the test fails instead of hanging.
class HeldWorker {
public:
  explicit HeldWorker(BusWorker& worker, std::chrono::seconds longest = std::chrono::seconds(20)) {
    worker.Post(
        [released = release_.get_future().share(), longest, gaveUp = gaveUp_](BusWorker::Links&) {
          if (released.wait_for(longest) != std::future_status::ready) *gaveUp = true;
        });
  }
  ~HeldWorker() { Release(); }
  HeldWorker(const HeldWorker&) = delete;
  HeldWorker& operator=(const HeldWorker&) = delete;

  // Lets the worker go on. False when the hold had already ended by itself: something waited
  // for the worker while it was held.
  bool Release() {
    if (!released_) {
      released_ = true;
      release_.set_value();
    }
    return !*gaveUp_;
  }

private:
  std::promise<void> release_;
  std::shared_ptr<std::atomic<bool>> gaveUp_ = std::make_shared<std::atomic<bool>>(false);
  bool released_ = false;
};

}  // namespace morvex
