#pragma once

#include <optional>
#include <vector>

#include "platform/taskbar_progress.h"

namespace morvex {

// Notes what the task-bar entry was told, in order: each fraction shown, and nothing where
// the progress was taken off; and, apart, each pause and its end.
class RecordingTaskbar : public TaskbarProgress {
public:
  void Show(double fraction) override { told.emplace_back(fraction); }
  void Clear() override { told.emplace_back(std::nullopt); }
  void ShowPaused(bool paused) override { pauses.push_back(paused); }

  std::vector<std::optional<double>> told;
  std::vector<bool> pauses;
};

}  // namespace morvex
