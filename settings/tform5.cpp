#include "settings/tform5.h"

#include "platform/qt_fonts.h"

namespace morvex {

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form5"));
  // No caption buttons at all: the dialog closes only through its own buttons and keys.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(ProportionalGothic(12));
  setWindowTitle(QStringLiteral("設定"));
  setFixedSize(392, 180);
}

}  // namespace morvex
