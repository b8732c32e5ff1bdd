#include "settings/form_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace morvex {

namespace {

PlacementRect ToPlacement(const QRect& r) {
  // The window system's rectangles end just past their last pixel.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

FormPlacement::FormPlacement(QWidget& window, IniFileStorage& store, std::string section,
                             ErrorReport reportError)
    : window_(window),
      store_(store),
      section_(std::move(section)),
      report_error_(std::move(reportError)) {}

DesktopInfo FormPlacement::CurrentDesktop(const QWidget& window) {
  DesktopInfo desktop;
  const QScreen* screen =
      window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return desktop;
  const QSize whole = screen->virtualSize();
  desktop.width = whole.width();
  desktop.height = whole.height();
  desktop.pixelsPerInch = qRound(screen->logicalDotsPerInch());
  for (const QScreen* monitor : QGuiApplication::screens())
    desktop.monitors.push_back(ToPlacement(monitor->geometry()));
  return desktop;
}

WindowPlacement FormPlacement::Current() const {
  WindowPlacement placement;
  placement.ShowCmd = window_.isMinimized()   ? WindowPlacement::kMinimized
                      : window_.isMaximized() ? WindowPlacement::kMaximized
                                              : WindowPlacement::kNormal;
  placement.PixelsPerInch = CurrentDesktop(window_).pixelsPerInch;
  // The restored rectangle with the frame around it, as the window system places windows.
  const QRect frame = window_.frameGeometry();
  const QRect client = window_.geometry();
  QRect normal = window_.normalGeometry();
  if (!normal.isValid()) normal = client;
  const QRect outer =
      normal.adjusted(frame.left() - client.left(), frame.top() - client.top(),
                      frame.right() - client.right(), frame.bottom() - client.bottom());
  placement.NormPos = ToPlacement(outer);
  return placement;
}

void FormPlacement::WindowShowing() {
  if (shown_) return;
  shown_ = true;
  saved_since_restore_ = false;
  RestorePlan plan;
  try {
    plan = PlanRestore(store_, section_, CurrentDesktop(window_));
  } catch (const IntegerConversionError& error) {
    // Shown without its stored place, and nobody is told it was restored.
    report_error_(error.what());
    return;
  }
  if (!plan.restore) return;
  if (plan.place) window_.move(plan.place->left, plan.place->top);
  if (plan.showCmd == WindowPlacement::kMinimized)
    window_.setWindowState(window_.windowState() | Qt::WindowMinimized);
  else if (plan.showCmd == WindowPlacement::kMaximized)
    window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
  if (AfterRestorePlacement) AfterRestorePlacement();
}

void FormPlacement::WindowClosed() {
  Save();
}

void FormPlacement::WindowDestroyed() {
  if (!saved_since_restore_) Save();
}

void FormPlacement::Save() {
  std::optional<WindowPlacement> placement;
  if (shown_) placement = Current();
  SavePlacement(store_, section_, placement, CurrentDesktop(window_));
  saved_since_restore_ = true;
}

}  // namespace morvex
