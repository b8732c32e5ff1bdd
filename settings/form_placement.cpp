#include "settings/form_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace morvex {

namespace {

PlacementRect ToPlacement(const QRect& r) {
  // The window system's rectangles end just past their last pixel.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Tells the placement when the window system first shows the native window, and when the
// window is asked to close, before any handler of the window hides it.
class WindowWatch final : public QObject {
public:
  WindowWatch(std::function<void()> exposed, std::function<void()> closing)
      : exposed_(std::move(exposed)), closing_(std::move(closing)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) {
      const auto* native = qobject_cast<const QWindow*>(watched);
      if (native != nullptr && native->isExposed()) exposed_();
    } else if (event->type() == QEvent::Close && watched->isWidgetType()) {
      closing_();
    }
    return false;
  }

private:
  std::function<void()> exposed_;
  std::function<void()> closing_;
};

// The native window asks the window system afresh after each change of the window; the
// widget's own copy of the frame can date from before the window manager framed it.
QMargins FrameMargins(const QWidget& window) {
  if (const QWindow* native = window.windowHandle()) return native->frameMargins();
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// Puts the window's frame at `place`. Before the first showing the window system does not
// know the frame yet, and X11 would put the client area there: the native window is told
// that its position includes the frame. It takes the widget's size first, so that showing
// does not set its geometry once more, which would make the position the client area's.
void PlaceFrame(QWidget& window, const QPoint& place) {
  window.move(place);
  QWindow* native = window.windowHandle();
  if (native == nullptr) return;
  native->setGeometry(QRect(place, window.size()));
  native->setFramePosition(place);
}

}  // namespace

FormPlacement::FormPlacement(QWidget& window, IniFileStorage& store, std::string section,
                             ErrorReport reportError)
    : window_(window),
      store_(store),
      section_(std::move(section)),
      report_error_(std::move(reportError)),
      watch_(std::make_unique<WindowWatch>([this] { exposed_ = true; }, [this] { Note(); })) {
  window_.installEventFilter(watch_.get());
}

FormPlacement::~FormPlacement() = default;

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
  QRect normal = window_.normalGeometry();
  if (!normal.isValid()) normal = window_.geometry();
  placement.NormPos = ToPlacement(normal.marginsAdded(FrameMargins(window_)));
  return placement;
}

void FormPlacement::WindowShowing() {
  if (shown_) return;
  shown_ = true;
  saved_since_restore_ = false;
  if (QWindow* native = window_.windowHandle()) native->installEventFilter(watch_.get());
  Restore();
  // A designed or restored place is the frame's, as it is saved.
  if (window_.testAttribute(Qt::WA_Moved)) PlaceFrame(window_, window_.pos());
}

void FormPlacement::Restore() {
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

void FormPlacement::Note() {
  // Hidden, the window has lost its frame; before the window system showed it, it had
  // neither frame nor place of its own.
  if (!shown_ || !exposed_ || !window_.isVisible()) return;
  // Caught while the window manager rebuilds the frame, the margins can come out negative:
  // no rectangle the window ever had.
  const QMargins frame = FrameMargins(window_);
  if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) return;
  seen_ = Current();
}

void FormPlacement::Save() {
  Note();
  // Without a place the window had on screen, what was stored stays.
  SavePlacement(store_, section_, seen_, CurrentDesktop(window_));
  saved_since_restore_ = true;
}

}  // namespace morvex
