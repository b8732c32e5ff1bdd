#include <QDBusError>
#include <QDBusMessage>

#include <utility>

#include "platform/login_manager_refusal.h"
#include "platform/power_login_manager.h"

namespace morvex {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

// SD_LOGIND_SKIP_INHIBITORS: go ahead even while programs hold inhibitor locks.
constexpr qulonglong kSkipInhibitors = 0x10;

struct Methods {
  QString plain;
  QString withFlags;
};

Methods MethodsOf(PowerAction action) {
  switch (action) {
    case PowerAction::Suspend:
      return {QStringLiteral("Suspend"), QStringLiteral("SuspendWithFlags")};
    case PowerAction::Hibernate:
      return {QStringLiteral("Hibernate"), QStringLiteral("HibernateWithFlags")};
    case PowerAction::PowerOff:
      break;
  }
  return {QStringLiteral("PowerOff"), QStringLiteral("PowerOffWithFlags")};
}

// Whether the manager itself turned the request down. Without an answer in time the
// request may well be under way, and without a bus nobody would hear a second one.
bool RefusedByManager(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ErrorMessage) return false;
  switch (QDBusError(reply).type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::Disconnected:
      return false;
    default:
      return true;
  }
}

// Why the answer means the request was not taken; empty when it was.
std::string RefusalOf(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ErrorMessage) return {};
  return LoginManagerRefusal(reply.errorName().toStdString(), reply.errorMessage().toStdString());
}

}  // namespace

LoginManagerPowerRequests::LoginManagerPowerRequests(QDBusConnection bus, int timeoutMs)
    : bus_(std::move(bus)), timeout_ms_(timeoutMs) {}

// Rights are granted per request by logind and polkit; there is nothing to switch on.
bool LoginManagerPowerRequests::EnablePrivilege() {
  return true;
}

std::string LoginManagerPowerRequests::Request(PowerAction action, bool force) {
  const Methods methods = MethodsOf(action);
  // Only newer logind knows the flag; older ones refuse it as an invalid argument, and
  // then the plain request is the best that can be asked for.
  if (force) {
    const QDBusMessage reply = Call(methods.withFlags, kSkipInhibitors);
    if (!RefusedByManager(reply)) return RefusalOf(reply);
  }
  const bool interactive = false;
  return RefusalOf(Call(methods.plain, interactive));
}

QDBusMessage LoginManagerPowerRequests::Call(const QString& method,
                                             const QVariant& argument) const {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  message << argument;
  return bus_.call(message, QDBus::Block, timeout_ms_);
}

std::unique_ptr<PowerRequests> MakeSystemPowerRequests() {
  return std::make_unique<LoginManagerPowerRequests>(QDBusConnection::systemBus());
}

}  // namespace morvex
