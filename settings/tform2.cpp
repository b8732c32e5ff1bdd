/*
 * Sets up the start-up dialog's look: a title bar with only its system menu and close button, the
 * proportional Gothic font at 12, and a fixed 633 by 258 size.
 */
#include "settings/tform2.h"

#include <QLayout>

#include "platform/qt_fonts.h"

namespace morvex {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form2"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(ProportionalGothic(12));
  setWindowTitle(QStringLiteral("morvex ver.2.1 "));
  setFixedSize(633, 258);
}

}  // namespace morvex
