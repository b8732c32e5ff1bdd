#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/process_start.h"
#include "platform/command_split.h"
#include "platform/exec_bytes.h"

namespace morvex {

namespace {

constexpr int kIdleNice = 19;

// Whether QProcess, which takes arguments as text, hands these bytes on unchanged.
bool SurvivesAsText(const std::string& bytes) {
  const QByteArray raw = QByteArray::fromStdString(bytes);
  return QFile::encodeName(QFile::decodeName(raw)) == raw;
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
  const pid_t parent = getpid();
  // Runs in the child before exec, so every thread of the converter inherits all of it.
  process.setChildProcessModifier([parent, exact] {
    // A group of its own, so that an abort ends whatever the converter started too.
    setpgid(0, 0);
    // Die with us, even when we are killed outright. The signal follows the thread that
    // forked, not the process: QProcess forks on the thread that starts it, here the UI
    // thread, which lives as long as the program.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If we died before the line above, the child already has another parent.
    if (getppid() != parent) _exit(127);
    setpriority(PRIO_PROCESS, 0, kIdleNice);
    if (exact) exact->Run();
  });
  return {};
}

void HoldProcessTree(QProcess&) {}

QString StartFailureText(const QProcess& process) {
  return process.errorString();
}

void KillProcessTree(QProcess& process) {
  // The converter leads its group, so the group's id is its process id.
  const auto pid = static_cast<pid_t>(process.processId());
  if (pid > 0) ::kill(-pid, SIGKILL);
  // The converter itself as well, should the group kill fail or it have left the group.
  process.kill();
}

}  // namespace morvex
