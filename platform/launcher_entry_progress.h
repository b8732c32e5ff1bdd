#pragma once

#include <QDBusConnection>
#include <QString>

#include "platform/taskbar_progress.h"

namespace morvex {

// The progress of a desktop entry as docks and task managers read it: the launcher-entry
// signal "com.canonical.Unity.LauncherEntry.Update" on the session bus, naming the entry
// by its application URI. Nobody answers a signal, so nothing waits; without a bus nothing
// is sent.
class LauncherEntryProgress : public TaskbarProgress {
public:
  static constexpr char kApplicationUri[] = "application://morvex.desktop";
  static constexpr char kObjectPath[] = "/com/canonical/unity/launcherentry/morvex";
  static constexpr char kInterface[] = "com.canonical.Unity.LauncherEntry";
  static constexpr char kSignal[] = "Update";

  explicit LauncherEntryProgress(QDBusConnection bus);

  void Show(double fraction) override;
  void Clear() override;

private:
  void Send(const QVariantMap& properties);

  QDBusConnection bus_;
};

}  // namespace morvex
