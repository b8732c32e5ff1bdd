#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace morvex {

// Shows what the converter prints about its version. Kept hidden between showings; each
// showing stands in the middle of the screen.
class TForm6 : public QDialog {
  Q_OBJECT

public:
  explicit TForm6(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace morvex
