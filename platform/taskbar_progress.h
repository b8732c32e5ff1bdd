#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace morvex {

// The program's entry in the task bar or dock, showing how much of a batch is done. A
// courtesy to whoever glances at it: where the desktop offers no such entry, nothing
// happens and nothing is reported.
class TaskbarProgress {
public:
  virtual ~TaskbarProgress() = default;

  // Shows `fraction` (0..1) of the batch done.
  virtual void Show(double fraction) = 0;
  // Takes the progress off the entry.
  virtual void Clear() = 0;
  // Shows the progress shown as paused, or going again. Where the entry knows no pause
  // (the launcher entry), the progress simply stays where it is.
  virtual void ShowPaused(bool paused) = 0;
};

// The entry of this operating system: the launcher entry of morvex's desktop file on the
// session bus on Linux, the main window's task-bar button on Windows. `window` gives that
// window's native handle (0 while there is none); it is asked only when progress is shown,
// because the window is made after this.
std::unique_ptr<TaskbarProgress> MakeSystemTaskbarProgress(std::function<std::uintptr_t()> window);

}  // namespace morvex
