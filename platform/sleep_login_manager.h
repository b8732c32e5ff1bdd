#pragma once

#include <QDBusConnection>

#include "platform/sleep_blocker.h"

namespace morvex {

// A systemd-logind inhibitor lock that keeps the computer from suspending or going idle.
// The manager hands the lock out as a file descriptor and keeps it for as long as any copy
// of that descriptor is open, so releasing is closing it, and a program that dies releases
// it too. Asking waits for the manager's answer, but never longer than the timeout.
class LoginManagerSleepBlocker : public SleepBlocker {
public:
  // Asked at the start of every run, in front of the window: the manager answers a lock
  // request at once, and without an answer the run goes on unprotected.
  static constexpr int kDefaultTimeoutMs = 1000;

  explicit LoginManagerSleepBlocker(QDBusConnection bus, int timeoutMs = kDefaultTimeoutMs);
  ~LoginManagerSleepBlocker() override;

  LoginManagerSleepBlocker(const LoginManagerSleepBlocker&) = delete;
  LoginManagerSleepBlocker& operator=(const LoginManagerSleepBlocker&) = delete;

  void Hold() override;
  void Release() override;
  bool Holding() const override;

private:
  QDBusConnection bus_;
  int timeout_ms_;
  int lock_fd_ = -1;
};

}  // namespace morvex
