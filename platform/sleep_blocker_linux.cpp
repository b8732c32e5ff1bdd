#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <utility>

#include "platform/sleep_login_manager.h"

namespace morvex {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

// "sleep" holds back suspend and hibernate, which desktops ask logind for when the user
// has been away; "idle" holds back logind's own idle action. "block" rather than "delay":
// a delay lock only postpones the sleep by a few seconds.
const QString kWhat = QStringLiteral("sleep:idle");
const QString kWho = QStringLiteral("morvex");
const QString kWhy = QStringLiteral("動画ファイルを変換中");
const QString kMode = QStringLiteral("block");

}  // namespace

LoginManagerSleepBlocker::LoginManagerSleepBlocker(QDBusConnection bus, int timeoutMs)
    : bus_(std::move(bus)), timeout_ms_(timeoutMs) {}

LoginManagerSleepBlocker::~LoginManagerSleepBlocker() {
  Release();
}

void LoginManagerSleepBlocker::Hold() {
  if (Holding()) return;
  QDBusMessage message =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
  message << kWhat << kWho << kWhy << kMode;
  const QDBusReply<QDBusUnixFileDescriptor> reply = bus_.call(message, QDBus::Block, timeout_ms_);
  if (!reply.isValid() || !reply.value().isValid()) return;
  // Our own copy, closed on exec whatever the bus library did: a converter that inherited
  // the lock would keep the computer awake after the run has let go of it. The reply's
  // copy closes when the reply goes.
  lock_fd_ = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

void LoginManagerSleepBlocker::Release() {
  if (!Holding()) return;
  close(lock_fd_);
  lock_fd_ = -1;
}

bool LoginManagerSleepBlocker::Holding() const {
  return lock_fd_ >= 0;
}

std::unique_ptr<SleepBlocker> MakeSystemSleepBlocker() {
  return std::make_unique<LoginManagerSleepBlocker>(QDBusConnection::systemBus());
}

}  // namespace morvex
