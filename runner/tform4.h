#pragma once

#include <QDialog>

namespace morvex {

// The countdown before the computer is shut down, suspended or hibernated.
class TForm4 : public QDialog {
  Q_OBJECT

public:
  explicit TForm4(QWidget* parent = nullptr);
};

}  // namespace morvex
