#pragma once

#include <QDialog>

namespace morvex {

// The start-up splash, shown again as the about box.
class TForm2 : public QDialog {
  Q_OBJECT

public:
  explicit TForm2(QWidget* parent = nullptr);
};

}  // namespace morvex
