#include <windows.h>
#include <shobjidl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/taskbar_progress.h"

namespace morvex {

namespace {

// The task-bar button's progress takes whole steps out of a total.
constexpr ULONGLONG kSteps = 1000;

// The main window's task-bar button, through the shell's ITaskbarList3. Everything happens
// on the window's thread. Any call that fails leaves the button as it is: the run goes on.
class TaskbarListProgress : public TaskbarProgress {
public:
  explicit TaskbarListProgress(std::function<std::uintptr_t()> window)
      : window_(std::move(window)) {}

  ~TaskbarListProgress() override {
    Clear();
    if (list_ != nullptr) list_->Release();
    if (com_entered_) CoUninitialize();
  }

  TaskbarListProgress(const TaskbarListProgress&) = delete;
  TaskbarListProgress& operator=(const TaskbarListProgress&) = delete;

  void Show(double fraction) override {
    ITaskbarList3* list = List();
    const HWND window = Window();
    if (list == nullptr || window == nullptr) return;
    if (shown_on_ != window && FAILED(list->SetProgressState(window, TBPF_NORMAL))) return;
    shown_on_ = window;
    const double part = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    const auto done = static_cast<ULONGLONG>(std::llround(part * static_cast<double>(kSteps)));
    static_cast<void>(list->SetProgressValue(window, done, kSteps));
  }

  void ShowPaused(bool paused) override {
    if (list_ == nullptr || shown_on_ == nullptr) return;
    static_cast<void>(list_->SetProgressState(shown_on_, paused ? TBPF_PAUSED : TBPF_NORMAL));
  }

  void Clear() override {
    if (list_ == nullptr || shown_on_ == nullptr) return;
    static_cast<void>(list_->SetProgressState(shown_on_, TBPF_NOPROGRESS));
    shown_on_ = nullptr;
  }

private:
  HWND Window() const { return window_ ? reinterpret_cast<HWND>(window_()) : nullptr; }

  // Made when first needed, once: the shell object lives as long as this does.
  ITaskbarList3* List() {
    if (list_ != nullptr || tried_) return list_;
    tried_ = true;
    // Qt has entered the window's thread into a single-threaded apartment already; this
    // only counts one more entry (S_FALSE), which the destructor gives back. Another
    // apartment model (RPC_E_CHANGED_MODE) is no entry of ours and works as it is.
    com_entered_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    void* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                &made)) ||
        made == nullptr) {
      return nullptr;
    }
    auto* list = static_cast<ITaskbarList3*>(made);
    if (FAILED(list->HrInit())) {
      list->Release();
      return nullptr;
    }
    list_ = list;
    return list_;
  }

  std::function<std::uintptr_t()> window_;
  ITaskbarList3* list_ = nullptr;
  bool tried_ = false;
  bool com_entered_ = false;
  HWND shown_on_ = nullptr;  // the window whose button shows progress now
};

}  // namespace

std::unique_ptr<TaskbarProgress> MakeSystemTaskbarProgress(std::function<std::uintptr_t()> window) {
  return std::make_unique<TaskbarListProgress>(std::move(window));
}

}  // namespace morvex
