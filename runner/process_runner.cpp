/*
 * Runs one converter process at a time for the window. Run prepares and starts a QProcess and
 * attaches it only once it has started, so a failed start leaves the runner ready. Each output
 * event sends the raw bytes out through Arrived and feeds them to the assembler, whose deliveries
 * become Read. When the process ends, Finished drains the last bytes and flushes the assembler
 * before it records the outcome and emits ready. Terminate, Pause, Resume and Finished share the
 * terminated_ and paused_ flags.
 */
#include "runner/process_runner.h"

#include <utility>

#include "runner/converter_text.h"

namespace morvex {

ProcessRunner::ProcessRunner(const CodePage& codePage, QObject* parent)
    : QObject(parent),
      code_page_(codePage),
      assembler_([this](const OutputDelivery& delivery) { emit Read(delivery); }) {}

ProcessRunner::~ProcessRunner() {
  // With no process attached there is nothing to stop or wait for.
  if (process_ == nullptr) return;
  // The program is ending: nothing more is delivered, and no converter is left behind.
  process_->disconnect(this);
  KillProcessTree(*process_);
  // The wait lasts at most five seconds; the QProcess, a child of this object, is deleted with it
  // afterwards.
  if (process_->state() != QProcess::NotRunning) process_->waitForFinished(5000);
}

void ProcessRunner::Run() {
  if (state_ != ProcessState::psReady) throw ProcessRunnerError("The process is still running");

  auto* process = new QProcess(this);
  const QString problem = PrepareProcess(*process, command_line_, code_page_, console_);
  if (!problem.isEmpty()) {
    // Nothing was attached yet, so the runner stays ready.
    delete process;
    throw ProcessRunnerError(problem.toStdString());
  }
  connect(process, &QProcess::readyReadStandardOutput, this, &ProcessRunner::TakeOutput);
  connect(process, &QProcess::finished, this, &ProcessRunner::Finished);

  // These are reset before the start, so a new run never reports the previous run's outcome or
  // flags.
  terminated_ = false;
  paused_ = false;
  outcome_ = Outcome::None;
  exit_code_ = 0;
  process->start(QIODevice::ReadOnly);
  // Starting is quick: the child reports a failed exec at once, and the failure must
  // reach the caller now, not as a later event.
  if (!process->waitForStarted(-1)) {
    const QString error = StartFailureText(*process);
    delete process;
    throw ProcessRunnerError(error.toStdString());
  }
  // process_ and the waiting state are set only after a successful start, so a failed start leaves
  // the runner ready.
  HoldProcessTree(*process);
  process_ = process;
  state_ = ProcessState::psWaiting;
}

void ProcessRunner::Terminate() {
  if (state_ == ProcessState::psReady || process_ == nullptr)
    throw ProcessRunnerError("No process is running");
  // This is set before the kill, so Finished reports Killed whatever exit status the killed
  // process gives.
  terminated_ = true;
  paused_ = false;
  KillProcessTree(*process_);
}

bool ProcessRunner::Pause() {
  // The conditions are checked first, so PauseProcessTree is never called on a tree that is paused
  // already or being terminated.
  if (process_ == nullptr || paused_ || terminated_ || !PauseProcessTree(*process_)) return false;
  paused_ = true;
  return true;
}

bool ProcessRunner::Resume() {
  if (process_ == nullptr || !paused_) return false;
  // The flag is cleared even when ResumeProcessTree fails.
  paused_ = false;
  return ResumeProcessTree(*process_);
}

QString ProcessRunner::Decode(std::string_view bytes) const {
  return QString::fromStdString(
      ConverterTextToUnicode(bytes, code_page_, NativeConverterCharset()));
}

void ProcessRunner::TakeOutput() {
  if (process_ == nullptr) return;
  const QByteArray bytes = process_->readAllStandardOutput();
  if (!bytes.isEmpty()) emit Arrived(bytes);
  assembler_.FeedAvailable(std::string_view(bytes.constData(), bytes.size()));
}

void ProcessRunner::Finished(int exitCode, QProcess::ExitStatus status) {
  // The last bytes reach the assembler before Finish flushes it, so every Read comes before ready.
  TakeOutput();
  assembler_.Finish();
  outcome_ = terminated_                     ? Outcome::Killed
             : status == QProcess::CrashExit ? Outcome::Crashed
                                             : Outcome::Exited;
  exit_code_ = exitCode;
  // deleteLater is used because this runs inside a signal of that same QProcess.
  process_->deleteLater();
  process_ = nullptr;
  paused_ = false;
  state_ = ProcessState::psReady;
  emit ready();
}

}  // namespace morvex
