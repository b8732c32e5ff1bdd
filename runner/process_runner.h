#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <stdexcept>
#include <string>
#include <utility>

#include "text/codepage.h"
#include "platform/process_start.h"
#include "runner/output_lines.h"

namespace morvex {

// A failure to start a process, or a request the runner cannot take in its state. The
// message is the system's text, ready for the error box.
class ProcessRunnerError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Runs one console program at a time and hands its merged output to the window, text by
// text, on the window's own thread.
//
// Ready means no process is attached. Waiting means one was started and has not yet been
// fully collected: the state returns to ready only once the process has exited and every
// byte of its output has been delivered, so after `ready()` no `Read` of that run follows.
class ProcessRunner : public QObject {
  Q_OBJECT

public:
  enum class ProcessState { psReady = 0, psWaiting = 2 };

  // How the last process ended.
  enum class Outcome { None, Exited, Crashed, Killed };

  ProcessRunner(const CodePage& codePage, QObject* parent);
  ~ProcessRunner() override;

  // The command line in the code page: the program and its arguments get these bytes.
  void SetCommandLine(std::string commandLine) { command_line_ = std::move(commandLine); }
  ConsoleOptions& Console() { return console_; }
  const ConsoleOptions& Console() const { return console_; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  ProcessState State() const { return state_; }

  // Starts the command line and returns at once. Throws ProcessRunnerError with the
  // system's text when the process cannot be started, or when one is still attached.
  void Run();
  // Ends the attached process and everything it started, at once. Its remaining output is
  // still delivered, and the state returns to ready by the usual rule. Throws when no
  // process is attached.
  void Terminate();
  // Stops the attached process and everything it started (PauseProcessTree), until Resume.
  // False, doing nothing, when no process is attached, it is being terminated or it is
  // paused already. Terminate ends a paused process as any other, and one that ends while
  // paused (killed from outside) is collected as usual; either way the runner is no longer
  // paused.
  bool Pause();
  // Lets the paused process go on. False, doing nothing, when none is attached or it is not
  // paused.
  bool Resume();
  bool Paused() const { return paused_; }

  Outcome LastOutcome() const { return outcome_; }
  int LastExitCode() const { return exit_code_; }
  // Whether the last process converted its input: it ran to the end with status 0.
  bool LastSucceeded() const { return outcome_ == Outcome::Exited && exit_code_ == 0; }

  // Delivered bytes as text, read as this system's converter writes it (converter_text.h).
  QString Decode(std::string_view bytes) const;

signals:
  // Bytes as the process wrote them, before any line is made of them.
  void Arrived(const QByteArray& bytes);
  // One delivered text, the bytes as the converter wrote them; valid only during the call.
  void Read(const morvex::OutputDelivery& delivery);
  // The state went back to ready.
  void ready();

private:
  void TakeOutput();
  void Finished(int exitCode, QProcess::ExitStatus status);

  const CodePage& code_page_;
  std::string command_line_;
  ConsoleOptions console_;
  int tag_ = 0;
  ProcessState state_ = ProcessState::psReady;
  QProcess* process_ = nullptr;
  OutputLineAssembler assembler_;
  bool terminated_ = false;
  bool paused_ = false;
  Outcome outcome_ = Outcome::None;
  int exit_code_ = 0;
};

}  // namespace morvex
