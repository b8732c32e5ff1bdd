#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/taskbar_progress.h"

namespace morvex {

class BusWorker;

// The progress of a desktop entry as docks and task managers read it: the launcher-entry
// signal "com.canonical.Unity.LauncherEntry.Update" on the session bus, naming the entry
// by its application URI. Nobody answers a signal, and it is sent from the bus worker, so
// the caller never waits; without a bus nothing is sent, and a bus that did not take a
// connection is not asked again for a while.
class LauncherEntryProgress : public TaskbarProgress {
public:
  static constexpr char kApplicationUri[] = "application://morvex.desktop";
  static constexpr char kObjectPath[] = "/com/canonical/unity/launcherentry/morvex";
  static constexpr char kInterface[] = "com.canonical.Unity.LauncherEntry";
  static constexpr char kSignal[] = "Update";
  // A courtesy is not worth more of the worker's time than this per update.
  static constexpr std::chrono::milliseconds kSendWait{250};
  static constexpr std::chrono::seconds kRetryAfter{10};

  LauncherEntryProgress(std::shared_ptr<BusWorker> worker, std::string address);

  void Show(double fraction) override;
  void Clear() override;
  void ShowPaused(bool) override {}

private:
  struct State;
  void Send(bool visible, double fraction);

  std::shared_ptr<BusWorker> worker_;
  std::shared_ptr<State> state_;
};

}  // namespace morvex
