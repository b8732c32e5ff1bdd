#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace morvex {

enum class MessageIcon { Information, Warning, Error };

// Everything that asks the user something or tells the user something in a box of its own.
// Windows take it as a dependency, so tests drive them with a recording fake and never
// block on a modal box.
class UserDialogs {
public:
  virtual ~UserDialogs() = default;

  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                           MessageIcon icon) = 0;
  // The chosen files, in the dialog's order; empty when cancelled.
  virtual QStringList AskOpenFiles(QWidget* parent, const QString& filter) = 0;
  // The chosen folder; empty when cancelled.
  virtual QString AskFolder(QWidget* parent, const QString& caption, const QString& start) = 0;
  // The chosen target file; empty when cancelled. Asks before overwriting.
  virtual QString AskSaveFile(QWidget* parent, const QString& filter,
                              const QString& defaultSuffix) = 0;
};

// The toolkit's own boxes and dialogs.
class QtUserDialogs : public UserDialogs {
public:
  void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                   MessageIcon icon) override;
  QStringList AskOpenFiles(QWidget* parent, const QString& filter) override;
  QString AskFolder(QWidget* parent, const QString& caption, const QString& start) override;
  QString AskSaveFile(QWidget* parent, const QString& filter,
                      const QString& defaultSuffix) override;
};

}  // namespace morvex
