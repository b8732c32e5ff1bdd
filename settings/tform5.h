#pragma once

#include <QDialog>

namespace morvex {

// The settings dialog for the four options.
class TForm5 : public QDialog {
  Q_OBJECT

public:
  explicit TForm5(QWidget* parent = nullptr);
};

}  // namespace morvex
