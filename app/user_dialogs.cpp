/*
 * Implements UserDialogs with the toolkit's boxes and file dialogs, every method first asking
 * NobodyToAsk and, without a display, printing or returning an empty answer instead of blocking.
 * ToQtNameFilter turns a "label|patterns" filter into the toolkit's form, and both file dialogs
 * use it.
 */
#include "app/user_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace morvex {

namespace {

// Error maps to the toolkit's Critical icon; the final NoIcon covers a value outside the
// enumerators.
QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

const QString kAnyFile = QStringLiteral("*.*");
const QString kAnyName = QStringLiteral("*");

}  // namespace

QString ToQtNameFilter(const QString& filter, PathStyle style) {
  const QStringList parts = filter.split(u'|');
  QStringList lines;
  // Parts pair up as label and patterns; a trailing label without patterns is dropped. Example on
  // POSIX: "Video|*.avi;*.mp4|All|*.*" gives "Video (*.avi *.mp4);;All (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& written : parts[i + 1].split(u';')) {
      const QString pattern = written.trimmed();
      // Empty items, as from ";;" or a trailing ';', add no pattern.
      if (pattern.isEmpty()) continue;
      // The toolkit reads "*.*" literally: a name with a dot in it.
      patterns << (style == PathStyle::Posix && pattern == kAnyFile ? kAnyName : pattern);
    }
    // The dialog takes the last parenthesised group as the patterns and shows what comes
    // before it, so a label that names its own patterns stays whole.
    lines << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
  }
  return lines.join(QStringLiteral(";;"));
}

void PrepareOpenFilesDialog(QFileDialog& dialog, const QString& filter, PathStyle style) {
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // setOptions replaces every option at once; HideNameFilterDetails shows the labels without their
  // parenthesised patterns.
  dialog.setOptions(QFileDialog::ReadOnly | QFileDialog::HideNameFilterDetails);
  dialog.setNameFilter(ToQtNameFilter(filter, style));
}

bool NobodyToAsk() {
  // Without a display nobody can see a box, let alone close it: an unattended run would
  // wait forever.
  return QGuiApplication::platformName() == QStringLiteral("offscreen");
}

void QtUserDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& title,
                                MessageIcon icon) {
  if (NobodyToAsk()) {
    // Printed as "title: text", since no box could be closed.
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
    return;
  }
  QMessageBox box(ToQt(icon), title, text, QMessageBox::Ok, parent);
  box.exec();
}

void QtUserDialogs::AskYesNo(QWidget* parent, const QString& text, const QString& title,
                             std::function<void(bool yes)> answered) {
  // Nobody could answer: the question stays open for another time.
  if (NobodyToAsk()) return;
  // On the heap and deleted on close, because open() returns at once and the box must outlive this
  // call; the connection ends with the box.
  auto* box = new QMessageBox(QMessageBox::Question, title, text,
                              QMessageBox::Yes | QMessageBox::No, parent);
  box->setDefaultButton(QMessageBox::Yes);
  // Escape, and closing the box, count as No.
  box->setEscapeButton(QMessageBox::No);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, box, [answered = std::move(answered)](int result) {
    answered(result == QMessageBox::Yes);
  });
  box->open();
}

QStringList QtUserDialogs::AskOpenFiles(QWidget* parent, const QString& filter) {
  if (NobodyToAsk()) return {};
  QFileDialog dialog(parent);
  PrepareOpenFilesDialog(dialog, filter, NativePathStyle());
  // Cancelling gives an empty list.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QString QtUserDialogs::AskFolder(QWidget* parent, const QString& caption, const QString& start) {
  if (NobodyToAsk()) return {};
  const QString folder = QFileDialog::getExistingDirectory(parent, caption, start);
  // A cancelled choice stays empty; a chosen folder gets the platform's separators.
  return folder.isEmpty() ? folder : QDir::toNativeSeparators(folder);
}

QString QtUserDialogs::AskSaveFile(QWidget* parent, const QString& filter,
                                   const QString& defaultSuffix) {
  if (NobodyToAsk()) return {};
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // setOption adds just this option, so the dialog still asks before overwriting.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilter(ToQtNameFilter(filter, NativePathStyle()));
  dialog.setDefaultSuffix(defaultSuffix);
  // Accepted with no selected file also counts as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

}  // namespace morvex
