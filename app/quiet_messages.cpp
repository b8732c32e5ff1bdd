#include "app/quiet_messages.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>

#include "app/toolkit_noise.h"

namespace morvex {

namespace {

// Messages come from every thread of the toolkit.
std::atomic<QtMessageHandler> previous_handler{nullptr};

void PassQuietly(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && IsToolkitNoise(text.toStdString())) return;
  if (const QtMessageHandler previous = previous_handler.load()) {
    previous(type, context, text);
    return;
  }
  std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
}

}  // namespace

void InstallQuietMessages() {
  const QtMessageHandler previous = qInstallMessageHandler(PassQuietly);
  // A second call must not make the handler its own successor.
  if (previous != PassQuietly) previous_handler.store(previous);
}

}  // namespace morvex
