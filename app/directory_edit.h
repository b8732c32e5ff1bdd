#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace morvex {

class UserDialogs;

// A folder field the user cannot type into: its button opens the folder picker and the
// chosen folder becomes the text.
class DirectoryEdit : public QWidget {
  Q_OBJECT

public:
  DirectoryEdit(UserDialogs& dialogs, const QString& pickerCaption, QWidget* parent);

  QString text() const;
  void setText(const QString& text);
  // Where the picker opens.
  void setInitialDir(const QString& folder) { initial_dir_ = folder; }
  void setEditFont(const QFont& font);

  // Opens the picker, as the button does.
  void Browse();

private:
  UserDialogs& dialogs_;
  QString caption_;
  QString initial_dir_;
  QLineEdit* edit_;
  QToolButton* button_;
};

}  // namespace morvex
