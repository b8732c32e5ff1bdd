/*
 * Sets up the application object. Its name comes from the executable's file name, and Qt's own
 * translations are installed. notify wraps every event dispatch, so a thrown exception reaches
 * ShowException, which prints to standard error or shows a modal box.
 */
#include "app/morvex_application.h"

#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <exception>

#include "app/app_paths.h"
#include "app/error_text.h"
#include "app/qt_translation.h"
#include "app/user_dialogs.h"

namespace morvex {

MorvexApplication::MorvexApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromStdString(
      ApplicationTitle(QFileInfo(applicationFilePath()).fileName().toStdString())));
  // Without it the standard dialogs speak English; the program works all the same.
  InstallQtTranslation(qt_texts_, QtTranslationFolders());
}

bool MorvexApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowException(QString());
  }
  // An event whose handler threw counts as not handled.
  return false;
}

void MorvexApplication::ShowException(const QString& message) {
  const QString text = QString::fromStdString(ErrorBoxText(message.toStdString()));
  // When NobodyToAsk holds, the message goes to standard error as "<name>: <text>" and no box is
  // shown.
  if (NobodyToAsk()) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(applicationName()), qUtf8Printable(text));
    return;
  }
  QMessageBox box(QMessageBox::Critical, applicationName(), text, QMessageBox::Ok);
  box.exec();
}

}  // namespace morvex
