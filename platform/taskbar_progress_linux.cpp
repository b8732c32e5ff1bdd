#include <QDBusMessage>
#include <QVariantMap>

#include <utility>

#include "platform/launcher_entry_progress.h"

namespace morvex {

LauncherEntryProgress::LauncherEntryProgress(QDBusConnection bus) : bus_(std::move(bus)) {}

void LauncherEntryProgress::Show(double fraction) {
  Send({{QStringLiteral("progress"), fraction}, {QStringLiteral("progress-visible"), true}});
}

void LauncherEntryProgress::Clear() {
  Send({{QStringLiteral("progress-visible"), false}});
}

void LauncherEntryProgress::Send(const QVariantMap& properties) {
  if (!bus_.isConnected()) return;
  QDBusMessage update =
      QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface),
                                 QString::fromLatin1(kSignal));
  update << QString::fromLatin1(kApplicationUri) << properties;
  bus_.send(update);
}

std::unique_ptr<TaskbarProgress> MakeSystemTaskbarProgress(std::function<std::uintptr_t()>) {
  // The dock finds the entry by the desktop file's name, not by a window.
  return std::make_unique<LauncherEntryProgress>(QDBusConnection::sessionBus());
}

}  // namespace morvex
