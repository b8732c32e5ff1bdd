#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "settings/ini_file_storage.h"
#include "settings/window_placement.h"

class QObject;
class QWidget;

namespace morvex {

// Keeps one window's place and show state in its section of the settings file: restored at
// the window's first showing, saved at each accepted close and at destruction. The window
// calls in from its own show, close and destroy handlers. What is saved is the frame
// rectangle the window last had on screen, and the first showing puts the frame back there,
// so a window never moves by itself from one start to the next.
class FormPlacement {
public:
  using ErrorReport = std::function<void(const std::string& message)>;

  FormPlacement(QWidget& window, IniFileStorage& store, std::string section,
                ErrorReport reportError);
  ~FormPlacement();
  FormPlacement(const FormPlacement&) = delete;
  FormPlacement& operator=(const FormPlacement&) = delete;

  // Raised after a restore; not when the stored FormVersion is below 0 or a value is bad.
  std::function<void()> AfterRestorePlacement;

  // From the window's show handler, before it becomes visible: only the first time.
  void WindowShowing();
  // From the window's close handler, once the close is accepted.
  void WindowClosed();
  // From the window's destructor.
  void WindowDestroyed();

  // The placement as it stands now, in the file's terms. Its rectangle is the frame's: the
  // window's first showing puts the frame there again.
  WindowPlacement Current() const;
  static DesktopInfo CurrentDesktop(const QWidget& window);

private:
  void Restore();
  void Note();
  void Save();

  QWidget& window_;
  IniFileStorage& store_;
  std::string section_;
  ErrorReport report_error_;
  bool shown_ = false;
  bool exposed_ = false;                 // the window system has put the window on screen
  std::optional<WindowPlacement> seen_;  // its placement when last seen on screen
  std::unique_ptr<QObject> watch_;
  bool saved_since_restore_ = false;
};

}  // namespace morvex
