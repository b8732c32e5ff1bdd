#include <sys/resource.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <string>

#include "platform/process_start.h"
#include "platform/command_split.h"

namespace morvex {

namespace {

constexpr int kIdleNice = 19;

}  // namespace

QString PrepareProcess(QProcess& process, const QString& commandLine,
                       const ConsoleOptions& options) {
  // The arguments are file-system bytes, so they travel in the file-name encoding.
  const SplitCommand split = SplitCommandLine(QFile::encodeName(commandLine).toStdString());
  switch (split.error) {
    case SplitError::UnclosedSingleQuote:
      return QStringLiteral("Unclosed single quote in the command line");
    case SplitError::UnclosedDoubleQuote:
      return QStringLiteral("Unclosed double quote in the command line");
    case SplitError::None:
      break;
  }
  if (split.arguments.empty()) return QStringLiteral("Empty command line");

  QStringList arguments;
  for (std::size_t i = 1; i < split.arguments.size(); ++i)
    arguments << QFile::decodeName(QByteArray::fromStdString(split.arguments[i]));
  process.setProgram(QFile::decodeName(QByteArray::fromStdString(split.arguments.front())));
  process.setArguments(arguments);
  // Standard input stays a pipe that is never written: the converter must not take over
  // our terminal, and it never waits for input that cannot come.
  process.setInputChannelMode(QProcess::ManagedInputChannel);
  process.setProcessChannelMode(options.redirect ? QProcess::MergedChannels
                                                 : QProcess::ForwardedChannels);
  // Runs in the child before exec, so every thread of the converter inherits it.
  process.setChildProcessModifier([] { setpriority(PRIO_PROCESS, 0, kIdleNice); });
  return {};
}

}  // namespace morvex
