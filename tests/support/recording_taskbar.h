#pragma once

#include <optional>
#include <vector>

#include "platform/taskbar_progress.h"

namespace morvex {

// Notes what the task-bar entry was told, in order: each fraction shown, and nothing where
// the progress was taken off.
class RecordingTaskbar : public TaskbarProgress {
public:
  void Show(double fraction) override { told.emplace_back(fraction); }
  void Clear() override { told.emplace_back(std::nullopt); }

  std::vector<std::optional<double>> told;
};

}  // namespace morvex
