#pragma once

#include <QApplication>
#include <QTranslator>

namespace morvex {

// The application object: Qt's own texts are Japanese, and an exception that escapes an
// event handler is shown in the error box and the event loop goes on.
class MorvexApplication : public QApplication {
  Q_OBJECT

public:
  MorvexApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The error box: the message, the error icon and the application's title.
  static void ShowException(const QString& message);

private:
  QTranslator qt_texts_;
};

}  // namespace morvex
