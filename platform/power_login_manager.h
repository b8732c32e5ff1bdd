#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariant>

#include "platform/power_requests.h"

class QDBusMessage;

namespace morvex {

// The requests made to systemd-logind's manager object. Each call waits for the
// manager's answer, but never longer than the timeout, so a stuck bus cannot freeze the
// window; the answer decides whether a forced request is asked again without force, and
// the last one tells why the request was not taken.
class LoginManagerPowerRequests : public PowerRequests {
public:
  // logind answers as soon as it has queued the job, well within this.
  static constexpr int kDefaultTimeoutMs = 3000;

  explicit LoginManagerPowerRequests(QDBusConnection bus, int timeoutMs = kDefaultTimeoutMs);

  bool EnablePrivilege() override;
  std::string Request(PowerAction action, bool force) override;

private:
  QDBusMessage Call(const QString& method, const QVariant& argument) const;

  QDBusConnection bus_;
  int timeout_ms_;
};

}  // namespace morvex
