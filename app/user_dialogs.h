#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "text/path_style.h"

class QFileDialog;
class QWidget;

namespace morvex {

enum class MessageIcon { Information, Warning, Error };

// Everything that asks the user something or tells the user something in a box of its own.
// Windows take it as a dependency, so tests drive them with a recording fake and never
// block on a modal box.
class UserDialogs {
public:
  virtual ~UserDialogs() = default;

  // Whether someone can see the windows and answer; false without a display.
  virtual bool UserPresent() const { return true; }

  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                           MessageIcon icon) = 0;
  // The chosen files, in the dialog's order; empty when cancelled.
  virtual QStringList AskOpenFiles(QWidget* parent, const QString& filter) = 0;
  // The chosen folder; empty when cancelled.
  virtual QString AskFolder(QWidget* parent, const QString& caption, const QString& start) = 0;
  // The chosen target file; empty when cancelled. Asks before overwriting.
  virtual QString AskSaveFile(QWidget* parent, const QString& filter,
                              const QString& defaultSuffix) = 0;
  // Asks with "はい" (the default) and "いいえ", and returns at once: `answered` follows
  // with the answer, or never, when the window or the program ends first.
  virtual void AskYesNo(QWidget* parent, const QString& text, const QString& title,
                        std::function<void(bool yes)> answered) = 0;
};

// Whether the program runs without a display, where no box can be seen or answered.
bool NobodyToAsk();

// A "label|patterns|label|patterns" filter (patterns separated by ";") as the toolkit's
// dialogs take it: each label followed by its patterns in parentheses, for a dialog that
// shows the labels alone. "*.*" means any file, as it does on Windows; on POSIX it becomes
// "*", which also matches a name without a dot.
QString ToQtNameFilter(const QString& filter, PathStyle style);

// Readies the add command's dialog: several existing files, the labels of `filter` shown as
// they are written.
void PrepareOpenFilesDialog(QFileDialog& dialog, const QString& filter, PathStyle style);

// The toolkit's own boxes and dialogs. Without a display, messages go to the standard
// error stream and questions are answered as cancelled.
class QtUserDialogs : public UserDialogs {
public:
  bool UserPresent() const override { return !NobodyToAsk(); }
  void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                   MessageIcon icon) override;
  QStringList AskOpenFiles(QWidget* parent, const QString& filter) override;
  QString AskFolder(QWidget* parent, const QString& caption, const QString& start) override;
  QString AskSaveFile(QWidget* parent, const QString& filter,
                      const QString& defaultSuffix) override;
  void AskYesNo(QWidget* parent, const QString& text, const QString& title,
                std::function<void(bool yes)> answered) override;
};

}  // namespace morvex
