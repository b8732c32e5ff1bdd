#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace morvex {

// Shows what the converter prints about its version.
class TForm6 : public QDialog {
  Q_OBJECT

public:
  explicit TForm6(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;
};

}  // namespace morvex
