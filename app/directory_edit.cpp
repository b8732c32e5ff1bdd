/*
 * Builds a read-only folder field with a browse button beside it. Clicking the button runs Browse,
 * which asks the user dialogs' folder picker. A chosen folder becomes both the text and the folder
 * where the picker next opens.
 */
#include "app/directory_edit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "app/user_dialogs.h"

namespace morvex {

DirectoryEdit::DirectoryEdit(UserDialogs& dialogs, const QString& pickerCaption, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      caption_(pickerCaption),
      edit_(new QLineEdit(this)),
      button_(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  edit_->setObjectName(QStringLiteral("edit"));
  edit_->setReadOnly(true);
  edit_->setAcceptDrops(false);  // dropped files belong to the file list, not to this field
  button_->setObjectName(QStringLiteral("browse"));
  button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  button_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(edit_);
  layout->addWidget(button_);
  // Focus given to this widget goes to the line edit, because the button takes no focus.
  setFocusProxy(edit_);
  connect(button_, &QToolButton::clicked, this, &DirectoryEdit::Browse);
}

QString DirectoryEdit::text() const {
  return edit_->text();
}

void DirectoryEdit::setText(const QString& text) {
  edit_->setText(text);
  // Putting the cursor at the start keeps the beginning of a long path in view.
  edit_->setCursorPosition(0);
}

void DirectoryEdit::setEditFont(const QFont& font) {
  edit_->setFont(font);
}

void DirectoryEdit::Browse() {
  const QString start = initial_dir_.isEmpty() ? text() : initial_dir_;
  const QString folder = dialogs_.AskFolder(window(), caption_, start);
  // An empty answer, as from a cancelled picker, leaves both the text and the picker's starting
  // folder unchanged.
  if (folder.isEmpty()) return;
  setText(folder);
  initial_dir_ = folder;
}

}  // namespace morvex
