#include <signal.h>
#include <sys/resource.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/exec_bytes.h"
#include "platform/process_start.h"
#include "platform/process_watchdog.h"
#include "text/command_split.h"

namespace morvex {

namespace {

constexpr int kIdleNice = 19;

// Whether QProcess, which takes arguments as text, hands these bytes on unchanged.
bool SurvivesAsText(const std::string& bytes) {
  const QByteArray raw = QByteArray::fromStdString(bytes);
  return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

// Keeps a process's watchdog with the process, for HoldProcessTree and KillProcessTree.
class WatchdogHolder : public QObject {
public:
  WatchdogHolder(std::shared_ptr<ProcessWatchdog> watchdog, QObject* process)
      : QObject(process), watchdog_(std::move(watchdog)) {}
  ProcessWatchdog& Watchdog() const { return *watchdog_; }

private:
  const std::shared_ptr<ProcessWatchdog> watchdog_;
};

WatchdogHolder* HolderOf(const QProcess& process) {
  for (QObject* child : process.children())
    if (auto* holder = dynamic_cast<WatchdogHolder*>(child)) return holder;
  return nullptr;
}

}  // namespace

QString PrepareProcess(QProcess& process, const std::string& commandLine, const CodePage&,
                       const ConsoleOptions& options) {
  // The arguments are file-system bytes: the code page's bytes are the names already.
  const SplitCommand split = SplitCommandLine(commandLine);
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
  // Bytes that are no text (a Shift-JIS or Latin-1 name) would reach the program as U+FFFD
  // through QProcess: the child then runs the exact bytes itself, before Qt's own exec.
  // Qt still reports a failure to start for every other line.
  std::shared_ptr<const ByteExec> exact;
  if (!std::all_of(split.arguments.begin(), split.arguments.end(), SurvivesAsText))
    exact = std::make_shared<const ByteExec>(split.arguments);
  // No input can come from us, so the converter reads an empty, closed one: a converter
  // reading standard input (ffmpeg given "-") ends instead of waiting for ever, and a
  // null device cannot touch our terminal either.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(options.redirect ? QProcess::MergedChannels
                                                 : QProcess::ForwardedChannels);
  std::string problem;
  std::shared_ptr<ProcessWatchdog> watchdog = ProcessWatchdog::Create(problem);
  if (!watchdog) return QString::fromStdString(problem);
  delete HolderOf(process);
  new WatchdogHolder(watchdog, &process);
  // Runs in the child before exec, so every thread of the converter inherits all of it.
  process.setChildProcessModifier([watchdog, exact] {
    // Only the converter comes back; the child QProcess knows stays as its watchdog.
    watchdog->SplitInChild();
    setpriority(PRIO_PROCESS, 0, kIdleNice);
    if (exact) exact->Run();
  });
  return {};
}

void HoldProcessTree(QProcess& process) {
  if (WatchdogHolder* holder = HolderOf(process)) holder->Watchdog().Started();
}

QString StartFailureText(const QProcess& process) {
  return process.errorString();
}

void KillProcessTree(QProcess& process) {
  // The watchdog's pid, which names the converter's group too.
  const auto pid = static_cast<pid_t>(process.processId());
  if (pid <= 0) return;
  // The group at once, stopped or not; the watchdog, which is not in it, then ends whatever
  // left the group and ends itself as the converter did. The watchdog itself must not be
  // killed here: what left the group would be left without it.
  ::kill(-pid, SIGKILL);
  // A paused group: whatever of it should survive the signal must not stay stopped.
  ::kill(-pid, SIGCONT);
  if (WatchdogHolder* holder = HolderOf(process))
    holder->Watchdog().Release();
  else
    process.kill();
}

bool PauseProcessTree(QProcess& process) {
  // The group alone: the watchdog, outside of it, goes on watching and ends the tree as
  // usual should we die or abort meanwhile.
  const auto pid = static_cast<pid_t>(process.processId());
  return pid > 0 && ::kill(-pid, SIGSTOP) == 0;
}

bool ResumeProcessTree(QProcess& process) {
  const auto pid = static_cast<pid_t>(process.processId());
  return pid > 0 && ::kill(-pid, SIGCONT) == 0;
}

}  // namespace morvex
