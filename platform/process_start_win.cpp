#include <windows.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QVariant>

#include <string>
#include <vector>

#include "platform/process_start.h"

namespace morvex {

namespace {

constexpr char kJobProperty[] = "morvexJob";

HANDLE JobOf(const QProcess& process) {
  return reinterpret_cast<HANDLE>(process.property(kJobProperty).value<quintptr>());
}

}  // namespace

QString PrepareProcess(QProcess& process, const std::string& commandLineBytes, const CodePage& cp,
                       const ConsoleOptions& options) {
  // The system would widen an ANSI line through the same code page.
  const QString commandLine = QString::fromStdString(cp.ToUnicode(commandLineBytes));
  if (commandLine.trimmed().isEmpty()) return QStringLiteral("Empty command line");
  // Qt wants a program; the system takes it from the line's first token all the same.
  const QString line = commandLine.trimmed();
  const qsizetype end = line.startsWith(u'"') ? line.indexOf(u'"', 1) : line.indexOf(u' ');
  process.setProgram(line.startsWith(u'"') ? line.mid(1, end < 0 ? -1 : end - 1) : line.left(end));
  process.setArguments({});
  // No input can come from us, so the converter reads an empty, closed one: it ends
  // instead of waiting for keys or for a standard input named "-".
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(options.redirect ? QProcess::MergedChannels
                                                 : QProcess::ForwardedChannels);
  // Qt would quote the arguments again; the system gets the line exactly as built.
  process.setCreateProcessArgumentsModifier(
      [wide = commandLine.toStdWString(), options](QProcess::CreateProcessArguments* args) {
        // The system may write into the line, so it gets a copy that lives until the start.
        static thread_local std::vector<wchar_t> buffer;
        buffer.assign(wide.begin(), wide.end());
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

void HoldProcessTree(QProcess& process) {
  const qint64 pid = process.processId();
  if (pid <= 0) return;
  // The system closes our handles when we end in any way, and closing the last handle of
  // this job ends every process in it. Children join their parent's job by themselves;
  // one started before the assignment below would escape, which ffmpeg never does.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  const bool held = SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                            static_cast<DWORD>(sizeof(limits))) != FALSE &&
                    child != nullptr && AssignProcessToJobObject(job, child) != FALSE;
  if (child != nullptr) CloseHandle(child);
  if (!held) {
    CloseHandle(job);
    return;
  }
  process.setProperty(kJobProperty, QVariant::fromValue(reinterpret_cast<quintptr>(job)));
  QObject::connect(&process, &QObject::destroyed, [job] { CloseHandle(job); });
}

void KillProcessTree(QProcess& process) {
  // Exit code 0, as an aborted converter has always ended on Windows.
  const HANDLE job = JobOf(process);
  if (job != nullptr && TerminateJobObject(job, 0) != FALSE) return;
  process.kill();
}

QString StartFailureText(const QProcess& process) {
  QString text = process.errorString();
  // Qt asks the system for the text without leaving its inserts alone, which the system
  // refuses for every text that names the program ("%1 is not a valid Win32 application.",
  // the usual one for a file that is no program): Qt then shows only the error's number.
  static const QRegularExpression unknown(QStringLiteral("Unknown error 0x([0-9a-fA-F]{8})\\."));
  const QRegularExpressionMatch match = unknown.match(text);
  if (!match.hasMatch()) return text;
  const DWORD error = match.captured(1).toUInt(nullptr, 16);
  wchar_t* buffer = nullptr;
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  QString reason = QString::fromWCharArray(buffer, static_cast<qsizetype>(size)).trimmed();
  LocalFree(buffer);
  if (reason.isEmpty()) return text;
  reason.replace(QStringLiteral("%1"), QDir::toNativeSeparators(process.program()));
  text.replace(match.capturedStart(), match.capturedLength(),
               reason + QStringLiteral(" (0x%1)").arg(match.captured(1)));
  return text;
}

}  // namespace morvex
