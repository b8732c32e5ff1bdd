#include "runner/tform4.h"

#include "platform/qt_fonts.h"

namespace morvex {

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form4"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFont(ProportionalGothic(12));
  setWindowTitle(QStringLiteral("morvex ver.2.1 "));
  setFixedSize(425, 98);
}

}  // namespace morvex
