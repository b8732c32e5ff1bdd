#include <windows.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QVariant>

#include <string>
#include <vector>

#include "platform/process_start.h"
#include "platform/wide_text.h"

namespace morvex {

namespace {

constexpr char kJobProperty[] = "morvexJob";

HANDLE JobOf(const QProcess& process) {
  return reinterpret_cast<HANDLE>(process.property(kJobProperty).value<quintptr>());
}

// A job that ends every process in it once its last handle closes. The system closes our
// handles however we end, so nothing in it outlives us.
HANDLE NewKillOnCloseJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                              static_cast<DWORD>(sizeof(limits))) == FALSE) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// What the system reads while it starts a child inside a job, so that no instant passes
// in which the child, or anything it starts, is outside of it. Filled in just before each
// start and kept until the next one.
class StartInJob {
public:
  ~StartInJob() { Clear(); }

  // The start-up information `base` extended by the job list; null when the system cannot
  // take one, and the child is then put into the job right after it started.
  STARTUPINFOW* Prepare(const STARTUPINFOW& base, HANDLE job) {
    Clear();
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.assign(size, 0);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (size == 0 || InitializeProcThreadAttributeList(list, 1, 0, &size) == FALSE) return nullptr;
    job_ = job;
    if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &job_, sizeof(job_),
                                  nullptr, nullptr) == FALSE) {
      DeleteProcThreadAttributeList(list);
      return nullptr;
    }
    info_ = {};
    info_.StartupInfo = base;
    info_.StartupInfo.cb = sizeof(info_);
    info_.lpAttributeList = list;
    return &info_.StartupInfo;
  }

private:
  void Clear() {
    if (info_.lpAttributeList != nullptr) DeleteProcThreadAttributeList(info_.lpAttributeList);
    info_.lpAttributeList = nullptr;
  }

  std::vector<unsigned char> storage_;
  STARTUPINFOEXW info_{};
  HANDLE job_ = nullptr;
};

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
  HANDLE job = NewKillOnCloseJob();
  if (job != nullptr) {
    process.setProperty(kJobProperty, QVariant::fromValue(reinterpret_cast<quintptr>(job)));
    QObject::connect(&process, &QObject::destroyed, [job] { CloseHandle(job); });
  }
  // Qt would quote the arguments again; the system gets the line exactly as built.
  process.setCreateProcessArgumentsModifier([wide = Utf8ToWide(cp.ToUnicode(commandLineBytes)),
                                             options, job](QProcess::CreateProcessArguments* args) {
    // The system may write into the line, so it gets a copy that lives until the start.
    static thread_local std::vector<wchar_t> buffer;
    buffer.assign(wide.begin(), wide.end());
    buffer.push_back(L'\0');
    args->arguments = buffer.data();
    args->flags |= IDLE_PRIORITY_CLASS | CREATE_UNICODE_ENVIRONMENT;
    static thread_local StartInJob inJob;
    if (STARTUPINFOW* extended =
            job != nullptr ? inJob.Prepare(*args->startupInfo, job) : nullptr) {
      args->startupInfo = extended;
      args->flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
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
  const HANDLE job = JobOf(process);
  if (pid <= 0 || job == nullptr) return;
  // Started inside the job, the child is there already. Otherwise it goes in now: what it
  // started before this would escape, which ffmpeg never does.
  HANDLE child =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                  static_cast<DWORD>(pid));
  if (child == nullptr) {
    process.setProperty(kJobProperty, QVariant());
    return;
  }
  BOOL inJob = FALSE;
  const bool held = (IsProcessInJob(child, job, &inJob) != FALSE && inJob != FALSE) ||
                    AssignProcessToJobObject(job, child) != FALSE;
  CloseHandle(child);
  // Outside of the job, the child is ended by itself.
  if (!held) process.setProperty(kJobProperty, QVariant());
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
