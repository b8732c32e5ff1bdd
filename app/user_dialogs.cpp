#include "app/user_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace morvex {

namespace {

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

// "Label(*.ext)|*.ext" pairs into the toolkit's "Label(*.ext)" filter lines.
QString ToQtFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList lines;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) lines << parts[i];
  return lines.join(QStringLiteral(";;"));
}

}  // namespace

bool NobodyToAsk() {
  // Without a display nobody can see a box, let alone close it: an unattended run would
  // wait forever.
  return QGuiApplication::platformName() == QStringLiteral("offscreen");
}

void QtUserDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& title,
                                MessageIcon icon) {
  if (NobodyToAsk()) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
    return;
  }
  QMessageBox box(ToQt(icon), title, text, QMessageBox::Ok, parent);
  box.exec();
}

QStringList QtUserDialogs::AskOpenFiles(QWidget* parent, const QString& filter) {
  if (NobodyToAsk()) return {};
  return QFileDialog::getOpenFileNames(parent, QString(), QString(), ToQtFilter(filter), nullptr,
                                       QFileDialog::ReadOnly);
}

QString QtUserDialogs::AskFolder(QWidget* parent, const QString& caption, const QString& start) {
  if (NobodyToAsk()) return {};
  const QString folder = QFileDialog::getExistingDirectory(parent, caption, start);
  return folder.isEmpty() ? folder : QDir::toNativeSeparators(folder);
}

QString QtUserDialogs::AskSaveFile(QWidget* parent, const QString& filter,
                                   const QString& defaultSuffix) {
  if (NobodyToAsk()) return {};
  QFileDialog dialog(parent, QString(), QString(), ToQtFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

}  // namespace morvex
