#include <windows.h>

#include <QProcess>

#include <vector>

#include "platform/process_start.h"

namespace morvex {

QString PrepareProcess(QProcess& process, const QString& commandLine,
                       const ConsoleOptions& options) {
  if (commandLine.trimmed().isEmpty()) return QStringLiteral("Empty command line");
  // Qt wants a program; the system takes it from the line's first token all the same.
  const QString line = commandLine.trimmed();
  const qsizetype end = line.startsWith(u'"') ? line.indexOf(u'"', 1) : line.indexOf(u' ');
  process.setProgram(line.startsWith(u'"') ? line.mid(1, end < 0 ? -1 : end - 1) : line.left(end));
  process.setArguments({});
  process.setInputChannelMode(QProcess::ManagedInputChannel);
  process.setProcessChannelMode(options.redirect ? QProcess::MergedChannels
                                                 : QProcess::ForwardedChannels);
  // Qt would quote the arguments again; the system gets the line exactly as built.
  process.setCreateProcessArgumentsModifier(
      [commandLine, options](QProcess::CreateProcessArguments* args) {
        static thread_local std::vector<wchar_t> buffer;
        buffer.assign(commandLine.begin(), commandLine.end());
        buffer.push_back(L'\0');
        args->arguments = buffer.data();
        args->flags |= IDLE_PRIORITY_CLASS | CREATE_UNICODE_ENVIRONMENT;
        if (!options.redirect) {
          // A console of its own, which Qt would suppress for a program without one.
          args->flags &= ~static_cast<DWORD>(CREATE_NO_WINDOW);
          if (!options.defaultWindowState) {
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow =
                static_cast<WORD>(options.showWindow ? SW_SHOWNORMAL : SW_HIDE);
          }
        }
      });
  return {};
}

}  // namespace morvex
