/*
 * Builds the fixed-size version window: one read-only text box filling the dialog without margins,
 * in a fixed-width font with a vertical scroll bar always shown and no horizontal one. Its text is
 * put into Memo1 from outside. Each showing the program asks for places the whole window in the
 * middle of the screen.
 */
#include "app/tform6.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/qt_fonts.h"

namespace morvex {

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form6"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPixelSize(11);
  setFont(tahoma);
  setWindowTitle(QStringLiteral("ffmpegバージョン情報"));
  setFixedSize(574, 450);

  Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFont(FixedGothic(15));
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
}

void TForm6::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only showings the program requests are centred; a show event the window system sends by itself
  // leaves the window where it is.
  if (event->spontaneous()) return;
  // The middle of the screen, not of the main window as a dialog would stand by default.
  const QWidget* anchor = parentWidget() != nullptr ? parentWidget() : this;
  // The parent's screen, so the window centres on the monitor where the main window stands;
  // without a screen it stays put.
  const QScreen* screen = anchor->screen();
  if (screen == nullptr) return;
  QRect frame = frameGeometry();
  // The frame includes the caption, so the outer window is centred: on a 1920x1080 screen a
  // 580x480 frame gets its top-left at (670, 300).
  frame.moveCenter(screen->geometry().center());
  move(frame.topLeft());
}

}  // namespace morvex
