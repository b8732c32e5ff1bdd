#include <windows.h>
#include <tlhelp32.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <map>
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

// The threads PauseProcessTree suspended, so that ResumeProcessTree resumes exactly these:
// a thread started since then was never suspended. Each is held open, so that its id names
// no other thread meanwhile. Kept with the process, and let go with it.
class SuspendedThreads : public QObject {
public:
  explicit SuspendedThreads(QObject* process) : QObject(process) {}
  ~SuspendedThreads() override { ResumeAll(); }
  SuspendedThreads(const SuspendedThreads&) = delete;
  SuspendedThreads& operator=(const SuspendedThreads&) = delete;

  bool Holds(DWORD id) const { return threads_.contains(id); }
  bool Empty() const { return threads_.empty(); }
  void Add(DWORD id, HANDLE thread) { threads_.emplace(id, thread); }

  // Resumes each once and lets it go; false when none was held.
  bool ResumeAll() {
    const bool any = !threads_.empty();
    for (const auto& [id, thread] : threads_) {
      ResumeThread(thread);
      CloseHandle(thread);
    }
    threads_.clear();
    return any;
  }

private:
  std::map<DWORD, HANDLE> threads_;
};

SuspendedThreads* SuspendedOf(const QProcess& process) {
  for (QObject* child : process.children())
    if (auto* suspended = dynamic_cast<SuspendedThreads*>(child)) return suspended;
  return nullptr;
}

// The ids of the processes in `job`; empty when the system cannot tell.
std::vector<DWORD> ProcessesIn(HANDLE job) {
  constexpr std::size_t kHeader = offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList);
  std::size_t room = 64;
  // A few tries: more processes may join between asking for the count and for the list.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // ULONG_PTRs, for the list's alignment.
    std::vector<ULONG_PTR> storage(kHeader / sizeof(ULONG_PTR) + room + 1);
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(storage.data());
    const auto size = static_cast<DWORD>(storage.size() * sizeof(ULONG_PTR));
    if (QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, size, nullptr) != FALSE) {
      std::vector<DWORD> ids;
      for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
        ids.push_back(static_cast<DWORD>(list->ProcessIdList[i]));
      return ids;
    }
    if (GetLastError() != ERROR_MORE_DATA) return {};
    room = std::max<std::size_t>(room * 2, list->NumberOfAssignedProcesses + 16);
  }
  return {};
}

// Suspends every thread of `processes` that `suspended` does not hold yet, and notes it
// there. Returns how many it suspended.
int SuspendThreadsOf(const std::vector<DWORD>& processes, SuspendedThreads& suspended) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  const auto ours = [&processes](DWORD process) {
    return process != GetCurrentProcessId() &&
           std::find(processes.begin(), processes.end(), process) != processes.end();
  };
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more != FALSE;
       more = Thread32Next(snapshot, &entry)) {
    if (!ours(entry.th32OwnerProcessID) || suspended.Holds(entry.th32ThreadID)) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_QUERY_LIMITED_INFORMATION, FALSE,
                               entry.th32ThreadID);
    if (thread == nullptr) continue;
    // The thread may have ended since the snapshot, and its id gone to another process's.
    if (ours(GetProcessIdOfThread(thread)) && SuspendThread(thread) != static_cast<DWORD>(-1)) {
      suspended.Add(entry.th32ThreadID, thread);
      ++count;
    } else {
      CloseHandle(thread);
    }
  }
  CloseHandle(snapshot);
  return count;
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
  if (job == nullptr || TerminateJobObject(job, 0) == FALSE) process.kill();
  // Whatever of a paused tree the end has missed must not stay suspended.
  if (SuspendedThreads* suspended = SuspendedOf(process)) suspended->ResumeAll();
}

bool PauseProcessTree(QProcess& process) {
  const qint64 pid = process.processId();
  if (pid <= 0) return false;
  SuspendedThreads* suspended = SuspendedOf(process);
  if (suspended == nullptr) suspended = new SuspendedThreads(&process);
  const HANDLE job = JobOf(process);
  // Until its last thread is suspended, the tree may start threads and processes: another
  // round follows as long as one finds any.
  constexpr int kRounds = 16;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<DWORD> processes = job != nullptr ? ProcessesIn(job) : std::vector<DWORD>();
    if (processes.empty()) processes.push_back(static_cast<DWORD>(pid));
    if (SuspendThreadsOf(processes, *suspended) == 0) break;
  }
  return !suspended->Empty();
}

bool ResumeProcessTree(QProcess& process) {
  SuspendedThreads* suspended = SuspendedOf(process);
  return suspended != nullptr && suspended->ResumeAll() && process.processId() > 0;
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
