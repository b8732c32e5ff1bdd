#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/sleep_blocker.h"

namespace morvex {

class BusWorker;

// A systemd-logind inhibitor lock that keeps the computer from suspending or going idle.
// The manager hands the lock out as a file descriptor and keeps it for as long as any copy
// of that descriptor is open, so releasing is closing it, and a program that dies releases
// it too. The lock is asked for on the bus worker, so holding never makes the caller wait;
// the manager has a moment to answer, and without an answer the run goes on unprotected.
class LoginManagerSleepBlocker : public SleepBlocker {
public:
  static constexpr std::chrono::milliseconds kDefaultWait{1000};

  LoginManagerSleepBlocker(std::shared_ptr<BusWorker> worker, std::string address,
                           std::chrono::milliseconds wait = kDefaultWait);
  ~LoginManagerSleepBlocker() override;

  LoginManagerSleepBlocker(const LoginManagerSleepBlocker&) = delete;
  LoginManagerSleepBlocker& operator=(const LoginManagerSleepBlocker&) = delete;

  // Asks for the lock; Holding() turns true once the manager has handed it out.
  void Hold() override;
  // Lets go of the lock at once, or of the answer still to come.
  void Release() override;
  bool Holding() const override;

private:
  struct Lock;

  std::shared_ptr<BusWorker> worker_;
  std::shared_ptr<Lock> lock_;
};

}  // namespace morvex
